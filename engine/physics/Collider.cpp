/*
 * Ties a collider to its scene's PhysicsWorld: enabling registers it, disabling or destruction
 * unregisters it, and field changes reach the world only while it is registered.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    if (state_->registered && state_->world) state_->world->Unregister(*this);
}

void Collider::OnEnable() {
    GetScene().System<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (state_->registered && state_->world) state_->world->Unregister(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at the collider's own object, so the nearest active body wins; a disabled
    // one is passed over and the search goes on upward.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (Rigidbody* rb : t->GetObject().GetComponents<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::FieldChanged() {
    if (state_->registered && state_->world) state_->world->ColliderChanged(*this);
}

bool Collider::InWorld() const {
    // A collider merged into a body's compound counts as in the world too.
    return state_->inWorld || state_->compoundOf != nullptr;
}

uint64_t Collider::Serial() const {
    return state_->serial;
}

PhysicsWorld* Collider::World() const {
    return state_->registered ? state_->world : nullptr;
}

}  // namespace engine
