// PhysicsState: the Bullet side of colliders and rigid bodies, kept out of the public headers
// so game code does not pull Bullet in. Only engine/physics/*.cpp include this file.
//
// Sections: conversions, object tags and the pairing rule, collider state, rigid body state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Component;
class ContactListener;
class Rigidbody;
class PhysicsWorld;

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

/// What the broad-phase filter and the contact rules know of a Bullet object. Stored in the
/// object's user pointer; exactly one of `collider` (a collider standing on its own) and
/// `body` (a rigid body's compound of solid colliders) is set.
struct ObjectTag {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    bool trigger = false;
    bool hasBody = false;  // moves with a rigid body or is / belongs to a character controller
    bool dynamic = false;  // a non-kinematic rigid body's compound
    const Component* owner = nullptr;  // the body or controller it moves with (no pairs within one)
    bool empty = false;                // a body without solid colliders: integrates, never touches

    bool operator==(const ObjectTag&) const = default;
};

/// The contact rules: trigger pairs need a body or controller on one side, solid pairs a
/// non-kinematic body; nothing pairs with itself, within one owner, or with an empty body.
inline bool PairAllowed(const ObjectTag& a, const ObjectTag& b) {
    if (a.empty || b.empty) return false;
    if (a.owner && a.owner == b.owner) return false;
    if (a.trigger || b.trigger) return a.hasBody || b.hasBody;
    return a.dynamic || b.dynamic;
}

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

struct ColliderState {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;  // registration order: ties contact ordering to scene order
    bool registered = false;

    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> shapeData;  // heights a height field reads in place
    Vec3 offset{0};                // shape origin relative to the object, scale applied
    int gridSamples = 0;           // a height field's samples per side (0: not a height field)
    Vec2 gridCell{0};
    ShapeKey key{};
    Vec3 builtScale{0};
    bool built = false;   // key/shape describe the current data
    bool failed = false;  // the current key could not make a shape (error already logged)

    ObjectTag tag;
    std::unique_ptr<btCollisionObject> object;  // when the collider stands on its own
    bool inWorld = false;                       // the standalone object is in the Bullet world
    bool placed = false;  // placedPosition / placedRotation hold the object's last placement
    Vec3 placedPosition{0};
    Quat placedRotation{1, 0, 0, 0};
    Rigidbody* compoundOf = nullptr;  // when it is a child of a rigid body's compound
    Rigidbody* wantedBy = nullptr;    // the body whose `wanted` list holds it

    // The contact listeners on its object and on its owner's, and what they were collected
    // from (the objects' component versions and the owner): kept while those stand.
    std::vector<std::pair<Handle<Component>, ContactListener*>> listeners;
    const Component* listenersOwner = nullptr;
    uint32_t listenersVersion = ~0u, listenersOwnerVersion = ~0u;

    // Listed for the next sync: it is new, moved, a field changed, a body or controller above
    // it came or went, or its destruction was asked for. Nothing else makes a step look at it.
    bool dirty = false;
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
    std::vector<Member> wanted;   // what the colliders' syncs ask for, kept between steps
    bool wantedChanged = false;   // `wanted` differs from `members`
    bool pendingSeen = false;     // its destruction was noticed (colliders then look again)
    // Synced at the next step: listed because something changed (`dirty`), or every step while
    // it moves on its own (dynamic, or kinematic until it sleeps: `awake`). `toWrite`: synced
    // since the last write-back, which visits only those.
    bool dirty = false;
    bool awake = false;
    bool toWrite = false;

    ObjectTag tag;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // when it has several colliders (or an offset one)
    bool shapeBuilt = false;                    // the body's shape was made for `members`
    std::unique_ptr<btCollisionShape> placeholder;  // shape of a body without colliders
    bool inWorld = false;
    bool builtKinematic = false;
    float builtMass = -1;
    bool builtGravity = true;
    int builtConstraints = -1;
    float builtDrag = -1, builtAngularDrag = -1;
    Vec3 builtGravityVector{0};

    // The component's settings as ApplyBodySettings last applied them.
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1;
        int constraints = -1;
        bool kinematic = false, gravity = false, empty = false;
        Vec3 gravityVector{0};
        bool operator==(const Applied&) const = default;
    };
    Applied applied;
    bool settingsApplied = false;
    int stillSteps = 0;  // steps a kinematic body went unplaced (it sleeps from the second)

    // What the world last wrote into the component, to tell script changes from ours.
    bool poseWritten = false;
    uint32_t writtenVersion = 0;  // the transform's WorldVersion after the world's write
    bool placed = false;          // a kinematic body's motion state holds placedVersion's pose
    uint32_t placedVersion = 0;
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    Vec3 lastVelocity{0}, lastAngularVelocity{0};
    Vec3 stepStartVelocity{0};

    // Requests since the last step.
    Vec3 force{0}, impulse{0};
    bool hasMoveTarget = false, hasMoveRotation = false;
    Vec3 moveTarget{0};
    Quat moveRotation{1, 0, 0, 0};
};

}  // namespace engine
