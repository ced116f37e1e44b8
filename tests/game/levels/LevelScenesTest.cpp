// The shipped scenes, loaded through the real loader from the real assets folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ExpansionCount.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/ambient/AudioHolder.h"
#include "game/core/IdleEngine.h"
#include "game/levels/LevelScenes.h"
#include "game/levels/Loader.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Type = Resource::Type;

// Loads the real scenes through a scene source that notes each requested name before handing it to
// the loader, so a test can check both the resulting scene and the chain of loads that led there.
// Tests start a scene with Load, run frames so that the game's own scripts can ask for the next
// scene, then compare the loaded list in order. The loader test swaps in a source of empty scenes,
// and the folder listing test needs no engine at all.
class LevelScenesTest : public ShippedLevel {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        // Set after the base SetUp so that this source is the one in force. The name is recorded
        // before loading, so a scene that fails to load still shows up in the list.
        engine.SetSceneSource([this](const std::string& name, std::string& error) {
            loaded.push_back(name);
            std::vector<std::string> errors;
            auto scene = engine::SceneLoader::Load(name, errors);
            for (auto& e : errors) error += e + "\n";
            // An EXPECT, because a fatal assertion cannot be used in a lambda that returns a
            // value. The errors also go into the caller's string.
            EXPECT_THAT(errors, IsEmpty()) << "scene " << name;
            return scene;
        });
    }
    void Load(const std::string& name) { LoadScene(name); }
    // Names asked for since the test began or since the last clear, in order and with repeats; the
    // scene a test loads itself is counted too.
    std::vector<std::string> loaded;
};

TEST_F(LevelScenesTest, Level1StartsWithItsDashboardLabelAndSounds) {
    Load("Level1");
    IdleEngine* id = Scene().FindObjectOfType<IdleEngine>();
    ASSERT_NE(id, nullptr);
    EXPECT_THAT(id->resources, ElementsAre(Pair(Type::Coin, 0), Pair(Type::Gem, 0)));
    EXPECT_EQ(id->levelTxt->text, "Level - 1");
    EXPECT_TRUE(id->curtain);
    EXPECT_EQ(id->curtain->Alpha(), 0.0f) << "the curtain starts clear";
    EXPECT_NE(engine::Camera::Main(Scene()), nullptr);

    // One entry per icon, under the dashboard container, icon on the tagged image.
    engine::SceneObject* dashboard = Scene().Find("Canvas/Dashboard");
    ASSERT_EQ(dashboard->GetTransform().ChildCount(), 2);
    EXPECT_THAT(id->resourceUIs.Keys(), ElementsAre(Type::Coin, Type::Gem));
    for (auto [type, sprite] : {std::pair{Type::Coin, "coin"}, std::pair{Type::Gem, "gem"}}) {
        engine::SceneObject* entry = id->resourceUIs.Find(type)->Get();
        EXPECT_EQ(&entry->GetTransform().Parent()->GetObject(), dashboard);
        engine::Image* icon = nullptr;
        // An entry may hold several images, so the tag picks out the icon; were two tagged, the
        // last would win.
        for (auto* image : entry->GetComponentsInChildren<engine::Image>())
            if (image->GetObject().tag == "DashBoardImage") icon = image;
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->sprite.name, sprite);
        EXPECT_EQ(id->DashBoardLabel(type)->text, "0");
    }

    // Nineteen clips in SFX order: a clip's index is its enumeration value.
    AudioHolder* ah = Scene().FindObjectOfType<AudioHolder>();
    // Fatal, since the loop below indexes the list up to kClipCount.
    ASSERT_EQ(ah->sfx.size(), size_t(AudioHolder::kClipCount));
    for (int i = 0; i < AudioHolder::kClipCount; ++i)
        EXPECT_EQ(ah->sfx[size_t(i)].name, engine::EnumName(AudioHolder::SFX(i)));
    EXPECT_EQ(ah->Clip(AudioHolder::SFX::levelup)->name, "levelup");

    Frames(1);
    // Fatal, since the checks below read the first play. It takes a frame for the level to start
    // its sound.
    ASSERT_FALSE(engine::AudioDevice::Headless().Plays().empty());
    EXPECT_EQ(engine::AudioDevice::Headless().Plays()[0].clip, "wind");
    // The wind is the level's backdrop: well under the game's own sounds (played at 1).
    EXPECT_FLOAT_EQ(engine::AudioDevice::Headless().Plays()[0].volume, 0.4f);
}

TEST_F(LevelScenesTest, ReloadButtonRestartsTheLevelAtFullSpeed) {
    Load("Level1");
    Frames(1);
    PressAndFrame("space");
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    // Moves the coins off their starting zero; otherwise the last check would pass even if the old
    // wallet had survived the restart.
    Scene().FindObjectOfType<IdleEngine>()->Consume({{Type::Coin, -5}});

    // The settings screen's restart asks first; its question's Restart reloads.
    std::string error;
    // The order matters: each click brings up the control that the next one needs, and a failed
    // click ends the test with its reason.
    for (const char* path : {"Canvas/SettingsButton", "Canvas/Settings/Frame/Panel/General/Restart",
                             "Canvas/Settings/RestartQuestion/RestartButton"})
        ASSERT_TRUE(engine::UiSystem::ClickPath(Scene(), path, error)) << error;
    Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(engine::Time::Paused()) << "the screen went with its level";
    EXPECT_THAT(loaded, ElementsAre("Level1", "Level1"));
    EXPECT_EQ(*Scene().FindObjectOfType<IdleEngine>()->resources.Find(Type::Coin), 0);
}

TEST_F(LevelScenesTest, LoadSceneGoesOnToTheLevelScene) {
    Load("Load");
    EXPECT_NE(engine::Camera::Main(Scene()), nullptr);
    Frames(1);
    EXPECT_THAT(loaded, ElementsAre("Load", "Level1"));
    EXPECT_EQ(Scene().Name(), "Level1");
}

// The Load scene plays the shipped levels in turn, then the first again: its Loader's range is
// the level list (tools/make_level.py writes both), numbered from 1 without a gap.
TEST_F(LevelScenesTest, TheLoadScenePlaysEveryShippedLevelThenTheFirstAgain) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], int(i) + 1);
    const int last = levels.back();
    // With five levels, a stored 5 plays Level5 and a stored 6 wraps round to Level1.
    for (const auto& [stored, expected] : {std::pair{last, last}, std::pair{last + 1, 1}}) {
        engine::Settings::SetInt("Level", stored);
        // Drops the names from the previous round, which would otherwise precede this round's two.
        loaded.clear();
        Load("Load");
        Frames(1);
        EXPECT_THAT(loaded, ElementsAre("Load", LevelName(expected))) << "stored " << stored;
    }
}

TEST(LevelScenesListTest, TheLevelScenesOfAFolderAreListedByNumber) {
    engine::test::TempFolder assets;
    std::filesystem::create_directories(assets / "scenes");
    // Written out of order, and the result is by value: 10 comes after 2, where sorting as text
    // would put it before. Left out are a name without a number, a wrong extension and a number
    // too large for a 32-bit int.
    for (const char* f : {"Level2.json", "Level10.json", "Level1.json", "Load.json", "LevelX.json",
                          "Level3.txt", "Level99999999999.json"})
        engine::test::TempFolder::WriteText(assets / "scenes" / f, "{}");
    EXPECT_THAT(LevelScenes::Numbers(assets.path), ElementsAre(1, 2, 10));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_THAT(LevelScenes::Numbers(assets / "none"), IsEmpty());
}

TEST_F(LevelScenesTest, LoaderPicksTheSceneFromTheStoredCounter) {
    struct Case {
        int stored;  // 0: never stored
        int start, end;
        const char* expected;
    };
    // The expected values follow start + (stored - start) mod (end - start + 1). For 7 in 1 to 5
    // that is 1 + 6 mod 5 = 2; for 12 in 3 to 5 it is 3 + 9 mod 3 = 3. A counter never stored
    // gives the start level.
    for (const Case& c : {Case{0, 1, 5, "Level1"}, Case{5, 1, 5, "Level5"}, Case{6, 1, 5, "Level1"},
                          Case{7, 1, 5, "Level2"}, Case{12, 3, 5, "Level3"}}) {
        // Clears the counter left by the previous case, which the never-stored case relies on.
        engine::Settings::ResetForTests();
        if (c.stored) engine::Settings::SetInt("Level", c.stored);
        auto scene = std::make_unique<engine::Scene>("Load");
        Loader* loader = scene->CreateObject("Loader")->AddComponent<Loader>();
        loader->startLevel = c.start;
        loader->endLevel = c.end;
        std::vector<std::string> asked;
        // Answers with empty scenes, so the cases can use ranges that do not match the shipped
        // levels, and nothing in the new scene asks for another load.
        engine.SetSceneSource([&](const std::string& name, std::string&) {
            asked.push_back(name);
            return std::make_unique<engine::Scene>(name);
        });
        // Handed over directly, not through the source, so "Load" is missing from the asked names
        // and only the loader's choice appears.
        engine.SetScene(std::move(scene));
        Frames(2);
        EXPECT_THAT(asked, ElementsAre(c.expected)) << "stored " << c.stored;
    }
}

// The count that refuses a template bomb before building is the builder's own count.
TEST_F(LevelScenesTest, EachSceneExpandsToTheObjectsItsCountSays) {
    std::vector<std::string> names = {"Load"};
    for (int level : ShippedLevels()) names.push_back(LevelName(level));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::string> errors;
        const auto file = engine::AssetDatabase::Root() / "scenes" / (name + ".json");
        const auto json = engine::JsonFile::Read(file, errors);
        ASSERT_TRUE(json) << file;
        uint64_t counted = 0;
        // Each top-level object's count covers what it expands to, so the sum is comparable with
        // the whole scene's object count.
        for (const auto& object : (*json)["objects"]) counted += engine::ExpansionCount::Of(object);
        const auto scene = engine::SceneLoader::Load(name, errors);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(counted, scene->ObjectCount());
    }
}

}  // namespace
}  // namespace game::test
