/*
 * Lets callers handle the player as a plain component: each query casts back to PlayerCTRL and
 * falls back to a neutral answer when the cast gives nothing.
 */
#include "game/facilities/PlayerLink.h"

#include "game/player/PlayerCTRL.h"
#include "game/resources/Resource.h"

namespace game {

engine::Component* PlayerLink::Find(const engine::Scene& scene) {
    return scene.FindObjectOfType<PlayerCTRL>();
}

engine::Transform* PlayerLink::TransformOf(engine::Component* p) {
    return p ? &p->GetTransform() : nullptr;
}

// A null result from the cast reads as not full, so callers need no player check.
bool PlayerLink::IsFull(engine::Component* c) {
    const auto* p = engine::ComponentCast<PlayerCTRL>(c);
    return p && p->IsFull();
}

int PlayerLink::CartCapacity(const engine::Component* c) {
    const auto* p = engine::ComponentCast<const PlayerCTRL>(c);
    return p ? p->cartCapacity : 0;
}

int PlayerLink::MaxCart(const engine::Component* c) {
    const auto* p = engine::ComponentCast<const PlayerCTRL>(c);
    return p ? p->maxCart : 0;
}

// An object without a Resource is left alone.
void PlayerLink::CollectMe(engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Resource>()) r->CollectMe();
}

}  // namespace game
