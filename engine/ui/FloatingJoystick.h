// FloatingJoystick: the on-screen joystick. Its object's RectTransform is the area that takes
// touches: pressing inside it places the joystick there (the `background` ring jumps to the
// press point and shows), dragging that pointer gives the direction and how far it is pushed,
// and releasing it centres the joystick and hides the ring. The value goes into Input's
// joystick (Input::SetJoystick), which the headless input timeline can also set; Horizontal()
// and Vertical() read it from there, so the game sees one joystick whoever drives it.
// It takes the frame's pointer events from Input (those the UI did not claim) before other
// components run their frame step.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class FloatingJoystick : public Component {
  public:
    /// Runs before the game's components, so they read this frame's drag.
    static constexpr int kExecutionOrder = -1000;

    /// Drag distance, in canvas units, that pushes the joystick all the way.
    float radius = 100;
    /// Pushes shorter than this fraction of `radius` count as centred.
    float deadZone = 0;
    /// Shown at the press point while pressed, hidden otherwise (optional).
    Handle<RectTransform> background;
    /// The knob: moved from the ring's centre by the push, at most `radius` (optional).
    Handle<RectTransform> handle;

    /// Horizontal push in [-1, 1] (right is positive).
    float Horizontal() const { return Input::JoystickHorizontal(); }
    /// Vertical push in [-1, 1] (up the screen is positive).
    float Vertical() const { return Input::JoystickVertical(); }
    /// A pointer is holding the joystick.
    bool IsPressed() const { return pointerId_ >= 0; }
    /// Screen point (pixels) where the held joystick was placed.
    Vec2 Origin() const { return origin_; }

    /// Handles one pointer event; true when the joystick took it (a press in its area, or a
    /// move or release of the pointer holding it).
    bool OnPointer(const Input::PointerEvent& event);

    /// Refuses a radius that is not positive and a dead zone outside [0, 1) at load.
    void Validate(std::vector<std::string>& errors) const override;
    /// Hides the ring until pressed.
    void Start() override;
    /// Takes the pointer events queued this frame.
    void Update() override;
    /// Lets go: the push returns to the centre.
    void OnDisable() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("radius", &FloatingJoystick::radius);
        b.Field("deadZone", &FloatingJoystick::deadZone);
        b.Field("background", &FloatingJoystick::background);
        b.Field("handle", &FloatingJoystick::handle);
    }

  private:
    float PixelsPerUnit() const;
    void Push(Vec2 value);
    void Release();

    int pointerId_ = -1;
    Vec2 origin_{0};
};

}  // namespace engine
