// PhysicsWorld: the scene's physics service, on Bullet. One per scene (scene.System<
// PhysicsWorld>()), made when the first collider or rigid body is enabled; it outlives the
// scene's objects.
//
// What it owns: the btDiscreteDynamicsWorld (gravity (0, -9.81, 0)) with its dispatcher,
// broad phase and solver; one Bullet object per standalone collider (static colliders,
// triggers, character controllers, colliders under a body that cannot join it, such as
// height fields); one btRigidBody per Rigidbody, whose shape is a compound of the solid
// colliders on its object and on children without a body of their own. Triggers under a body
// stand alone and follow their transform. Components own their shapes; the world owns the
// lists of what is registered and the contact pairs of the last step. Static colliders sleep
// in Bullet and are only touched again when their transform changes.
//
// One physics step (FixedStep, called by the frame loop every 0.02 s of scaled time):
//   1. Sync: colliders whose data, scale, trigger flag or body changed are rebuilt; static
//      colliders, triggers, controllers and kinematic bodies are placed where their transform
//      (or MovePosition) says; a dynamic body whose transform a script moved is teleported;
//      script-set velocities and the forces added since the last step are applied. Only what
//      changed is visited: the transforms of registered colliders and bodies are watched (the
//      scene lists those that moved), their shape fields and body settings are Watched, a body
//      or controller coming or going marks the colliders at and below its object, a destroy
//      request has everything checked for destruction; dynamic bodies, and kinematic ones
//      until they sleep, are synced every step. Height fields, which read their Terrain, compare
//      their shape numbers every step.
//   2. Bullet steps exactly dt, with no substeps of its own. A pair whose two objects were not
//      placed anew since the last step keeps the contacts it had (no narrow phase for it).
//   3. Dynamic bodies write position, rotation and velocity back to their components;
//      kinematic bodies moved by MovePosition write their transform.
//   4. Contact events (below) are sent.
//
// Contact events. A contact is a pair of colliders whose shapes Bullet found touching (within
// 0.01) during the step, at the poses the step began from. It is a trigger contact when either
// collider is a trigger, else a solid contact.
//   - Trigger contacts need, on at least one side, a rigid body (kinematic or not) or a
//     character controller that the collider moves with. Two static colliders never meet.
//   - Solid contacts need a non-kinematic rigid body on at least one side.
//   - Colliders of one body or controller never meet each other.
//   - Enter on the first step the pair touches, Stay on every following step it still
//     touches, Exit on the first step it does not. Changing a collider's trigger flag or
//     its body's kinematic flag ends the old kind of contact and may begin the other.
//   - A collider that is disabled or hidden leaves at once, a destroyed one at the next step
//     (or at its teardown, whichever comes first): its contacts end right then and the other
//     sides get Exit (it gets nothing). Listeners whose destruction is pending hear nothing.
//     Nothing is sent while a scene unloads.
//   - Events go to every enabled ContactListener on the collider's object and, when the
//     collider moves with a rigid body or controller on a parent, on that parent too.
//     Within a step, pairs are handled in registration order of their colliders; events
//     caused by listeners (a collider disabled from inside an event) are delivered after
//     the one being delivered.
//
// Queries (Physics::OverlapSphere, Raycast, character controller sweeps) see poses as of the
// last step; colliders registered since then are brought in before the query.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

class btBroadphaseInterface;
class btTransform;
class btCollisionShape;
class btCollisionDispatcher;
class btCollisionObject;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class CharacterController;
class Collider;
class ContactTracker;
class Rigidbody;
class SceneObject;
struct ObjectTag;
struct RigidbodyState;

class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// One physics step of exactly dt seconds: sync, step, write back, contact events.
    void FixedStep(float dt) override;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& g);
    /// Steps taken so far.
    uint64_t StepCount() const { return steps_; }
    Scene& GetScene() const { return scene_; }
    /// The underlying Bullet world (for benchmarks and tests that compare with bare Bullet).
    btDiscreteDynamicsWorld& BulletWorld() const { return *world_; }
    /// Contact pairs alive after the last step.
    size_t ContactCount() const;
    /// What the steps so far did, for benchmarks and diagnostics: seconds spent inside
    /// Bullet's own step (the rest of FixedStep is ours), and the contact events delivered.
    struct Stats {
        double bulletSeconds = 0;
        uint64_t enters = 0, stays = 0, exits = 0;  // trigger and solid together
    };
    const Stats& GetStats() const;

    /// Brings colliders and bodies registered or removed since the last step into the world.
    void SyncStructure();

    struct SweepHit {
        Collider* collider = nullptr;
        Vec3 point{0};
        Vec3 normal{0};
        float fraction = 1;
    };
    /// Closest solid surface hit by sweeping `shape` (upright) from `from` to `to`. Triggers,
    /// colliders in `ignore`'s hierarchy and surfaces the motion leaves are skipped.
    bool SweepConvex(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                     const SceneObject* ignore, SweepHit& hit);
    /// See Physics::OverlapSphere.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask);
    /// As above into `out` (cleared first; keeps its capacity, so repeated calls do not allocate).
    size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                         int layerMask);
    /// The collider a Bullet object stands for (a compound child by its index), or null.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    /// See Physics::Raycast.
    bool Raycast(const Vec3& origin, const Vec3& direction, Physics::RaycastHit& hit,
                 float maxDistance, int layerMask, bool hitTriggers);

    // Registration, called by the components when they are enabled and disabled.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    /// Places a controller's own collision object at its transform (after a Move).
    void PlaceController(CharacterController& cc);
    /// A Watched field of a registered collider or body changed: it is synced at the next step.
    void ColliderChanged(Collider& c);
    void BodyChanged(Rigidbody& rb);
    /// True while listeners may hear events (the scene is the engine's running scene).
    bool EventsAllowed() const { return scene_.IsRunning() && !scene_.IsUnloading(); }
    /// Moves whenever solid geometry a sweep could meet was added, removed or moved (character
    /// controllers' own moves aside): a controller repeating a move it made in the same world
    /// may reuse its result.
    uint64_t SolidEpoch() const { return solidEpoch_; }

  private:
    friend class ContactTracker;
    friend class CharacterController;

    void SyncAll();
    /// Brings the collider's shape up to date; false when it cannot take part (bad data).
    bool EnsureShape(Collider& c);
    void SyncCollider(Collider& c);
    void SyncColliderNow(Collider& c);
    void SyncBody(Rigidbody& rb);
    void RebuildCompound(Rigidbody& rb);
    void ApplyBodySettings(Rigidbody& rb);
    void PlaceBody(Rigidbody& rb);
    void WriteBack();
    void PlaceStandalone(Collider& c);
    void AddStandalone(Collider& c, const ObjectTag& tag);
    void RemoveStandalone(Collider& c);
    void RemoveFromCompound(Collider& c);
    /// Records that `c` wants to be a child of `body`'s compound at `local`.
    void Want(Collider& c, Rigidbody& body, const btTransform& local);
    /// `c` no longer wants to be in a compound.
    void Unwant(Collider& c);
    /// Takes `c` out of Bullet and ends its contacts (the other sides hear Exit).
    void Withdraw(Collider& c);
    /// Lists registered colliders of the object and everything below it for the next sync (a
    /// body or controller there came, went or is on its way out).
    void MarkBelow(const Transform& t);
    /// Lists for the next sync what sits on the transforms the scene saw move.
    void MarkMoved();
    /// Every registered collider and body whose destruction is asked for gets listed.
    void MarkPending();
    /// `o` was placed for the next step (its pairs are looked at again); `solid` when a sweep
    /// could meet it.
    void Moved(btCollisionObject& o, bool solid);
    void AddBody(Rigidbody& rb);
    /// Keeps a body awake (Bullet steps it) until it stands still again.
    static void Wake(RigidbodyState& b);
    void RemoveBody(Rigidbody& rb);
    Rigidbody* FindBody(const Collider& c) const;
    CharacterController* FindController(const Collider& c) const;

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<ContactTracker> contacts_;

    /// True when the sphere surely overlaps the height field `c` (a cheap test that answers
    /// for the common case of a point resting on the ground; false means "ask Bullet").
    bool SphereCutsHeightField(const Collider& c, const Vec3& center, float radius) const;

    std::vector<Collider*> colliders_;     // registered, in registration order
    std::vector<Collider*> heightFields_;  // standalone height fields in the Bullet world
    std::vector<const btCollisionObject*> overlapKnown_;   // scratch of OverlapSphere
    std::vector<const btCollisionObject*> overlapBodies_;  // scratch of OverlapSphere
    std::unique_ptr<btCollisionObject> childProbe_;        // a compound's child under test
    std::vector<Rigidbody*> bodies_;                       // registered, in registration order
    int controllers_ = 0;                                  // registered character controllers
    // What the next sync visits (see the step above), kept with their capacity.
    std::vector<Collider*> dirtyColliders_;
    std::vector<Collider*> polled_;  // colliders whose shape key is compared every step
    std::vector<Rigidbody*> dirtyBodies_, awakeBodies_, bodyPass_;
    std::vector<Rigidbody*> toWrite_;  // synced since the last write-back
    std::vector<Transform*> moved_;    // scratch of MarkMoved
    uint64_t seenDestroys_ = 0;        // the scene's destroy requests at the last sync
    uint64_t nextSerial_ = 1;
    uint64_t solidEpoch_ = 1;
    uint64_t steps_ = 0;
    mutable Stats stats_;
    bool structureDirty_ = false;
    bool syncing_ = false;
};

}  // namespace engine
