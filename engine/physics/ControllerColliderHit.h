// ControllerColliderHit: one collider a character controller touched during a Move.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class CharacterController;
class Collider;
class SceneObject;

/// Valid during the callback only.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;   // the collider touched
    SceneObject* object = nullptr;  // its object
    Vec3 point{0};                  // contact point in world space
    Vec3 normal{0};                 // surface normal at the contact, pointing at the controller
    Vec3 moveDirection{0};          // direction of the Move that touched it (unit or zero)
    float moveLength = 0;           // length of that Move's motion
};

}  // namespace engine
