/*
 * Turns pointer events into a joystick value and moves the ring and knob to match. Update passes
 * the frame's events to OnPointer, where a press inside the area claims one pointer id, moves of
 * that id go to Push and its remaining events go to Release. The pressed state is pointerId_
 * alone, -1 when free. Push is where both Input's joystick and the knob are written, so the two
 * stay in step.
 */
#include "engine/ui/FloatingJoystick.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/Canvas.h"

namespace engine {

FM_REGISTER_COMPONENT_ORDER(FloatingJoystick, FloatingJoystick::kExecutionOrder);

float FloatingJoystick::PixelsPerUnit() const {
    const RectTransform* area = GetComponent<RectTransform>();
    const Canvas* canvas = area ? area->GetCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void FloatingJoystick::Push(Vec2 value) {
    // NaN would pass both length tests below and reach Input.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = Vec2(0);
    const float length = glm::length(value);
    // Limits the push to a circle, not a square: (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length > 1) value /= length;
    if (length < deadZone) value = Vec2(0);
    Input::SetJoystick(value.x, value.y);
    if (RectTransform* knob = handle.Get()) knob->anchoredPosition = value * radius;
}

void FloatingJoystick::Release() {
    // Without this, disabling an idle joystick would overwrite a value that something else had put
    // into Input.
    if (pointerId_ < 0) return;
    pointerId_ = -1;
    Push(Vec2(0));
    if (RectTransform* ring = background.Get()) ring->GetObject().SetActive(false);
}

bool FloatingJoystick::OnPointer(const Input::PointerEvent& event) {
    const Vec2 at(event.x, event.y);
    if (event.kind == Input::PointerEvent::Down) {
        if (pointerId_ >= 0) return false;  // a second finger does not take it over
        const RectTransform* area = GetComponent<RectTransform>();
        if (!area || !area->ScreenRect().Contains(at)) return false;
        pointerId_ = event.id;
        origin_ = at;
        if (RectTransform* ring = background.Get()) {
            ring->GetObject().SetActive(true);
            const Vec3 p = ring->GetTransform().Position();
            ring->GetTransform().SetPosition(Vec3(at, p.z));  // world units are screen pixels
        }
        Push(Vec2(0));
        return true;
    }
    // The second test covers an event whose id is -1, which would otherwise match a free joystick.
    if (event.id != pointerId_ || pointerId_ < 0) return false;
    if (event.kind == Input::PointerEvent::Move) {
        // With radius 100 and a canvas scale of 2, a drag of 50 pixels gives 50 / 200 = 0.25.
        const float range = radius * PixelsPerUnit();
        Push(range > 0 ? (at - origin_) / range : Vec2(0));
    } else {
        Release();
    }
    return true;
}

void FloatingJoystick::Validate(std::vector<std::string>& errors) const {
    if (!(radius > 0) || !std::isfinite(radius))
        errors.push_back("radius must be above 0, got " + std::to_string(radius));
    if (!(deadZone >= 0 && deadZone < 1))
        errors.push_back("deadZone must be in [0, 1), got " + std::to_string(deadZone));
}

void FloatingJoystick::Start() {
    if (RectTransform* ring = background.Get()) ring->GetObject().SetActive(false);
}

void FloatingJoystick::Update() {
    for (const Input::PointerEvent& e : Input::TakePointerEvents()) OnPointer(e);
}

void FloatingJoystick::OnDisable() {
    Release();
}

}  // namespace engine
