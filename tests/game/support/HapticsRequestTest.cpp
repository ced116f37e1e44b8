/*
 * Checks how a haptic request from Utils becomes a plug-in call and a timed series of pulses. The
 * request reaches the headless plug-in at once, while a TaskManager in the scene plays the pulses
 * over later frames through HapticAndroid into the platform's view. The fixture puts a recording
 * view in that place, so a test reads plug-in calls and pulses separately. The ToggleHaptic
 * setting cuts off the pulses but not the plug-in call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Haptics.h"
#include "game/core/Utils.h"
#include "game/support/HapticAndroid.h"
#include "game/support/TaskManager.h"
#include "tests/game/GameTest.h"
#include "tests/kit/FreshProcess.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

/// A platform view that notes when each pulse came.
class TimedView : public engine::HapticView {
  public:
    struct Pulse {
        int constant;
        uint64_t frame;
        double time;
    };
    // Records the frame and the clock at the moment of the call, then returns true to report the
    // pulse as performed.
    bool PerformHapticFeedback(int constant) override {
        pulses.push_back({constant, engine::Time::FrameCount(), engine::Time::Now()});
        return true;
    }
    std::vector<Pulse> pulses;
};

class HapticsRequestTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Haptics::SetView(&view);
        NewScene();
    }
    // Flattens each recorded call to "kind value", such as "impact Heavy", so that a test can
    // compare whole sequences as plain strings.
    std::vector<std::string> PluginCalls() const {
        std::vector<std::string> out;
        for (auto& c : engine::Haptics::Headless().Calls()) out.push_back(c.kind + " " + c.value);
        return out;
    }
    TimedView view;
};

TEST_F(HapticsRequestTest, HeavyImpactGivesThreePulsesATenthApart) {
    Frames(2);
    // Noted before the request, so that the first pulse can be pinned to the very next frame.
    const uint64_t requestFrame = engine::Time::FrameCount();
    Utils::HapticImpact(2);
    EXPECT_THAT(PluginCalls(), ElementsAre("impact Heavy")) << "the plug-in is asked at once";
    EXPECT_TRUE(view.pulses.empty());

    Run(1);
    ASSERT_EQ(view.pulses.size(), 3u);
    EXPECT_EQ(view.pulses[0].frame, requestFrame + 1) << "first pulse one frame after the request";
    EXPECT_EQ(view.pulses[0].constant, engine::HapticView::Constant("VIRTUAL_KEY"));
    for (size_t i = 1; i < 3; ++i) {
        // Pulses come only on frames, so a wait of 0.1 s may end up to one frame step late but not
        // early. The 1e-6 absorbs rounding in the subtraction of two clock times.
        const double gap = view.pulses[i].time - view.pulses[i - 1].time;
        EXPECT_GE(gap, 0.1 - 1e-6);
        EXPECT_LT(gap, 0.1 + kStep);
    }
}

// One request and what it must leave behind. An empty `plugin` with 0 pulses marks a type outside
// the known range, which must be ignored altogether.
struct RequestCase {
    bool notification;
    int type;
    std::vector<std::string> plugin;
    size_t pulses;
};

TEST_F(HapticsRequestTest, StylesAndPulseCountsByType) {
    const std::vector<RequestCase> cases = {
        {false, 0, {"impact Light"}, 1},
        {false, 1, {"impact Medium"}, 2},
        {true, 0, {"notification Success"}, 1},
        {true, 1, {"notification Warning"}, 2},
        {true, 2, {"notification Error"}, 3},
        {false, 3, {}, 0},
        {false, -1, {}, 0},
        {true, 3, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.notification ? "notification " : "impact ") + std::to_string(c.type));
        // Each case needs a scene of its own: a TaskManager left from the case before would make
        // the check for "no task" fail on the ignored types.
        NewScene();
        engine::Haptics::Headless().Clear();
        view.pulses.clear();

        c.notification ? Utils::HapticNotification(c.type) : Utils::HapticImpact(c.type);
        EXPECT_EQ(TaskManager::Of(Scene()) != nullptr, c.pulses > 0)
            << "a task only for a real request";
        // One second is ample for the longest series: three pulses a tenth apart end after little
        // more than 0.2 s.
        Run(1);
        EXPECT_EQ(PluginCalls(), c.plugin);
        EXPECT_EQ(view.pulses.size(), c.pulses);
    }
}

TEST_F(HapticsRequestTest, ToggleOffStillAsksThePluginButNeverTouchesTheView) {
    engine::Settings::SetInt("ToggleHaptic", 0);
    Utils::HapticImpact(2);
    EXPECT_NE(TaskManager::Of(Scene()), nullptr) << "the task still runs";
    Run(1);
    EXPECT_THAT(PluginCalls(), ElementsAre("impact Heavy"));
    EXPECT_TRUE(view.pulses.empty());
    EXPECT_EQ(HapticAndroid::Manager(), nullptr) << "no bridge lookup while off";
}

TEST_F(HapticsRequestTest, SwitchingOffSilencesTheRestOfARunningSequence) {
    Utils::HapticImpact(2);
    // Only the first pulse has come by now, as it falls one frame after the request; the other two
    // are still waiting in the running task.
    Frames(1);
    ASSERT_EQ(view.pulses.size(), 1u);
    // The setting is read again for each pulse, so the change takes effect in the middle of the
    // series.
    engine::Settings::SetInt("ToggleHaptic", 2);  // anything but 1 is off
    Run(1);
    EXPECT_EQ(view.pulses.size(), 1u);
}

TEST_F(HapticsRequestTest, PlatformWithoutViewPlaysNoPulse) {
    engine::Haptics::SetView(nullptr);
    EXPECT_FALSE(HapticAndroid::HapticFeedback());
    EXPECT_TRUE(engine::Haptics::Headless().Calls().empty());
}

// The manager keeps the platform's view it found first; the one process reset must drop it (the
// game registers that), or a later test would pulse a view that is gone.
TEST_F(HapticsRequestTest, ANewProcessFindsThePlatformsViewAgain) {
    // This first pulse makes the manager look up and keep `view`; without it there would be
    // nothing stale for the reset to drop.
    ASSERT_TRUE(HapticAndroid::HapticFeedback());
    ASSERT_EQ(view.pulses.size(), 1u);

    kit::FreshProcess();
    TimedView next;
    engine::Haptics::SetView(&next);
    EXPECT_TRUE(HapticAndroid::HapticFeedback());
    EXPECT_EQ(next.pulses.size(), 1u);
    EXPECT_EQ(view.pulses.size(), 1u) << "the first view is not touched again";
}

}  // namespace
}  // namespace game::test
