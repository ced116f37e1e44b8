/*
 * Drives the engine's input state through static calls and checks the axes, key presses and
 * pointer events read back. Held keys change an axis gradually, as Tick passes time, while stick
 * and scripted values show at once without a Tick. Key presses last until EndFrame, and pointer
 * events wait in a queue until they are taken. The state belongs to no object, so a test that
 * loops over cases on the same axes resets it between them.
 */
#include "engine/input/Input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class InputTest : public ::testing::Test {
  protected:
    // Ticks in 0.1 s frames and returns the axis after each.
    static std::vector<float> Frames(const char* axis, int count) {
        std::vector<float> values;
        for (int i = 0; i < count; ++i) {
            // Tick comes before the read, so element 0 is the axis after one frame, not its
            // starting value.
            Input::Tick(0.1f);
            values.push_back(Input::GetAxis(axis));
        }
        return values;
    }

    static void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
        // A failed ASSERT leaves this helper only, not the calling test. It keeps the loop below
        // from reading past the end of expected.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i;
    }
};

TEST_F(InputTest, KeyboardAxesRampUpCapAndFallBack) {
    struct Case {
        const char* key;
        const char* axis;
        float sign;
    };
    const Case cases[] = {
        {"d", "Horizontal", 1},     {"right", "Horizontal", 1}, {"a", "Horizontal", -1},
        {"left", "Horizontal", -1}, {"w", "Vertical", 1},       {"up", "Vertical", 1},
        {"s", "Vertical", -1},      {"down", "Vertical", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Input::ResetForTests();
        const float s = c.sign;
        Input::SetKeyHeld(c.key, true);
        // A 0.1 s frame moves the axis by 0.3, which is 3 per second. The fourth step would reach
        // 1.2 and is capped at 1.
        ExpectNear(Frames(c.axis, 5), {0.3f * s, 0.6f * s, 0.9f * s, 1.0f * s, 1.0f * s});
        Input::SetKeyHeld(c.key, false);
        // Release runs at the same rate and ends exactly at zero: after 0.1 a full step would
        // overshoot to -0.2.
        ExpectNear(Frames(c.axis, 4), {0.7f * s, 0.4f * s, 0.1f * s, 0.0f});
    }
}

TEST_F(InputTest, ReversingSnapsToZeroBeforeMovingTheOtherWay) {
    Input::SetKeyHeld("d", true);
    // Three frames bring the axis to 0.9. Without the snap, the first frame the other way would
    // read 0.6 instead of -0.3.
    Frames("Horizontal", 3);
    Input::SetKeyHeld("d", false);
    Input::SetKeyHeld("a", true);
    ExpectNear(Frames("Horizontal", 2), {-0.3f, -0.6f});
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << "axes move independently";

    Input::SetKeyHeld("d", true);  // both ways at once cancel out
    // With both keys held the axis goes back toward rest by one step, from -0.6 to -0.3. It does
    // not jump to 0.
    ExpectNear(Frames("Horizontal", 1), {-0.3f});
}

TEST_F(InputTest, StickOverridesKeyboardOnlyOutsideTheDeadZone) {
    Input::SetKeyHeld("w", true);
    Frames("Vertical", 1);
    struct Case {
        float stick;
        float vertical;  // keyboard Vertical is 0.3, keyboard Horizontal is 0
        float horizontal;
    };
    // The limit 0.2 itself already belongs to the stick. No Tick runs between the cases, so the
    // keyboard value stays at 0.3 throughout.
    const Case cases[] = {{0.0f, 0.3f, 0.0f}, {0.19f, 0.3f, 0.0f},   {-0.19f, 0.3f, 0.0f},
                          {0.2f, 0.2f, 0.2f}, {-0.5f, -0.5f, -0.5f}, {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        Input::SetStick(c.stick, c.stick);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    }
}

TEST_F(InputTest, ScriptedAxisIsClampedAndHeldUntilChanged) {
    Input::SetAxis("Vertical", 4.0f);
    // No key is held, so ten frames would have brought a keyboard value down to 0. A scripted one
    // has to stay.
    Frames("Vertical", 10);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::SetAxis("Horizontal", -0.4f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.4f);
    Input::SetAxis("Vertical", 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, PressedKeysLastOneFrame) {
    Input::PressKey("space");
    Input::SetKeyHeld("R", true);  // newly held counts as pressed; names ignore case
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKeyDown("r"));
    EXPECT_FALSE(Input::GetKeyDown("c"));

    Input::EndFrame();
    // EndFrame forgets the press but not that the key is held, which is how this call is told from
    // a new press.
    Input::SetKeyHeld("r", true);  // still held: a repeat, not a new press
    EXPECT_FALSE(Input::GetKeyDown("space"));
    EXPECT_FALSE(Input::GetKeyDown("r"));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOncePerName) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // Setting an unknown axis is logged just as reading one is, and must not touch the real axis
    // whose name differs in case.
    Input::SetAxis("horizontal", 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "axis names are case-sensitive";
    EXPECT_THAT(Log::Lines(),
                ElementsAre("Unknown input axis \"Jump\"", "Unknown input axis \"horizontal\""));
}

TEST_F(InputTest, JoystickAndPointerEventsPassThrough) {
    // 1.5 is out of range and comes back as 1.
    Input::SetJoystick(0.3f, 1.5f);
    EXPECT_FLOAT_EQ(Input::JoystickHorizontal(), 0.3f);
    EXPECT_FLOAT_EQ(Input::JoystickVertical(), 1.0f);

    Input::PushPointer({Input::PointerEvent::Down, 10, 20, 0});
    Input::PushPointer({Input::PointerEvent::Move, 15, 25, 0});
    Input::PushPointer({Input::PointerEvent::Up, 15, 25, 0});
    auto events = Input::TakePointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Input::PointerEvent::Down);
    EXPECT_EQ(events[2].kind, Input::PointerEvent::Up);
    EXPECT_FLOAT_EQ(events[1].x, 15);
    // Taking the events also empties the queue, so a second call in the same frame gets none.
    EXPECT_TRUE(Input::TakePointerEvents().empty());
}

}  // namespace
}  // namespace engine
