// The floating joystick: placed where a press lands inside its area, steered by one pointer,
// centred on release.
#include "engine/input/FloatingJoystick.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = Input::PointerEvent::Kind;

class FloatingJoystickTest : public ::testing::Test {
  protected:
    // Input is process-wide, so it is reset on both sides: no state comes in from an earlier test
    // or leaks into a later one.
    void SetUp() override { Input::ResetForTests(); }
    void TearDown() override { Input::ResetForTests(); }
    // Returns whether the stick took the event. The id names the pointer, 1 unless a test needs a
    // second finger.
    bool Feed(Kind k, float x, float y, int id = 1) { return stick.Feed({k, x, y, id}, screen); }

    FloatingJoystick stick;
    const Vec2 screen{1000, 500};  // radius 0.11 x 500 = 55 px
};

TEST_F(FloatingJoystickTest, DragGivesTheDirectionClampedToOne) {
    EXPECT_TRUE(Feed(Kind::Down, 300, 200));
    EXPECT_TRUE(stick.Active());
    EXPECT_EQ(stick.Base(), Vec2(300, 200));
    // 27.5 px of the 55 px radius gives 0.5.
    EXPECT_TRUE(Feed(Kind::Move, 300 + 27.5f, 200));
    EXPECT_NEAR(Input::JoystickHorizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(Input::JoystickVertical(), 0.0f, 1e-5f);
    // Screen y grows downwards, so a drag up is negative. The knob stops on the rim, at 200 - 55 =
    // 145.
    EXPECT_TRUE(Feed(Kind::Move, 300, 200 - 400));  // far past the radius: length 1
    EXPECT_NEAR(Input::JoystickVertical(), -1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(stick.Knob(), Vec2(300, 145)), 0, 1e-3f);
    // The position of a release does not matter; the pointer's id does.
    EXPECT_TRUE(Feed(Kind::Up, 0, 0));
    EXPECT_FALSE(stick.Active());
    EXPECT_EQ(Input::JoystickVertical(), 0.0f);
}

TEST_F(FloatingJoystickTest, OnePointerSteersAndPressesOutsideTheAreaAreIgnored) {
    // The area is in fractions of the screen: 0.5 x 1000 = 500 px wide, so a press at x = 800 is
    // outside.
    stick.area = {0, 0, 0.5f, 1};  // left half only
    EXPECT_FALSE(Feed(Kind::Down, 800, 100));
    EXPECT_FALSE(stick.Active());
    EXPECT_TRUE(Feed(Kind::Down, 100, 100, 1));
    EXPECT_FALSE(Feed(Kind::Down, 200, 100, 2)) << "a second finger does not take over";
    EXPECT_FALSE(Feed(Kind::Move, 400, 100, 2));
    EXPECT_EQ(Input::JoystickHorizontal(), 0.0f);
    // Lifting the second finger must not release the stick that the first one holds.
    EXPECT_FALSE(Feed(Kind::Up, 200, 100, 2));
    EXPECT_TRUE(stick.Active());
    // Goes through Input's queue this time: 155 - 100 = 55 px, the full radius, gives 1.
    Input::PushPointer({Kind::Move, 100, 155, 1});
    stick.FeedQueued(screen);
    EXPECT_NEAR(Input::JoystickVertical(), 1.0f, 1e-5f);
    EXPECT_TRUE(Input::TakePointerEvents().empty()) << "the queue is drained";
    // Centres the stick without an Up event.
    stick.Release();
    EXPECT_EQ(Input::JoystickVertical(), 0.0f);
}

}  // namespace
}  // namespace engine
