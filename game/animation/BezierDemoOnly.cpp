/*
 * Adds a sine-shaped speed along z to a position held in pI and writes it every frame, replacing
 * moves made by other code.
 */
#include "game/animation/BezierDemoOnly.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(BezierDemoOnly);

void BezierDemoOnly::Start() {
    pI = GetTransform().Position();
}

void BezierDemoOnly::Update() {
    pI.z += engine::Time::DeltaTime() * std::sin(3.0f * static_cast<float>(engine::Time::Now())) *
            10.0f;
    GetTransform().SetPosition(pI);
}

}  // namespace game
