// ContactListener: the mix-in through which a component hears about physics contacts. A
// component that wants contact events also derives from ContactListener and overrides what
// it needs; the physics world finds it through the component lookups. Events reach every enabled
// listener on both objects of a contact (and on the object of the rigid body or character
// controller a collider moves with, when that is a parent).
#pragma once

#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"

namespace engine {

class Collider;

class ContactListener {
  public:
    virtual ~ContactListener() = default;

    /// A trigger contact began this physics step; `other` is the other party's collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// A trigger contact lasts: every physics step after the one it began in.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// A trigger contact ended (apart, or the other collider was disabled or destroyed).
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// A solid contact began this physics step.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// A solid contact lasts: every physics step after the one it began in.
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    /// A solid contact ended; `collision.contacts` is empty.
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    /// The character controller on this object touched a collider during Move (once per
    /// collider and Move, after the move).
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
};

}  // namespace engine
