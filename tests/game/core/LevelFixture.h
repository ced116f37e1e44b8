// LevelFixture: a small level for game-manager tests. A temporary assets folder holds the
// project table, two sprites and a dashboard entry template (a background image, the tagged
// icon and the count label); Build() makes a level scene in code around an IdleEngine whose
// editor fields the test sets first, and registers it as the scene source for reloads.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/IdleEngine.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/GameTest.h"

namespace game::test {

class LevelFixture : public GameTest {
  protected:
    using Type = Resource::Type;

    /// What a test sets on the IdleEngine before the scene starts.
    struct Setup {
        std::vector<Utils::ResourceCount> counts;
        std::vector<Type> icons{Type::Coin, Type::Gem};
    };

    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::create_directories(assets / "templates");
        engine::test::TempFolder::WriteText(assets / "project.json",
                                            R"({"tags": ["DashBoardImage", "MainCamera"]})");
        engine::test::TempFolder::WriteText(
            assets / "assets.json",
            R"({"sprites": {"coin": {"color": [1, 0.8, 0, 1]}, "gem": {"color": [0, 1, 1, 1]}}})");
        engine::test::TempFolder::WriteText(assets / "templates" / "ResourceUI.json", R"({
            "template": "ResourceUI",
            "root": {"name": "ResourceUI", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                     "children": [
                         {"name": "Icon", "tag": "DashBoardImage",
                          "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                         {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}})");
        engine::AssetDatabase::SetRoot(assets.path);
        engine.SetSceneSource([this](const std::string& name, std::string&) {
            ++builds;
            return Make(name);
        });
    }

    static engine::AssetRef<engine::Sprite> SpriteOf(Type t) {
        const std::string name = t == Type::Coin ? "coin" : "gem";
        return {name, engine::AssetDatabase::Find<engine::Sprite>(name)};
    }

    /// The level scene: Canvas/Dashboard, Canvas/LevelLabel and GameManager with IdleEngine.
    std::unique_ptr<engine::Scene> Make(const std::string& name) {
        auto scene = std::make_unique<engine::Scene>(name);
        engine::SceneObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* dashboard = scene->CreateObject("Dashboard", &canvas->GetTransform());
        dashboard->AddComponent<engine::RectTransform>();
        dashboard->AddComponent<engine::HorizontalLayoutGroup>();
        engine::SceneObject* label = scene->CreateObject("LevelLabel", &canvas->GetTransform());
        label->AddComponent<engine::RectTransform>();
        auto* text = label->AddComponent<engine::Text>();

        auto* id = scene->CreateObject("GameManager")->AddComponent<IdleEngine>();
        for (Type t : setup.icons) id->resourcesImagesTmp.push_back({t, SpriteOf(t)});
        id->resourcesTmp = setup.counts;
        id->resourceUIPrefab = {"ResourceUI", engine::AssetDatabase::FindTemplate("ResourceUI")};
        id->resourceHolder = dashboard;
        id->levelTxt = text;
        return scene;
    }

    /// Builds and starts the level (creation step and level start run here). The level start
    /// gives the wallet the stored Coin, so an editor coin count in `setup.counts` is stored
    /// first, as for a player who arrives with those coins.
    IdleEngine& Build(const std::string& name = "Level1") {
        for (const Utils::ResourceCount& c : setup.counts)
            if (c.type == Type::Coin) {
                engine::Settings::SetInt("Coin", c.n);
                break;
            }
        engine.SetScene(Make(name));
        return Id();
    }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }

    /// The count shown by the dashboard entry of `t` ("" when there is none).
    std::string Shown(Type t) {
        engine::Text* label = Id().DashBoardLabel(t);
        return label ? label->text : "";
    }

    engine::test::TempFolder assets;
    Setup setup;
    int builds = 0;
};

}  // namespace game::test
