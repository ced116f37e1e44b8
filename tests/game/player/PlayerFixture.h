// PlayerFixture: loads the small scenes of tests/fixtures/data/player through the real scene
// loader (a camera, a canvas with the dashboard, the player with its cart template, the carts
// parent, the flights and the game manager) and gives tests short ways to reach their parts.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/UiSystem.h"
#include "game/animation/PlayBezier.h"
#include "game/core/IdleEngine.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/GameTest.h"

namespace game::test {

class PlayerFixture : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::AssetDatabase::SetRoot(std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "data" /
                                       "player");
        engine.SetSceneSource([](const std::string& name, std::string& error) {
            std::vector<std::string> errors;
            auto scene = engine::SceneLoader::Load(name, errors);
            for (auto& e : errors) error += e + "\n";
            return errors.empty() ? std::move(scene) : nullptr;
        });
    }

    /// Loads a fixture scene (which must load cleanly) and lets the player settle on the
    /// ground; in a level (one with a game manager) lets the arrival sequence finish and puts
    /// the player back at the origin.
    void Load(const std::string& name = "Train") {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(name, error)) << error;
        PlayerCTRL* p = Scene().FindObjectOfType<PlayerCTRL>(true);
        if (!p) return;
        Frames(5);
        if (Scene().FindObjectOfType<IdleEngine>()) {
            // A fresh level plays the arrival: the player shows and takes ten steps.
            Frames(12);
            ASSERT_TRUE(p->GetObject().ActiveSelf());
            p->GetTransform().SetPosition(engine::Vec3(0, p->GetTransform().Position().y, 0));
            p->GetTransform().SetRotation(engine::Quat(1, 0, 0, 0));
        }
    }

    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(true); }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
    PlayBezier& Flights() { return *Scene().FindObjectOfType<PlayBezier>(); }
    engine::Transform& Carts() { return Player().carts->GetTransform(); }
    Cart& CartAt(int i) { return *Carts().GetChild(i)->GetObject().GetComponent<Cart>(); }

    /// Puts `n` gem objects into cart `i` (hidden children of its resources).
    void Fill(int i, int n) {
        for (int k = 0; k < n; ++k) {
            engine::SceneObject* g =
                engine::Instantiate(Scene(), {"Gem", engine::AssetDatabase::FindTemplate("Gem")});
            g->GetTransform().SetParent(CartAt(i).resources.Get(), true);
            g->SetActive(false);
        }
    }
    void SetGems(int n) { Id().resources[Resource::Type::Gem] = n; }
};

}  // namespace game::test
