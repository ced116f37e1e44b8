#include "game/support/ActionOffCollision.h"

#include "engine/physics/Collider.h"
#include "game/support/ContactFilter.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOffCollision);

void ActionOffCollision::CollisionAction(engine::Collider& other) {
    if (!ContactFilter::LayerAccepted(layerNames, other)) return;
    if (hasCollided && !multiCollision) return;
    colliderObject = &other.GetObject();
    hasCollided = true;
    myEvent.Invoke();
}

}  // namespace game
