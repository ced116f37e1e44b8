/*
 * Exercises the two haptic channels, view pulses given by number and plugin calls given by style,
 * and the headless recorder that answers for both unless a test sets something else. The recorder
 * puts both channels in one list, read back as calls or as text. View, plugin and recorder are
 * shared by the process, so the exact lists and counts expected here hold only from an empty
 * recorder.
 */
#include "engine/platform/Haptics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::ElementsAre;
using Style = HapticStylePlugin;

class HapticsTest : public ::testing::Test {};

TEST_F(HapticsTest, PlatformConstantsByName) {
    EXPECT_EQ(HapticView::Constant("VIRTUAL_KEY"), 1);
    EXPECT_EQ(HapticView::Constant("LONG_PRESS"), 0);
    EXPECT_EQ(HapticView::Constant("KEYBOARD_TAP"), 3);
    // Names are case-sensitive, and an unknown one gives no value instead of 0, since 0 is the
    // real constant of LONG_PRESS.
    EXPECT_EQ(HapticView::Constant("virtual_key"), std::nullopt);
}

TEST_F(HapticsTest, HeadlessRecordsBothChannelsInOneOrderedList) {
    ASSERT_NE(Haptics::View(), nullptr);
    EXPECT_TRUE(Haptics::View()->PerformHapticFeedback(1));
    Haptics::Plugin().Impact(Style::ImpactStyle::Heavy);
    Haptics::View()->PerformHapticFeedback(1);
    Haptics::Plugin().Notification(Style::NotificationStyle::Warning);

    EXPECT_THAT(Haptics::Headless().Describe(),
                ElementsAre("pulse 1", "impact Heavy", "pulse 1", "notification Warning"));
    EXPECT_EQ(Haptics::Headless().Calls()[1], (HeadlessHaptics::Call{"impact", "Heavy"}));
}

TEST_F(HapticsTest, NoViewMeansNoPulsesButThePluginStays) {
    HeadlessHaptics own;
    Haptics::SetView(nullptr);
    Haptics::SetPlugin(&own);
    EXPECT_EQ(Haptics::View(), nullptr);
    Haptics::Plugin().Impact(Style::ImpactStyle::Light);
    EXPECT_EQ(own.Calls().size(), 1u);

    // Null means different things to the two setters: the view is gone, while the plugin falls
    // back to the headless recorder. It also takes the local recorder out of use before it is
    // destroyed.
    Haptics::SetPlugin(nullptr);
    EXPECT_EQ(&Haptics::Plugin(), static_cast<HapticStylePlugin*>(&Haptics::Headless()));
    Haptics::ResetForTests();
    EXPECT_EQ(Haptics::View(), static_cast<HapticView*>(&Haptics::Headless()));
    EXPECT_TRUE(Haptics::Headless().Calls().empty());
}

// A long run pulses without end: the recorder keeps the newest calls in fixed room.
TEST_F(HapticsTest, TheRecorderKeepsTheNewestCallsAndCountsTheRest) {
    HeadlessHaptics& rec = Haptics::Headless();
    rec.PerformHapticFeedback(0);
    rec.PerformHapticFeedback(1);
    for (size_t i = 0; i < HeadlessHaptics::kKeptCalls; ++i) rec.Impact(Style::ImpactStyle::Light);
    // That makes kKeptCalls + 3 calls, so three fall out: both pulses and the first impact. The
    // oldest one kept is therefore an impact.
    rec.Notification(Style::NotificationStyle::Error);

    const std::vector<HeadlessHaptics::Call> calls = rec.Calls();
    ASSERT_EQ(calls.size(), HeadlessHaptics::kKeptCalls);
    EXPECT_EQ(rec.Dropped(), 3u);
    EXPECT_EQ(calls.front(), (HeadlessHaptics::Call{"impact", "Light"}));
    EXPECT_EQ(calls.back(), (HeadlessHaptics::Call{"notification", "Error"}));
    EXPECT_EQ(rec.Describe().back(), "notification Error");
    rec.Clear();
    EXPECT_EQ(rec.Dropped(), 0u);
    rec.PerformHapticFeedback(3);
    EXPECT_THAT(rec.Describe(), ElementsAre("pulse 3"));
}

}  // namespace
}  // namespace engine
