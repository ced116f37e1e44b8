// Input: the input model, kept in the context in use. The front end or the headless input timeline
// feeds it (held keys, gamepad stick, scripted axes, pressed keys, on-screen joystick, pointer
// events); the game only reads it.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Input {
  public:
    struct PointerEvent {
        enum Kind { Down, Move, Up } kind = Down;
        float x = 0.0f;  // screen pixels, origin bottom left
        float y = 0.0f;
        int id = 0;  // finger or mouse button, to tell simultaneous touches apart
    };

    /// The two movement axes GetAxis answers.
    static constexpr std::string_view kHorizontal = "Horizontal";
    static constexpr std::string_view kVertical = "Vertical";
    /// The keys that open a menu: Escape (which first cancels an open question) and a
    /// gamepad's Start, which the front end presses by this name.
    static constexpr std::string_view kEscapeKey = "escape";
    static constexpr std::string_view kStartButton = "gamepad start";
    /// Keyboard units per second an axis moves toward its keys' value, and back to 0.
    static constexpr float kKeyboardSpeed = 3.0f;
    /// Stick values at or below this size (per axis) count as centred.
    static constexpr float kStickDeadZone = 0.19f;

    /// "Horizontal" or "Vertical", in [-1, 1]: a scripted value when one is set (non-zero), else
    /// the stick when outside its dead zone, else the smoothed keyboard value. Any other name
    /// gives 0 and logs a warning once per name.
    static float GetAxis(std::string_view name);
    /// Marks a key held or released. "a"/"d", "left"/"right" drive Horizontal and "s"/"w",
    /// "down"/"up" drive Vertical; a key going from released to held also counts as pressed
    /// this frame. Key names are ASCII case-insensitive.
    static void SetKeyHeld(std::string_view key, bool held);
    /// Moves each keyboard axis toward its keys' value (-1, 0 or +1) by kKeyboardSpeed * dt,
    /// first snapping to 0 when the keys point the other way. Call once per frame, before the
    /// game reads the axes.
    static void Tick(float unscaledDt);
    /// The gamepad stick, each axis used directly once outside kStickDeadZone.
    static void SetStick(float x, float y);
    /// Scripted axis value, clamped to [-1, 1] and held until changed; 0 releases it.
    static void SetAxis(std::string_view name, float value);

    /// Counts `key` as pressed this frame (until EndFrame).
    static void PressKey(std::string_view key);
    /// True when `key` was pressed this frame.
    static bool GetKeyDown(std::string_view key);
    /// Ends the frame: forgets the keys pressed in it and the pointer events nobody took.
    static void EndFrame();

    /// The on-screen joystick direction, each part clamped to [-1, 1].
    static void SetJoystick(float horizontal, float vertical);
    /// The on-screen joystick's horizontal part.
    static float JoystickHorizontal();
    /// The on-screen joystick's vertical part.
    static float JoystickVertical();

    /// Queues a pointer or touch event for the on-screen joystick (FloatingJoystick), which
    /// takes the frame's events in its frame step; the rest are dropped at the end of the frame.
    static void PushPointer(PointerEvent event);
    /// Every queued pointer event, oldest first, leaving the queue empty.
    static std::vector<PointerEvent> TakePointerEvents();

    /// Back to no input at all, and forgets which unknown axis names were already logged.
    static void ResetForTests();
};

}  // namespace engine
