// GameTest: the fixture of game tests: a data folder of the test's own and an engine with a
// fixed frame step, over the clean process state every test starts with.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

// The services game tests drive and read back.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/TempFolder.h"

namespace game::test {

class GameTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 30;

    // Saves go to a folder of the test's own, never to the user's data folder. The rest of the
    // process state is fresh for every test (tests/kit/TestMain.cpp).
    void SetUp() override { engine::DataFolder::SetOverride(dataFolder.path); }
    void TearDown() override { engine.SetScene(nullptr); }

    /// A new running scene, replacing the current one.
    engine::Scene& NewScene(const std::string& name = "Test") {
        engine.SetScene(std::make_unique<engine::Scene>(name));
        return *engine.ActiveScene();
    }
    engine::Scene& Scene() { return *engine.ActiveScene(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    /// Runs frames until `seconds` of unscaled time have passed.
    void Run(double seconds) {
        const double end = engine::Time::UnscaledNow() + seconds - 1e-6;
        while (engine::Time::UnscaledNow() < end) engine.Frame(kStep);
    }
    /// Presses `key` for the next frame and runs it. The keys tests press are the debug keys,
    /// which act only with the developer's tools on (--debug): the press turns them on.
    void PressAndFrame(const char* key) {
        engine::Application::SetDebugTools(true);
        engine::Input::PressKey(key);
        engine.Frame(kStep);
    }

    engine::test::TempFolder dataFolder;
    engine::Engine engine;
};

}  // namespace game::test
