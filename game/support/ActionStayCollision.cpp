#include "game/support/ActionStayCollision.h"

#include "engine/physics/Collider.h"
#include "game/support/ContactFilter.h"

namespace game {

FM_REGISTER_COMPONENT(ActionStayCollision);

void ActionStayCollision::CollisionAction(engine::Collider& other) {
    if (!ContactFilter::LayerAccepted(layerNames, other)) return;
    if (hasCollided && !multiCollision) return;
    colliderObject = &other.GetObject();
    hasCollided = true;
    myEvent.Invoke();
}

}  // namespace game
