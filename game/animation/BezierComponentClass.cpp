#include "game/animation/BezierComponentClass.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Random.h"

namespace game {

BezierComponentClass::BezierComponentClass(engine::SceneObject& orginalGO,
                                           engine::SceneObject& destinationGO, float h_)
    : orginalTransform(&orginalGO.GetTransform()),
      destinationTransform(&destinationGO.GetTransform()) {
    pI = orginalGO.GetTransform().Position();
    pF = destinationGO.GetTransform().Position();
    t = 0;
    initRot = orginalGO.GetTransform().Rotation();
    h = h_;
    GenRotSeed();
}

void BezierComponentClass::GenRotSeed() {
    // One sign for all three axes, so the piece tumbles one way round.
    const float s = static_cast<float>(engine::Random::Range(0, 2) * 2 - 1);
    const float x = engine::Random::Range(1.0f, 2.0f);
    const float y = engine::Random::Range(1.0f, 2.0f);
    const float z = engine::Random::Range(1.0f, 2.0f);
    rotSeed = engine::Vec3(s * x, s * y, s * z);
}

engine::Vec3 BezierComponentClass::CurrentPos() const {
    const engine::Vec3 p1 = (pI + pF) * 0.5f + engine::Vec3(0, h, 0);
    const engine::Vec3 d = destinationTransform->Position();
    const float u = std::clamp(t, 0.0f, 1.0f);
    const engine::Vec3 a = pI + (p1 - pI) * u;
    const engine::Vec3 b = p1 + (d - p1) * u;
    return a + (b - a) * u;
}

engine::Quat BezierComponentClass::CurrentRot() const {
    // The start rotation enters through its quaternion's x, y and z, not its Euler angles:
    // what the flights have always looked like.
    const float a = t * 180.0f;
    return engine::QuatFromEuler(engine::Vec3(initRot.x + a * rotSeed.x, initRot.y + a * rotSeed.y,
                                              initRot.z + a * rotSeed.z));
}

void BezierComponentClass::Tick() {
    t = std::clamp(t + engine::Time::DeltaTime(), 0.0f, 1.0f);
    engine::Transform* flying = orginalTransform.Get();
    // A flying object destroyed by someone else ends its flight like a lost destination,
    // instead of being moved through a dead reference.
    if (!destinationTransform || !flying) {
        invalid = true;
        return;
    }
    flying->SetPosition(CurrentPos());
    flying->SetRotation(CurrentRot());
}

}  // namespace game
