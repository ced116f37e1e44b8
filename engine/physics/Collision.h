// Collision: what a solid contact event tells each side about the other one.
#pragma once

#include <span>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One point of a solid contact, seen from the side receiving the event.
struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};        // points from the other collider toward this one
    float separation = 0;  // negative while the shapes overlap
};

/// The other party of a solid contact. Pointers and the contact span are valid during the
/// event call only; keep a Handle to hold on to the other collider or object.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    SceneObject* object = nullptr;   // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the rigid body the other collider moves with, or null
    Vec3 relativeVelocity{0};        // other's velocity minus ours, before the step's solve
    std::span<const ContactPoint> contacts;  // empty in an exit event
};

}  // namespace engine
