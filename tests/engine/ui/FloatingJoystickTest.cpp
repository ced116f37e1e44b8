// The floating on-screen joystick: placed where its area is pressed, pushed by dragging,
// centred on release, scaled with the canvas, and fed from the frame's pointer events.
#include "engine/ui/FloatingJoystick.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using K = Input::PointerEvent::Kind;

class FloatingJoystickTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The left half of the 1920 x 1080 screen takes touches.
        RectTransform* area = Element("Joystick", {-480, 0}, {960, 1080});
        ring = Element("Background", {0, 0}, {200, 200}, &area->GetObject());
        knob = Element("Handle", {0, 0}, {80, 80}, &ring->GetObject());
        stick = area->GetObject().AddComponent<FloatingJoystick>();
        stick->background = ring;
        stick->handle = knob;
        Frames(1);
    }
    bool Send(K kind, float x, float y, int id = 0) { return stick->OnPointer({kind, x, y, id}); }
    Vec2 Value() const { return {stick->Horizontal(), stick->Vertical()}; }

    FloatingJoystick* stick = nullptr;
    RectTransform* ring = nullptr;
    RectTransform* knob = nullptr;
};

TEST_F(FloatingJoystickTest, PressPlacesItAndDraggingPushesIt) {
    EXPECT_FALSE(ring->GetObject().ActiveSelf()) << "hidden until pressed";
    EXPECT_FALSE(Send(K::Down, 1500, 300)) << "outside its area";
    EXPECT_FALSE(stick->IsPressed());

    ASSERT_TRUE(Send(K::Down, 300, 200));
    EXPECT_TRUE(stick->IsPressed());
    EXPECT_TRUE(ring->GetObject().ActiveSelf());
    const Rect r = ring->ScreenRect();
    EXPECT_NEAR(r.Center().x, 300, 1e-3f);
    EXPECT_NEAR(r.Center().y, 200, 1e-3f);
    EXPECT_EQ(Value(), Vec2(0)) << "a press alone gives no direction";

    struct Case {
        Vec2 to;
        Vec2 value;
    };
    const Case drags[] = {
        {{350, 200}, {0.5f, 0}},         // half the radius to the right
        {{300, 140}, {0, -0.6f}},        // down the screen
        {{360, 280}, {0.6f, 0.8f}},      // exactly the radius, diagonally
        {{300, 900}, {0, 1}},            // far beyond: capped at length 1
        {{0, 0}, {-0.8321f, -0.5547f}},  // capped, direction kept
    };
    for (const Case& c : drags) {
        SCOPED_TRACE(::testing::PrintToString(c.to.x) + "," + ::testing::PrintToString(c.to.y));
        EXPECT_TRUE(Send(K::Move, c.to.x, c.to.y));
        EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-3f);
        EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-3f);
        EXPECT_NEAR(glm::distance(knob->anchoredPosition, c.value * 100.0f), 0, 0.1f)
            << "the knob shows the push";
    }
    EXPECT_NEAR(ring->ScreenRect().Center().x, 300, 1e-3f) << "dragging does not move the ring";

    EXPECT_TRUE(Send(K::Up, 0, 0));
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(Value(), Vec2(0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(0));
    EXPECT_FALSE(ring->GetObject().ActiveSelf());
}

TEST_F(FloatingJoystickTest, OnlyThePointerHoldingItMovesIt) {
    ASSERT_TRUE(Send(K::Down, 300, 200, 1));
    EXPECT_FALSE(Send(K::Down, 500, 500, 2)) << "a second finger does not take it over";
    EXPECT_FALSE(Send(K::Move, 400, 200, 2));
    EXPECT_EQ(Value(), Vec2(0));
    EXPECT_FALSE(Send(K::Up, 400, 200, 2));
    EXPECT_TRUE(stick->IsPressed());
    EXPECT_TRUE(Send(K::Move, 300, 250, 1));
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-3f);
    // Dragging out of the area keeps holding it; only the press must be inside.
    EXPECT_TRUE(Send(K::Move, 1300, 200, 1));
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-3f);
}

TEST_F(FloatingJoystickTest, DeadZoneAndCanvasScale) {
    stick->deadZone = 0.2f;
    Send(K::Down, 300, 200);
    Send(K::Move, 315, 200);
    EXPECT_EQ(Value(), Vec2(0)) << "0.15 is inside the dead zone";
    Send(K::Move, 325, 200);
    EXPECT_NEAR(stick->Horizontal(), 0.25f, 1e-3f);
    Send(K::Up, 325, 200);

    Screen::SetSize(3840, 2160);  // twice the reference: the radius is 200 pixels
    Frames(1);
    Send(K::Down, 600, 400);
    Send(K::Move, 700, 400);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
}

TEST_F(FloatingJoystickTest, TakesTheFramesPointerEventsBeforeTheGameReadsIt) {
    Input::PushPointer({K::Down, 300, 200, 0});
    Input::PushPointer({K::Move, 300, 300, 0});
    Frames(1);
    EXPECT_EQ(Value(), Vec2(0, 1));
    EXPECT_TRUE(Input::TakePointerEvents().empty());
    Input::PushPointer({K::Up, 300, 300, 0});
    Frames(1);
    EXPECT_EQ(Value(), Vec2(0));

    // A scripted joystick (the headless timeline) shows through while nobody holds it.
    Input::SetJoystick(0.3f, -0.9f);
    Frames(1);
    EXPECT_EQ(Value(), Vec2(0.3f, -0.9f));

    // Disabling a held joystick lets go.
    Input::PushPointer({K::Down, 300, 200, 0});
    Input::PushPointer({K::Move, 400, 200, 0});
    Frames(1);
    EXPECT_EQ(Value(), Vec2(1, 0));
    stick->SetEnabled(false);
    EXPECT_EQ(Value(), Vec2(0));
    EXPECT_FALSE(stick->IsPressed());
}

TEST_F(FloatingJoystickTest, PointerEventsNobodyTakesLastOneFrame) {
    stick->SetEnabled(false);
    Input::PushPointer({K::Down, 300, 200, 0});
    Frames(1);
    EXPECT_TRUE(Input::TakePointerEvents().empty());
    EXPECT_EQ(Value(), Vec2(0));
}

}  // namespace
}  // namespace engine
