#include "game/support/ActionOnCollision.h"

#include "engine/physics/Collider.h"
#include "game/support/ContactFilter.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOnCollision);

void ActionOnCollision::OnTriggerEnter(engine::Collider& other) {
    if (onTrigger) CollisionAction(other);
}

void ActionOnCollision::OnCollisionStay(const engine::Collision& c) {
    if (enableStay) CollisionAction(*c.collider);
}

void ActionOnCollision::OnTriggerStay(engine::Collider& other) {
    if (enableStay && onTrigger) CollisionAction(other);
}

void ActionOnCollision::CollisionAction(engine::Collider& other) {
    if (!enable) return;
    if (!ContactFilter::LayerAccepted(layerNames, other)) return;
    if (hasCollided && !multiCollision) return;
    colliderObject = &other.GetObject();
    hasCollided = true;
    myEvent.Invoke();
}

}  // namespace game
