/*
 * Caches the object's particle system in Awake, then copies the parent's y angle into that
 * system's start rotation each frame.
 */
#include "game/ambient/Footprint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace game {

FM_REGISTER_COMPONENT(Footprint);

void Footprint::Awake() {
    ps = GetComponent<engine::ParticleSystem>();
    if (!ps)
        engine::Log::Warning("Footprint on \"" + GetObject().Path() +
                             "\": no ParticleSystem on the object");
}

void Footprint::Update() {
    engine::ParticleSystem* effect = ps.Get();
    const engine::Transform* walker = GetTransform().Parent();
    // Without an effect or a parent there is no heading to copy, and the start rotation keeps its
    // last value.
    if (!effect || !walker) return;
    // The heading in [0, 360); the engine's particle start rotation is in degrees.
    effect->startRotation = walker->EulerAngles().y;
}

}  // namespace game
