#include "game/support/ActionOnCollision.h"

#include "engine/physics/Collider.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOnCollision);

void ActionOnCollision::OnCollisionEnter(const engine::Collision& c) {
    if (enable) CollisionAction(*c.collider);
}

void ActionOnCollision::OnTriggerEnter(engine::Collider& other) {
    if (enable && onTrigger) CollisionAction(other);
}

void ActionOnCollision::OnCollisionStay(const engine::Collision& c) {
    if (enable && enableStay) CollisionAction(*c.collider);
}

void ActionOnCollision::OnTriggerStay(engine::Collider& other) {
    if (enable && enableStay && onTrigger) CollisionAction(other);
}

}  // namespace game
