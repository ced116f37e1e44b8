/*
 * Checks that a reset returns the services to the state of a new process and then runs the
 * callbacks others have registered. The first test changes a value in many services, resets once
 * and reads them back; the second registers two callbacks and looks at when and in which order
 * they run. A service with new state needs both a change before the reset and a check after it in
 * the first test.
 */
#include "engine/core/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Does nothing when played. It only has to be a different object from the headless device, so that
// a reset which left it current would show.
struct SilentDevice : AudioDevice {
    void PlayOneShot(const AudioClip&, float, AudioGroup) override {}
    void SetMix(const AudioMix&) override {}
};

// What the registered resets saw when they ran, in order.
std::vector<std::string>& Seen() {
    // Registered callbacks can outlive the test that added them, so they write to a list that
    // lasts as long as the process.
    static std::vector<std::string> seen;
    return seen;
}

TEST(ProcessStateTest, ResetPutsEveryServiceBackAsANewProcessHasIt) {
    // The default paths depend on the machine, so they are read before anything is changed and
    // compared afterwards.
    const std::filesystem::path defaultAssets = AssetDatabase::Root();
    const std::filesystem::path userFolder = DataFolder::Path();
    SilentDevice device;
    Time::Advance(0.1f);
    Time::SetTimeScale(0.5f);
    Application::SetTargetFrameRate(60);
    Application::SetDebugTools(true);
    Time::SetPaused(true);
    RecordingAppShell shell;
    AppShell::SetCurrent(&shell);
    // A change to the headless shell itself: making that shell current again would not undo it, so
    // the reset has to clear its offers as well.
    AppShell::Headless().offers.saveTransfer = true;
    Screen::SetPointScale(3);
    Screen::SetSafeInsets({10, 10, 20, 30});
    // A held key and a fresh press are checked apart below: the press through GetKeyDown, the held
    // key through the axis after a tick.
    Input::SetKeyHeld("d", true);
    Input::PressKey("space");
    Settings::SetInt("Level", 4);
    Log::Error("left behind");
    // Queued test values come out first in, first out. If this 1 survived the reset,
    // Random::Value() would return it ahead of the 0.25 queued later.
    Random::PushTestValue(1);
    Screen::SetSize(320, 200);
    AssetDatabase::SetRoot(std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "data" / "basic");
    DataFolder::SetOverride("/nowhere/frostmine");
    AudioDevice::SetCurrent(&device);

    ProcessState::Reset();

    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_EQ(Time::Now(), 0);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_FALSE(Application::DebugTools());
    EXPECT_FALSE(Time::Paused());
    EXPECT_EQ(&AppShell::Current(), &AppShell::Headless());
    EXPECT_FALSE(AppShell::Headless().offers.saveTransfer);
    EXPECT_EQ(Screen::PointScale(), 1);
    EXPECT_EQ(Screen::SafeInsets(), Screen::Insets{});
    EXPECT_FALSE(Input::GetKeyDown("space"));
    Input::Tick(0.1f);
    EXPECT_EQ(Input::GetAxis(Input::kHorizontal), 0) << "no key still held";
    EXPECT_FALSE(Settings::HasKey("Level"));
    EXPECT_TRUE(Log::Lines().empty());
    Random::PushTestValue(0.25f);
    EXPECT_EQ(Random::Value(), 0.25f) << "an earlier queued value is gone";
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    EXPECT_EQ(AssetDatabase::Root(), defaultAssets);
    EXPECT_EQ(DataFolder::Path(), userFolder);
    EXPECT_EQ(&AudioDevice::Current(), &AudioDevice::Headless());
}

TEST(ProcessStateTest, RegisteredResetsRunAfterTheEnginesOwnInTheOrderTheyCame) {
    // The static initialiser runs once, so repeating the test in one process does not register the
    // callbacks twice.
    static const bool registered = [] {
        ProcessState::Register("test first", [] {
            Seen().push_back("first at frame " + std::to_string(Time::FrameCount()));
        });
        ProcessState::Register("test second", [] { Seen().push_back("second"); });
        return true;
    }();
    ASSERT_TRUE(registered);
    Seen().clear();
    // Puts the frame count at 1 or more before the reset, so "first at frame 0" can only come from
    // a clock that was reset first.
    Time::Advance(0.1f);

    ProcessState::Reset();

    EXPECT_THAT(Seen(), ::testing::ElementsAre("first at frame 0", "second"))
        << "the engine's clock was already back when the first ran";
    const std::vector<std::string> owners = ProcessState::Owners();
    EXPECT_THAT(owners, ::testing::Contains("test first"));
}

}  // namespace
}  // namespace engine
