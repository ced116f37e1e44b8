// ShippedLevel: game tests on the shipped scenes, loaded through the real loader from the game's
// own assets folder, with the UI state reset around each test.
#pragma once

#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/GameTest.h"

namespace game::test {

class ShippedLevel : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.SetSceneSource(engine::SceneLoader::Source());
    }
    /// Loads and starts a shipped scene ("Level1", ...), which must load cleanly.
    void LoadScene(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(name, error)) << error;
    }
};

}  // namespace game::test
