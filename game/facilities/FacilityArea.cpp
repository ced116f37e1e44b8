/*
 * Stateless helpers that change a circle's look or play a sound, and skip whatever part is
 * missing.
 */
#include "game/facilities/FacilityArea.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace game {

void FacilityArea::SwitchCircle(engine::SceneObject* circle) {
    if (!circle) return;
    if (auto* r = circle->GetComponent<engine::Renderer>()) r->SetEnabled(true);
    // Only the children are deactivated; the circle's own object stays as it was, so
    // FacilityInfo::AreaOf can still use its position.
    for (engine::Transform* child : circle->GetTransform().Children())
        child->GetObject().SetActive(false);
}

void FacilityArea::PlaySound(AudioHolder* holder, AudioHolder::SFX s) {
    engine::AudioSource* source = holder ? holder->player.Get() : nullptr;
    const auto* clip = holder ? holder->Clip(s) : nullptr;
    if (source && clip) source->PlayOneShot(*clip);
}

}  // namespace game
