/*
 * Keeps input in one state per context: setters write it and the getters read it back. Each axis
 * stores its keyboard, stick and scripted values separately, and GetAxis chooses among them at
 * read time, so one source never overwrites another. Held keys last until released and drive Tick,
 * while presses and pointer events last until EndFrame. Key changes therefore belong before Tick,
 * axis reads after it, and EndFrame after the last reader of presses.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "engine/platform/Context.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct AxisState {
    std::string_view name;
    std::string_view negativeKeys[2];
    std::string_view positiveKeys[2];
    float keyboard = 0.0f;
    float stick = 0.0f;
    float scripted = 0.0f;
};

struct InputState {
    // The order matters: SetStick writes x to entry 0 and y to entry 1 by index.
    std::array<AxisState, 2> axes{{
        {Input::kHorizontal, {"a", "left"}, {"d", "right"}},
        {Input::kVertical, {"s", "down"}, {"w", "up"}},
    }};
    // Names are stored in lower case by KeyName, so AnyHeld can look up the axis tables'
    // lower-case names directly.
    std::set<std::string, std::less<>> held;
    std::set<std::string, std::less<>> pressed;
    std::set<std::string, std::less<>> unknownAxesLogged;
    float joystickH = 0.0f;
    float joystickV = 0.0f;
    std::vector<Input::PointerEvent> pointers;
};

constinit ContextSlot<InputState> state{"engine/input Input", Context::Order::Engine};
FM_CONTEXT_SLOT(state);

InputState& State() {
    return *state;
}

AxisState* FindAxis(std::string_view name) {
    for (AxisState& axis : State().axes)
        if (axis.name == name) return &axis;
    return nullptr;
}

void WarnUnknownAxis(std::string_view name) {
    auto& logged = State().unknownAxesLogged;
    if (logged.contains(name)) return;
    logged.emplace(name);
    Log::Warning("Unknown input axis \"" + std::string(name) + "\"");
}

std::string KeyName(std::string_view key) {
    std::string name(key);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// NaN needs its own test because std::clamp would pass it through; infinities end at -1 or 1.
float Clamped(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

bool AnyHeld(const std::string_view (&keys)[2]) {
    const auto& held = State().held;
    return held.contains(keys[0]) || held.contains(keys[1]);
}

// Returns the target itself once within one step, so the value cannot overshoot and oscillate
// around it.
float MoveToward(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

float Input::GetAxis(std::string_view name) {
    const AxisState* axis = FindAxis(name);
    if (axis == nullptr) {
        WarnUnknownAxis(name);
        return 0.0f;
    }
    if (axis->scripted != 0.0f) return axis->scripted;
    if (std::abs(axis->stick) > kStickDeadZone) return axis->stick;
    return axis->keyboard;
}

void Input::SetKeyHeld(std::string_view key, bool held) {
    std::string name = KeyName(key);
    auto& heldKeys = State().held;
    if (!held) {
        heldKeys.erase(name);
        return;
    }
    // The insert succeeds only for a key not yet held, so repeated held events add no further
    // press.
    if (heldKeys.insert(name).second) State().pressed.insert(std::move(name));
}

void Input::Tick(float unscaledDt) {
    // A negative or non-finite dt gives a zero step; at 0.1 s the step is 0.3, so a held key takes
    // an axis through 0.3, 0.6 and 0.9 to 1.
    float step = kKeyboardSpeed * (std::isfinite(unscaledDt) ? std::max(unscaledDt, 0.0f) : 0.0f);
    for (AxisState& axis : State().axes) {
        float target = float(AnyHeld(axis.positiveKeys)) - float(AnyHeld(axis.negativeKeys));
        // With the axis at 0.8, the opposite key held and a step of 0.3, the result is -0.3
        // instead of 0.5.
        if (target * axis.keyboard < 0.0f) axis.keyboard = 0.0f;
        axis.keyboard = MoveToward(axis.keyboard, target, step);
    }
}

void Input::SetStick(float x, float y) {
    State().axes[0].stick = Clamped(x);
    State().axes[1].stick = Clamped(y);
}

void Input::SetAxis(std::string_view name, float value) {
    if (AxisState* axis = FindAxis(name))
        axis->scripted = Clamped(value);
    else
        WarnUnknownAxis(name);
}

void Input::PressKey(std::string_view key) {
    // Leaves the held set alone, so such a press moves no axis and needs no release.
    State().pressed.insert(KeyName(key));
}

bool Input::GetKeyDown(std::string_view key) {
    return State().pressed.contains(KeyName(key));
}

void Input::EndFrame() {
    State().pressed.clear();
    State().pointers.clear();
}

void Input::SetJoystick(float horizontal, float vertical) {
    State().joystickH = Clamped(horizontal);
    State().joystickV = Clamped(vertical);
}

float Input::JoystickHorizontal() {
    return State().joystickH;
}

float Input::JoystickVertical() {
    return State().joystickV;
}

void Input::PushPointer(PointerEvent event) {
    State().pointers.push_back(event);
}

std::vector<Input::PointerEvent> Input::TakePointerEvents() {
    return std::exchange(State().pointers, {});
}

void Input::ResetForTests() {
    state.ResetCurrent();
}

}  // namespace engine
