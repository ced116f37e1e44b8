// ProcessState over the services of the context in use and the per-process pieces that register
// their reset in their own file: one Reset puts the whole engine back as a new process has it,
// the log first.
#include "engine/platform/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderCapture.h"
#include "engine/render/Screen.h"
#include "tests/engine/platform/TempFolder.h"

namespace engine {
namespace {

// Does nothing; the test needs only a device whose address differs from the headless one, to see
// that the reset puts the headless one back.
struct SilentDevice : AudioDevice {
    void PlayOneShot(const AudioClip&, float, AudioGroup) override {}
    void SetMix(const AudioMix&) override {}
};

// What the registered resets saw when they ran, in order.
std::vector<std::string>& Seen() {
    // Built on first use, so it is there whenever a registered reset runs. Those resets stay
    // registered for the rest of the process and add to this list at every later Reset, so a test
    // clears it before it reads it.
    static std::vector<std::string> seen;
    return seen;
}

TEST(ProcessStateTest, ResetPutsEveryServiceBackAsANewProcessHasIt) {
    // Both paths are read before anything is changed and compared again after the reset, so the
    // test does not have to know the defaults of the machine it runs on.
    const std::filesystem::path defaultAssets = AssetDatabase::Root();
    const std::filesystem::path userFolder = DataFolder::Path();
    // This device, and the capture and shell below, are locals whose addresses go into
    // process-wide slots. The reset must empty those slots before the test returns, or they would
    // point at destroyed objects.
    SilentDevice device;
    RecordingRenderCapture capture;
    Time::Advance(0.1f);
    Time::SetTimeScale(0.5f);
    Application::SetTargetFrameRate(60);
    Application::SetDebugTools(true);
    Time::SetPaused(true);
    RecordingAppShell shell;
    AppShell::SetCurrent(&shell);
    // Set on the headless shell itself, not on the current one, so the reset has to restore that
    // object's fields as well as the pointer to it.
    AppShell::Headless().offers.saveTransfer = true;
    Screen::SetPointScale(3);
    Screen::SetSafeInsets({10, 10, 20, 30});
    Input::SetKeyHeld("d", true);
    Input::PressKey("space");
    Settings::SetInt("Level", 4);
    Log::Error("left behind");
    Random::PushTestValue(1);
    Screen::SetSize(320, 200);
    AssetDatabase::SetRoot(std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "data" / "basic");
    DataFolder::SetOverride("/nowhere/frostmine");
    AudioDevice::SetCurrent(&device);
    Haptics::SetView(nullptr);
    Haptics::Headless().Impact(HapticStylePlugin::ImpactStyle::Light);
    RenderCapture::SetCurrent(&capture);
    // The fault answers true for every step, so any file write from here on fails. The write at
    // the end of the test succeeds only if the reset removed it; the setting above is changed
    // earlier, before the fault is in place.
    Files::SetWriteFaultForTests(
        [](std::string_view, const std::filesystem::path&) { return true; });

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
    // The tick gives a key that is still held the chance to move the axis; without it, a zero
    // could be just a value not yet updated.
    Input::Tick(0.1f);
    EXPECT_EQ(Input::GetAxis(Input::kHorizontal), 0) << "no key still held";
    EXPECT_FALSE(Settings::HasKey("Level"));
    EXPECT_TRUE(Log::Lines().empty());
    // Pushed after the reset as a probe: the 1 queued before it must not come out in its place.
    Random::PushTestValue(0.25f);
    EXPECT_EQ(Random::Value(), 0.25f) << "an earlier queued value is gone";
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    EXPECT_EQ(AssetDatabase::Root(), defaultAssets);
    EXPECT_EQ(DataFolder::Path(), userFolder);
    EXPECT_EQ(&AudioDevice::Current(), &AudioDevice::Headless());
    EXPECT_EQ(Haptics::View(), &Haptics::Headless());
    EXPECT_TRUE(Haptics::Headless().Calls().empty());
    EXPECT_EQ(RenderCapture::Current(), nullptr);
    test::TempFolder folder;
    EXPECT_TRUE(Files::WriteAllBytesAtomic(folder / "x.txt", "x")) << "no write fault left";
}

TEST(ProcessStateTest, TheLogGoesFirstThenTheEnginesServicesThenTheLayersAbove) {
    // A static, so the resets are registered once even when the test is repeated in one process; a
    // second round would put each entry in the list twice.
    static const bool registered = [] {
        // The text is built while the reset runs, so it holds the frame count of that moment, not
        // the one left when the expectations are checked.
        ProcessState::Register("test above", [] {
            Seen().push_back("above at frame " + std::to_string(Time::FrameCount()));
        });
        ProcessState::Register("test second above", [] { Seen().push_back("second above"); });
        // Registered last, yet expected first: the order given at the end outranks the order of
        // registration. The two entries above give none and run after the engine's services, in
        // the order they were registered.
        ProcessState::Register(
            "test with the log",
            [] {
                Seen().push_back("with the log at frame " + std::to_string(Time::FrameCount()) +
                                 ", log lines " + std::to_string(Log::Lines().size()));
            },
            ProcessState::Order::Log);
        return true;
    }();
    ASSERT_TRUE(registered);
    Seen().clear();
    Time::Advance(0.1f);
    Log::Warning("before the reset");

    ProcessState::Reset();

    EXPECT_THAT(Seen(), ::testing::ElementsAre("with the log at frame 1, log lines 0",
                                               "above at frame 0", "second above"))
        << "the log was emptied and the clock not yet reset when the log's order ran; the "
           "engine's clock was back when the layers above ran";
    const std::vector<std::string> owners = ProcessState::Owners();
    ASSERT_FALSE(owners.empty());
    EXPECT_EQ(owners.front(), "engine/platform Log");
    // Every service of the engine is listed, before what the layers above keep.
    const auto above = std::find(owners.begin(), owners.end(), "test above");
    // These must match the registered owner names letter for letter. The position of "test above"
    // is a usable limit because this test registered it; were it not found, the end of the list
    // would be the limit and the order check would pass for every service found.
    for (const char* service :
         {"engine/core Time", "engine/core Application", "engine/input Input",
          "engine/platform Settings", "engine/platform DataFolder",
          "engine/platform Files write fault", "engine/audio AudioDevice",
          "engine/platform Haptics", "engine/render RenderCapture", "engine/platform Random",
          "engine/render Screen", "engine/data AssetDatabase"}) {
        SCOPED_TRACE(service);
        const auto at = std::find(owners.begin(), owners.end(), service);
        // Stops at a missing service, which would otherwise show up below as one in the wrong
        // order.
        ASSERT_NE(at, owners.end());
        EXPECT_LT(at, above);
    }
}

}  // namespace
}  // namespace engine
