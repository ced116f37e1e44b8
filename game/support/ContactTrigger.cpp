#include "game/support/ContactTrigger.h"

#include "engine/physics/Collider.h"
#include "game/support/ContactFilter.h"

namespace game {

void ContactTrigger::CollisionAction(engine::Collider& other) {
    if (!ContactFilter::LayerAccepted(layerNames, other)) return;
    if (hasCollided && !multiCollision) return;
    colliderObject = &other.GetObject();
    hasCollided = true;
    myEvent.Invoke();
}

}  // namespace game
