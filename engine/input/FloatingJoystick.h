// FloatingJoystick: the on-screen joystick of a touch game, fed with the pointer events the UI
// did not take. Pressing inside its area places the base under the finger; dragging gives the
// direction (the offset from the base over the radius, at most length 1), written to
// Input::SetJoystick; releasing centres it. One pointer steers at a time.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/Rect.h"

namespace engine {

class FloatingJoystick {
  public:
    /// Where a press places the joystick, as fractions of the screen (default: all of it).
    Rect area{0, 0, 1, 1};
    /// Knob travel as a fraction of the screen's smaller side.
    float radiusFraction = 0.11f;

    /// Handles one event on a screen of `screen` pixels; true when the joystick used it.
    bool Feed(const Input::PointerEvent& event, Vec2 screen);
    /// Feeds every queued pointer event of the input model (Input::TakePointerEvents).
    void FeedQueued(Vec2 screen);
    /// Lets go (window focus lost, menu opened): centred, no pointer.
    void Release();

    bool Active() const { return pointer_ >= 0; }
    /// Where the base sits and where the knob is drawn, in pixels (origin bottom left).
    Vec2 Base() const { return base_; }
    Vec2 Knob() const { return base_ + direction_ * radius_; }
    Vec2 Direction() const { return direction_; }
    /// Knob travel in pixels for the screen of the last event.
    float Radius() const { return radius_; }

  private:
    int pointer_ = -1;
    Vec2 base_{0};
    Vec2 direction_{0};
    float radius_ = 1;
};

}  // namespace engine
