/*
 * Tracks one finger from press to release and turns its offset from the press point into a
 * direction for Input. The pointer id is the whole state machine: -1 means idle, and moves or
 * releases from another id are refused.
 */
#include "engine/input/FloatingJoystick.h"

#include <algorithm>

namespace engine {

bool FloatingJoystick::Feed(const Input::PointerEvent& event, Vec2 screen) {
    // The floor of one pixel keeps the division in Move away from zero. A 1000 by 2000 screen at
    // 0.11 gives 110.
    radius_ = std::max(1.0f, radiusFraction * std::min(screen.x, screen.y));
    const Vec2 at(event.x, event.y);
    switch (event.kind) {
        case Input::PointerEvent::Down: {
            if (Active()) return false;  // a second finger does not take over
            const Rect px{area.x * screen.x, area.y * screen.y, area.width * screen.x, area.height * screen.y};
            if (!px.Contains(at)) return false;
            pointer_ = event.id;
            base_ = at;
            direction_ = Vec2(0);
            Input::SetJoystick(0, 0);
            return true;
        }
        case Input::PointerEvent::Move: {
            if (event.id != pointer_) return false;
            Vec2 d = (at - base_) / radius_;
            const float len = glm::length(d);
            // A drag of 55 pixels at radius 110 stays at 0.5; one of 220 is cut to 1.
            if (len > 1.0f) d /= len;
            direction_ = d;
            Input::SetJoystick(d.x, d.y);
            return true;
        }
        case Input::PointerEvent::Up:
            if (event.id != pointer_) return false;
            Release();
            return true;
    }
    return false;
}

void FloatingJoystick::FeedQueued(Vec2 screen) {
    for (const Input::PointerEvent& e : Input::TakePointerEvents()) Feed(e, screen);
}

void FloatingJoystick::Release() {
    // Releasing an idle joystick leaves Input's values alone.
    const bool was = Active();
    pointer_ = -1;
    direction_ = Vec2(0);
    if (was) Input::SetJoystick(0, 0);
}

}  // namespace engine
