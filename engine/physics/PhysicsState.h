// PhysicsState: the Bullet side of colliders and rigid bodies, kept out of the public headers
// so game code does not pull Bullet in. Only engine/physics/*.cpp include this file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;
class PhysicsWorld;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

/// What the broad-phase filter and the contact rules know of a Bullet object. Stored in the
/// object's user pointer; exactly one of `collider` (a collider on its own object) and `body`
/// (a rigid body's compound of solid colliders) is set.
struct ObjectTag {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    bool trigger = false;
    bool hasBody = false;  // moves with a rigid body or is / belongs to a character controller
    bool dynamic = false;  // moves with a non-kinematic rigid body
    Component* owner = nullptr;  // the body or controller it moves with (no pairs within one)

    bool SameClass(const ObjectTag& o) const {
        return trigger == o.trigger && hasBody == o.hasBody && dynamic == o.dynamic && owner == o.owner;
    }
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;  // registration order: ties contact ordering to scene order
    bool registered = false;

    std::unique_ptr<btCollisionShape> shape;  // user pointer: the Collider
    std::vector<float> shapeData;             // heights a height field reads in place
    Vec3 offset{0};                           // shape origin relative to the object, scaled
    ShapeKey key{};
    bool built = false;       // key/shape describe the current data
    bool failed = false;      // the current key could not make a shape (error already logged)

    ObjectTag tag;
    std::unique_ptr<btCollisionObject> object;  // when the collider stands on its own
    bool inWorld = false;
    Rigidbody* compoundOf = nullptr;  // when it is a child of a rigid body's compound
};

struct RigidbodyState {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;
    bool registered = false;

    struct Member {
        Collider* collider;
        btCollisionShape* shape;
        btTransform local;  // child placement in the body's frame
    };
    std::vector<Member> members;  // compound children, in child-index order
    std::vector<Member> wanted;   // what the current step's sync found

    ObjectTag tag;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // shape of a body without colliders
    bool inWorld = false;
    bool builtKinematic = false;
    float builtMass = -1;
    bool builtGravity = true;
    int builtConstraints = -1;
    float builtDrag = -1, builtAngularDrag = -1;

    // What the world last wrote into the component, to tell script changes from ours.
    bool poseWritten = false;
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    Vec3 lastVelocity{0}, lastAngularVelocity{0};
    Vec3 stepStartVelocity{0};

    // Requests since the last step.
    Vec3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
    bool hasMoveTarget = false, hasMoveRotation = false;
    Vec3 moveTarget{0};
    Quat moveRotation{1, 0, 0, 0};
};

}  // namespace engine
