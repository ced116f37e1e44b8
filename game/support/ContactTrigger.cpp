/*
 * Funnels the engine's contact callbacks into one path: Answers decides by phase and contact kind,
 * then CollisionAction applies the filters and fires the hook. A subclass changes which events
 * count by overriding Answers, since the callbacks are final.
 */
#include "game/support/ContactTrigger.h"

#include "engine/physics/Collider.h"
#include "game/support/ContactFilter.h"

namespace game {

void ContactTrigger::OnCollisionEnter(const engine::Collision& c) {
    if (Answers(Phase::Begin, false)) CollisionAction(*c.collider);
}
void ContactTrigger::OnCollisionStay(const engine::Collision& c) {
    if (Answers(Phase::Stay, false)) CollisionAction(*c.collider);
}
void ContactTrigger::OnCollisionExit(const engine::Collision& c) {
    if (Answers(Phase::End, false)) CollisionAction(*c.collider);
}
void ContactTrigger::OnTriggerEnter(engine::Collider& other) {
    if (Answers(Phase::Begin, true)) CollisionAction(other);
}
void ContactTrigger::OnTriggerStay(engine::Collider& other) {
    if (Answers(Phase::Stay, true)) CollisionAction(other);
}
void ContactTrigger::OnTriggerExit(engine::Collider& other) {
    if (Answers(Phase::End, true)) CollisionAction(other);
}

bool ContactTrigger::Answers(Phase phase, bool trigger) const {
    return phase == phase_ && (!trigger || onTrigger);
}

void ContactTrigger::CollisionAction(engine::Collider& other) {
    if (!ContactFilter::LayerAccepted(layerNames, other)) return;
    // Comes after the layer test, so a contact on a rejected layer does not use up the single
    // firing.
    if (hasCollided && !multiCollision) return;
    // Both fields are set before the hook runs: listeners can read colliderObject, and without
    // multiCollision a contact raised from inside a listener is already refused.
    colliderObject = &other.GetObject();
    hasCollided = true;
    myEvent.Invoke();
}

}  // namespace game
