// PhysicsWorld implementation. Sections: set-up, registration, the step (sync, Bullet, write
// back, events), colliders, bodies, queries.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/HeightFieldSweep.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

/// Broad-phase pairs follow the contact rules, so Bullet never builds a pair we would ignore.
struct PairFilter : btOverlapFilterCallback {
    // Bullet asks this when two bounds begin to overlap, and the answer then stands for as long as
    // the pair does. So an object's tag has to be right before the object enters the world, and a
    // changed tag means taking it out and adding it again. Objects without a tag never form a
    // pair.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!t0 || !t1) return false;
        return PairAllowed(*t0, *t1);
    }
};

// Either mark counts: a component also goes when its whole object is to be destroyed.
bool Pending(const Component& c) {
    return c.IsDestroyPending() || c.GetObject().IsDestroyPending();
}

// The step Bullet is running (as a Bullet user index); objects placed for it carry it too.
int stepRunning = 0;
// Whether the running step looked at any pair's contacts (a manifold may have changed).
bool pairsLookedAt = false;

// Keeps the low 31 bits, so the stamp is never negative and cannot equal -1, the user index Bullet
// gives a new object. Step 0x80000000 wraps round to stamp 0.
int StepStamp(uint64_t step) {
    return static_cast<int>(step & 0x7fffffff);
}

// A pair whose two objects stand where they stood when it was last looked at has the same
// contacts as then: Bullet keeps them in the pair's manifold, so the narrow phase is skipped.
// New pairs (no algorithm yet) are always looked at.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    // Bullet's broad phase drops a pair whose bounds parted only some steps later; meanwhile a
    // contact point left from before a jump apart would stay in its manifold (a refresh keeps
    // points that look deeper). Parted bounds mean no contact.
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
        if (pair.m_algorithm) {
            // Emptying a manifold changes what AfterStep has to read. Without this flag the step
            // could pass as unchanged and the parted pair would go on getting Stay.
            pairsLookedAt = true;
            static btManifoldArray manifolds;  // main thread; keeps its capacity
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            // Only the points go. The manifold and the algorithm stay with the pair, ready to be
            // filled again if the bounds meet.
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    if (pair.m_algorithm) {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // One fresh stamp is enough to look again. In step 8 a body stamped 8 over a floor stamped
        // 3 is tested, while two objects stamped 3 and 5 keep their old points.
        if (a->getUserIndex2() != stepRunning && b->getUserIndex2() != stepRunning) return;
    }
    pairsLookedAt = true;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Equal up to the rounding of computing a child's place in its body's frame again (well below
// what anyone could see): a body whose children did not move keeps its compound.
bool SameTransform(const btTransform& a, const btTransform& b) {
    // The limit is on the squared length, so origins may differ by just under 0.00001 units.
    if ((a.getOrigin() - b.getOrigin()).length2() >= 1e-10f) return false;
    const btQuaternion qa = a.getRotation();
    btQuaternion qb = b.getRotation();
    // A quaternion and its negative are the same rotation. Both are brought to the same sign
    // first, or equal rotations could differ by up to 2 in a component.
    if (qa.dot(qb) < 0) qb = -qb;
    const btQuaternion d = qa - qb;
    return std::abs(d.x()) < 1e-5f && std::abs(d.y()) < 1e-5f && std::abs(d.z()) < 1e-5f &&
           std::abs(d.w()) < 1e-5f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      contacts_(std::make_unique<ContactTracker>(*this)),
      childProbe_(std::make_unique<btCollisionObject>()) {
    static_cast<void>(BulletMemory::Installed());  // links the recycling of Bullet's memory in
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // NearCallback is a plain function without access to this object. It talks to FixedStep
    // through stepRunning and pairsLookedAt, which all worlds share, so FixedStep sets both right
    // before it steps Bullet.
    dispatcher_->setNearCallback(NearCallback);
    world_->setForceUpdateAllAabbs(false);  // sleeping statics are updated when they move
    // Room for what a query around a busy spot meets, so queries do not grow their scratch.
    overlapKnown_.reserve(64);
    overlapBodies_.reserve(64);
}

// Bullet's world holds plain pointers to objects kept in the components' states, so they are taken
// out here while world_ still exists. No Exit events are sent on this path.
PhysicsWorld::~PhysicsWorld() {
    // The scene's objects go first, so normally nothing is left; let go of stragglers.
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        if (s.inWorld) world_->removeCollisionObject(s.object.get());
        s.inWorld = false;
        // Cleared directly and not through RemoveFromCompound, which would rebuild a compound for
        // a body that is about to leave as well.
        s.compoundOf = nullptr;
        s.registered = false;
        s.world = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& b = *rb->state_;
        if (b.inWorld) world_->removeRigidBody(b.body.get());
        b.inWorld = false;
        b.members.clear();
        b.registered = false;
        b.world = nullptr;
    }
}

Vec3 PhysicsWorld::Gravity() const {
    return ToVec(world_->getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    // This does not reach the bodies by itself, since they carry BT_DISABLE_WORLD_GRAVITY. It is
    // the value Gravity() hands to ApplyBodySettings, which sets it on each body in the next sync.
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_) BodyChanged(*rb);  // their gravity follows
}

size_t PhysicsWorld::ContactCount() const {
    return contacts_->PairCount();
}

// The event totals are fetched from the contact tracker on each call and count from its creation,
// not per step. The result refers to stats_ itself, so copy it to compare two moments.
const PhysicsWorld::Stats& PhysicsWorld::GetStats() const {
    stats_.enters = contacts_->Delivered(0);
    stats_.stays = contacts_->Delivered(1);
    stats_.exits = contacts_->Delivered(2);
    return stats_;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.registered) return;
    s.world = this;
    s.registered = true;
    // Colliders and bodies draw from one counter. A collider that is registered again gets a new
    // serial and so moves to the end of the contact and query order.
    s.serial = nextSerial_++;
    colliders_.push_back(&c);
    // Lets the next query sync first, so it finds a collider that was enabled after the last step.
    structureDirty_ = true;
    c.GetTransform().Watch();
    if (c.ShapeKeyPolled()) polled_.push_back(&c);
    // Has to follow `registered = true`, as ColliderChanged ignores colliders that are not
    // registered.
    ColliderChanged(c);
    if (c.IsController()) {
        ++controllers_;
        MarkBelow(c.GetTransform());  // its children now move with it
    }
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderState& s = *c.state_;
    if (!s.registered) return;
    // Goes first, while the collider is still registered and its state says where it is: standing
    // alone, in a compound or on a body's wanted list.
    Withdraw(c);
    std::erase(colliders_, &c);
    if (s.dirty) std::erase(dirtyColliders_, &c);
    // ShapeKeyPolled must answer as it did in Register, or polled_ would keep a pointer to a
    // collider that has left.
    if (c.ShapeKeyPolled()) std::erase(polled_, &c);
    s.dirty = false;
    s.registered = false;
    c.GetTransform().Unwatch();
    if (c.IsController()) {
        --controllers_;
        MarkBelow(c.GetTransform());
    }
    structureDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (b.registered) return;
    b.world = this;
    b.registered = true;
    b.serial = nextSerial_++;
    // A body may be registered again after an earlier life in the world, so the marks of its last
    // destruction and placement are reset.
    b.pendingSeen = false;
    b.placed = false;
    bodies_.push_back(&rb);
    structureDirty_ = true;
    rb.GetTransform().Watch();
    BodyChanged(rb);
    MarkBelow(rb.GetTransform());  // the colliders there join it
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (!b.registered) return;
    // Takes the body out of Bullet's world before its compound is destroyed below. The btRigidBody
    // itself stays in the state and is used again after another Register.
    RemoveBody(rb);
    // The link is only cleared where it still names this body, so a collider that has gone over to
    // another one keeps its new link.
    for (auto& m : b.members)
        if (m.collider->state_->compoundOf == &rb) m.collider->state_->compoundOf = nullptr;
    b.members.clear();
    for (auto& m : b.wanted)
        if (m.collider->state_->wantedBy == &rb) m.collider->state_->wantedBy = nullptr;
    b.wanted.clear();
    b.wantedChanged = false;
    b.compound.reset();
    // The kept btRigidBody still points at the compound just freed. This makes SyncBody give it a
    // new shape before it can enter the world again.
    b.shapeBuilt = false;
    // Makes the next placement take pose and velocities from the component instead of comparing
    // them with values written before it left.
    b.poseWritten = false;
    std::erase(bodies_, &rb);
    if (b.dirty) std::erase(dirtyBodies_, &rb);
    if (b.awake) std::erase(awakeBodies_, &rb);
    if (b.toWrite) std::erase(toWrite_, &rb);
    b.dirty = b.awake = b.toWrite = false;
    b.registered = false;
    rb.GetTransform().Unwatch();
    MarkBelow(rb.GetTransform());  // its colliders stand alone again
    structureDirty_ = true;
}

// The flag keeps a collider on the list once. SyncAll clears it before it syncs the entry, so a
// change made during that sync lists the collider again and the same walk still reaches it.
void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.dirty || !s.registered) return;
    s.dirty = true;
    dirtyColliders_.push_back(&c);
}

// Works like ColliderChanged, with one difference: SyncAll empties this list before it walks the
// bodies, so what is listed during that walk waits for the next sync.
void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (b.dirty || !b.registered) return;
    b.dirty = true;
    dirtyBodies_.push_back(&rb);
}

// Marks the colliders on `t` and on everything under it. It does not stop at a nested body, since
// each collider finds its own nearest one when it syncs.
void PhysicsWorld::MarkBelow(const Transform& t) {
    for (const auto& comp : t.GetObject().Components())
        if (auto* c = ComponentCast<Collider>(comp.get()); c && c->state_->world == this)
            ColliderChanged(*c);
    for (const Transform* child : t.Children()) MarkBelow(*child);
}

// The scene hands over the transforms that moved, and only colliders and bodies sitting on those
// are listed. Components of another world are passed over.
void PhysicsWorld::MarkMoved() {
    scene_.TakeMovedTransforms(moved_);
    for (const Transform* t : moved_)
        for (const auto& comp : t->GetObject().Components()) {
            Component* k = comp.get();
            if (auto* c = ComponentCast<Collider>(k); c && c->state_->world == this)
                ColliderChanged(*c);
            else if (auto* rb = ComponentCast<Rigidbody>(k); rb && rb->state_->world == this)
                BodyChanged(*rb);
        }
}

void PhysicsWorld::MarkPending() {
    const uint64_t requests = scene_.DestroyRequests();
    // The scene's request count is compared first, so a step without new destroy requests does not
    // walk the bodies and colliders at all.
    if (requests == seenDestroys_) return;
    seenDestroys_ = requests;
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& b = *rb->state_;
        // Each body is handled once. Without pendingSeen, every later request in the scene would
        // mark the whole tree under it again.
        if (b.pendingSeen || !Pending(*rb)) continue;
        // A body on its way out hands its colliders back: they must all look again.
        b.pendingSeen = true;
        BodyChanged(*rb);
        MarkBelow(rb->GetTransform());
    }
    // Colliders have no such mark. One listed twice costs little, because SyncCollider does
    // nothing more once it is withdrawn.
    for (Collider* c : colliders_)
        if (Pending(*c)) ColliderChanged(*c);
}

// Takes the collider out of each place it can be, and off the wanted list so that the body's next
// sync does not bring it back. Its pairs end last, when Bullet no longer holds it. It stays
// registered.
void PhysicsWorld::Withdraw(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.inWorld) RemoveStandalone(c);
    if (s.compoundOf) RemoveFromCompound(c);
    Unwant(c);
    contacts_->ColliderLeft(c, EventsAllowed());
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float dt) {
    // Must come before Bullet's step: it carries over what scripts changed since the last one and
    // applies their forces and move targets.
    SyncAll();
    for (Rigidbody* rb : toWrite_)  // dynamic bodies move in every step (and are synced in it)
        if (rb->state_->inWorld && !rb->isKinematic)
            Moved(*rb->state_->body, !rb->state_->tag.empty);
    // The same number that Moved stamps on objects placed since the last step, as steps_ is only
    // raised after Bullet has run.
    stepRunning = StepStamp(steps_ + 1);
    pairsLookedAt = false;
    const auto bulletStart = std::chrono::steady_clock::now();
    // With 0 substeps Bullet takes one step of exactly `dt` and neither splits it nor saves up a
    // remainder.
    world_->stepSimulation(dt, 0, dt);
    stats_.bulletSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - bulletStart).count();
    // Raised before the events go out, so anything a listener moves is stamped for the coming step
    // and not for the one just done.
    ++steps_;
    // Comes before AfterStep so that listeners find transforms and velocities as this step left
    // them.
    WriteBack();
    contacts_->AfterStep(*dispatcher_, steps_, pairsLookedAt);
}

void PhysicsWorld::SyncStructure() {
    // Queries call this. Only a registration or its end triggers a sync; an object that has merely
    // moved waits for the next step. A query made by a listener during a sync sees the world as
    // far as it has got.
    if (structureDirty_ && !syncing_) SyncAll();
}

void PhysicsWorld::SyncAll() {
    // Events sent from inside a sync can lead back here, and a second walk would disturb the lists
    // the first one is using.
    if (syncing_) return;
    syncing_ = true;
    MarkPending();
    MarkMoved();
    for (Collider* c : polled_) {
        // These colliders do not announce a change of shape data, so their key is built in each
        // sync and compared with the one the shape was made from.
        ShapeKey key{};
        c->FillShapeKey(key);
        if (key != c->state_->key) ColliderChanged(*c);
    }
    // In registration order, as contacts ended here are reported. Events sent while syncing
    // may unregister things or list more; walk by index (each entry re-checked).
    auto bySerial = [](const auto* x, const auto* y) {
        return x->state_->serial < y->state_->serial;
    };
    std::sort(dirtyColliders_.begin(), dirtyColliders_.end(), bySerial);
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider& c = *dirtyColliders_[i];
        // Cleared before the call, so that a change made while this collider syncs is not lost.
        c.state_->dirty = false;
        SyncCollider(c);
    }
    dirtyColliders_.clear();
    // Bodies after their colliders, which say what each compound holds.
    bodyPass_.clear();
    // Awake bodies are taken whether or not they changed, the others only when listed. Skipping
    // awake ones in the second loop keeps a body that is both from being synced twice.
    for (Rigidbody* rb : awakeBodies_) bodyPass_.push_back(rb);
    for (Rigidbody* rb : dirtyBodies_)
        if (!rb->state_->awake) bodyPass_.push_back(rb);
    dirtyBodies_.clear();
    std::sort(bodyPass_.begin(), bodyPass_.end(), bySerial);
    awakeBodies_.clear();
    for (Rigidbody* rb : bodyPass_) {
        RigidbodyState& b = *rb->state_;
        b.dirty = false;
        b.awake = false;
        SyncBody(*rb);
        // A body that is no longer registered must not get onto toWrite_ or awakeBodies_, where
        // nothing would take it off again.
        if (!b.registered) continue;
        if (!b.toWrite) {
            b.toWrite = true;
            toWrite_.push_back(rb);
        }
        // Dynamic bodies move every step; a kinematic one is looked at until it sleeps.
        b.awake =
            b.inWorld && (!rb->isKinematic || b.body->getActivationState() != ISLAND_SLEEPING);
        // A kinematic body that has gone to sleep is not put back, so it costs nothing more until
        // BodyChanged lists it.
        if (b.awake) awakeBodies_.push_back(rb);
    }
    structureDirty_ = false;
    syncing_ = false;
}

void PhysicsWorld::WriteBack() {
    // Only bodies synced since the last write-back can have moved: a sleeping body stands.
    for (Rigidbody* rb : toWrite_) {
        RigidbodyState& b = *rb->state_;
        b.toWrite = false;
        // A body withdrawn because its destruction is pending keeps the pose and velocities it
        // has.
        if (!b.inWorld) continue;
        Transform& t = rb->GetTransform();
        // Bullet decides where a dynamic body is, so its results go into the component. For a
        // kinematic body it is the other way round.
        if (!rb->isKinematic) {
            const btTransform& tr = b.body->getWorldTransform();
            t.SetPosition(ToVec(tr.getOrigin()));
            t.SetRotation(ToQuat(tr.getRotation()));
            rb->velocity = ToVec(b.body->getLinearVelocity());
            rb->angularVelocity = ToVec(b.body->getAngularVelocity());
        } else {
            if (!b.hasMoveTarget && !b.hasMoveRotation && b.poseWritten &&
                t.WorldVersion() == b.writtenVersion) {
                b.lastVelocity = rb->velocity;  // nothing moved it: the rest stands
                b.lastAngularVelocity = rb->angularVelocity;
                continue;
            }
            // PlaceBody gave Bullet this target before the step. The transform only follows now,
            // when Bullet has carried the body there.
            if (b.hasMoveTarget) t.SetPosition(b.moveTarget);
            if (b.hasMoveRotation) t.SetRotation(b.moveRotation);
        }
        // A move request holds for one step, whichever kind of body it was made on.
        b.hasMoveTarget = b.hasMoveRotation = false;
        // Read back from the transform and not taken from Bullet, so PlaceBody later compares
        // values that went through the same conversions.
        b.lastPosition = t.Position();
        b.lastRotation = t.Rotation();
        // Read after our own SetPosition and SetRotation. A different version at the next
        // placement therefore means that someone else moved the transform.
        b.writtenVersion = t.WorldVersion();
        b.lastVelocity = rb->velocity;
        b.lastAngularVelocity = rb->angularVelocity;
        b.poseWritten = true;
    }
    toWrite_.clear();
}

// ---------------------------------------------------------------------------------------------
// Colliders

bool PhysicsWorld::EnsureShape(Collider& c) {
    // Returns whether the collider has a usable shape. The last answer is kept for the same key
    // and scale, a failure included, so bad data is not built and logged again in each sync.
    ColliderState& s = *c.state_;
    ShapeKey key{};
    c.FillShapeKey(key);
    const Vec3 scale = c.GetTransform().LossyScale();
    if (s.built && std::memcmp(key.data(), s.key.data(), sizeof(key)) == 0 && scale == s.builtScale)
        return !s.failed;
    // The old shape may be in use by Bullet: take it out before it is replaced.
    if (s.inWorld) RemoveStandalone(c);
    if (s.compoundOf) RemoveFromCompound(c);
    const bool wasFailed = s.failed;
    s.key = key;
    s.builtScale = scale;
    s.built = true;
    Collider::ShapeBuild out;
    std::string error;
    if (!c.BuildShape(scale, out, error)) {
        s.shape.reset();
        s.shapeData.clear();
        s.failed = true;
        // Logged for the first failure only. Going from one bad setting to another stays silent,
        // and the message can come again once a shape has been built in between. A collider that
        // had failed before has no contacts left to end.
        if (!wasFailed) {
            Log::Error(c.GetObject().Path() + ": " + c.TypeName() + ": " + error +
                       "; the collider is left out");
            contacts_->ColliderLeft(c, EventsAllowed());
        }
        return false;
    }
    s.failed = false;
    // The new shape was made while the old one still existed, so their addresses differ. Want
    // relies on that to notice that a body's child has a new shape.
    s.shape = std::move(out.shape);
    // Moving the vector keeps its buffer where it is, so a height field that reads these heights
    // in place stays valid.
    s.shapeData = std::move(out.data);
    s.offset = out.offset;
    s.gridSamples = out.gridSamples;
    s.gridCell = out.gridCell;
    s.shape->setUserPointer(&c);
    return true;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& s = *c.state_;
    if (!s.registered) return;
    if (Pending(c)) {
        // Checked first because a pending collider can be listed again after it was withdrawn, and
        // its contacts must end only once.
        if (s.inWorld || s.compoundOf || s.wantedBy) Withdraw(c);
        return;
    }
    SyncColliderNow(c);
}

// Settles whether the collider becomes a child of a body's compound or an object of its own.
// Children are only asked for here, through Want, and SyncBody builds them in the same SyncAll.
// Standalone objects are added or moved at once.
void PhysicsWorld::SyncColliderNow(Collider& c) {
    ColliderState& s = *c.state_;
    if (!EnsureShape(c)) {
        if (s.inWorld || s.compoundOf || s.wantedBy) Withdraw(c);
        return;
    }
    Rigidbody* body = FindBody(c);
    CharacterController* cc = FindController(c);
    // A trigger under a body stays an object of its own: a compound has a single tag, and that tag
    // stands for solid colliders.
    if (body && !c.isTrigger && c.CanJoinBody() && !c.IsController()) {
        if (s.inWorld) RemoveStandalone(c);  // its contacts go on through the compound
        const Transform& bt = body->GetTransform();
        const Transform& ct = c.GetTransform();
        btTransform local;
        // Taking a frame times its own inverse would leave rounding errors. An exact identity lets
        // RebuildCompound use the shape directly when the offset is zero as well.
        if (&bt == &ct) {
            local = btTransform(btQuaternion::getIdentity(), ToBt(s.offset));  // exact
        } else {
            // Position and rotation only, since scale is already in the shape and its offset. With
            // no rotation, a body at x = 10 and a collider at x = 12 give a local x of 2.
            const btTransform bodyFrame = ToBt(bt.Position(), bt.Rotation());
            const btTransform shapeFrame =
                ToBt(ct.Position() + ct.Rotation() * s.offset, ct.Rotation());
            local = bodyFrame.inverse() * shapeFrame;
        }
        Want(c, *body, local);
        return;
    }
    Unwant(c);
    if (s.compoundOf) RemoveFromCompound(c);
    ObjectTag tag;
    tag.collider = &c;
    tag.trigger = c.isTrigger;
    tag.hasBody = body || cc;
    // Two colliders with the same owner never pair. A controller owns itself, and for other
    // colliders a body goes before a controller when there is one of each above.
    tag.owner = c.IsController() ? static_cast<const Component*>(&c)
                : body           ? static_cast<const Component*>(body)
                                 : static_cast<const Component*>(cc);
    // Bullet asked about this object's pairs under the old tag. Only removing and adding it makes
    // Bullet ask again.
    if (s.inWorld && !(s.tag == tag)) RemoveStandalone(c);
    if (!s.inWorld)
        AddStandalone(c, tag);
    else
        PlaceStandalone(c);
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    ColliderState& s = *c.state_;
    const Transform& t = c.GetTransform();
    // With rotation ignored the offset stays unturned too, so a controller's shape does not swing
    // round as its object turns.
    const Quat rot = c.IgnoresRotation() ? Quat(1, 0, 0, 0) : t.Rotation();
    const Vec3 pos = t.Position() + rot * s.offset;
    // Unmoved colliders are left alone: Bullet then keeps static ones out of its per-step work.
    if (s.inWorld && s.placed && pos == s.placedPosition && rot == s.placedRotation) return;
    s.placed = true;
    s.placedPosition = pos;
    s.placedRotation = rot;
    const btTransform tr = ToBt(pos, rot);
    s.object->setWorldTransform(tr);
    s.object->setInterpolationWorldTransform(tr);
    // Stamps the object so NearCallback looks at its pairs again. Triggers and controllers do not
    // raise solidEpoch_ by moving.
    Moved(*s.object, !c.isTrigger && !c.IsController());
    // Needed because Bullet no longer refreshes the bounds of sleeping objects by itself. An
    // object not yet in the world gets its bounds when it is added.
    if (s.inWorld) world_->updateSingleAabb(s.object.get());
}

void PhysicsWorld::AddStandalone(Collider& c, const ObjectTag& tag) {
    ColliderState& s = *c.state_;
    // Set before addCollisionObject, as the pair filter reads the tag through the user pointer.
    // Bullet keeps that pointer, so the state must not change its address while the object is in
    // the world.
    s.tag = tag;
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&s.tag);
    int flags =
        tag.hasBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds contacts for a trigger, which the events need, but pushes nothing apart.
    if (tag.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // Static colliders sleep (no per-step bounds update, no pairs among themselves); what moves
    // with a body or controller stays awake.
    s.object->forceActivationState(tag.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // inWorld is still false here, so the shortcut for unmoved colliders does not apply and the
    // object gets its transform even at an unchanged place.
    PlaceStandalone(c);
    // Also raises solidEpoch_ for a controller, which PlaceStandalone leaves out: one that appears
    // counts, one that moves does not.
    Moved(*s.object, !tag.trigger);
    world_->addCollisionObject(s.object.get());
    s.inWorld = true;
    // One cell needs two samples per side, and SphereCutsHeightField relies on having at least
    // one.
    if (s.gridSamples >= 2) heightFields_.push_back(&c);
}

// Ends no contacts: a collider that joins a compound or gets a new tag keeps its pairs, and
// callers that mean a real exit tell the tracker. The Bullet object is kept for the next
// AddStandalone.
void PhysicsWorld::RemoveStandalone(Collider& c) {
    ColliderState& s = *c.state_;
    if (!s.inWorld) return;
    world_->removeCollisionObject(s.object.get());
    s.inWorld = false;
    if (!s.tag.trigger) ++solidEpoch_;
    std::erase(heightFields_, &c);
}

void PhysicsWorld::RemoveFromCompound(Collider& c) {
    ColliderState& s = *c.state_;
    Rigidbody* rb = s.compoundOf;
    if (!rb) return;
    s.compoundOf = nullptr;
    auto& members = rb->state_->members;
    std::erase_if(members, [&](const RigidbodyState::Member& m) { return m.collider == &c; });
    // Done at once and not in the body's next sync, because EnsureShape frees the old shape right
    // after this returns. The wanted list is left as it is; Want and Unwant look after that.
    RebuildCompound(*rb);
}

void PhysicsWorld::Want(Collider& c, Rigidbody& body, const btTransform& local) {
    ColliderState& s = *c.state_;
    // A collider is wanted by one body at a time, so it first leaves the list of the one it had.
    if (s.wantedBy && s.wantedBy != &body) Unwant(c);
    RigidbodyState& b = *body.state_;
    for (RigidbodyState::Member& m : b.wanted) {
        if (m.collider != &c) continue;
        // The usual case for a collider that moved along with its body. wantedChanged stays as it
        // was, and no compound is rebuilt.
        if (m.shape == s.shape.get() && SameTransform(m.local, local)) return;
        m.shape = s.shape.get();
        m.local = local;
        b.wantedChanged = true;
        BodyChanged(body);
        return;
    }
    // Registration order, as the compound's children always had.
    auto at = std::find_if(b.wanted.begin(), b.wanted.end(), [&](const RigidbodyState::Member& m) {
        return m.collider->Serial() > c.Serial();
    });
    // Goes in front of the first member with a higher serial: 5 added to 3 and 9 gives 3, 5, 9.
    // This order becomes the child index that ColliderOf looks up.
    b.wanted.insert(at, {&c, s.shape.get(), local});
    s.wantedBy = &body;
    b.wantedChanged = true;
    BodyChanged(body);
}

// Withdraws the request only. The compound still holds the shape until SyncBody compares the
// lists, so a shape about to be freed needs RemoveFromCompound too.
void PhysicsWorld::Unwant(Collider& c) {
    ColliderState& s = *c.state_;
    Rigidbody* rb = s.wantedBy;
    if (!rb) return;
    s.wantedBy = nullptr;
    RigidbodyState& b = *rb->state_;
    std::erase_if(b.wanted, [&](const RigidbodyState::Member& m) { return m.collider == &c; });
    b.wantedChanged = true;
    BodyChanged(*rb);
}

namespace {
/// True when `comp` is a T: by its registered type when it has one (cheap), else by cast.
template <class T>
T* As(Component* comp) {
    return ComponentCast<T>(comp);
}
}  // namespace

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    if (bodies_.empty()) return nullptr;
    // Starts at the collider's own object and goes up, so the nearest body wins. One awaiting
    // destruction is passed over, which lets its colliders join a body further up or stand alone.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (auto& comp : t->GetObject().Components())
            if (auto* rb = As<Rigidbody>(comp.get()); rb && rb->state_->registered && !Pending(*rb))
                return rb;
    return nullptr;
}

CharacterController* PhysicsWorld::FindController(const Collider& c) const {
    if (controllers_ == 0) return nullptr;
    // The walk starts at the collider's own object, so a registered controller can find itself.
    // The count above saves the walk in worlds without any.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (auto& comp : t->GetObject().Components())
            if (auto* cc = As<CharacterController>(comp.get()); cc && cc->state_->registered)
                return cc;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    const ObjectTag* t = TagOf(o);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    if (!t->body) return nullptr;
    const auto& members = t->body->state_->members;
    // Bullet reports the child index of a compound, and members are kept in that same order.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < members.size())
        return members[static_cast<size_t>(childIndex)].collider;
    // A body with one collider may use its shape directly, and Bullet then gives -1 or a triangle
    // number. Index 57 with one member still means that member; with several the hit cannot be
    // assigned and the result is null.
    return members.size() == 1 ? members[0].collider : nullptr;
}

void PhysicsWorld::PlaceController(CharacterController& cc) {
    // Moves the controller's object and its bounds right away, so queries made before the next
    // step find it at its new place.
    if (cc.state_->inWorld) PlaceStandalone(cc);
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::SyncBody(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (!b.registered) return;
    // The body leaves Bullet but stays registered until Unregister. Its colliders were listed by
    // MarkPending and have already looked for another place.
    if (Pending(rb)) {
        if (b.inWorld) RemoveBody(rb);
        return;
    }
    // Made in the first sync and then kept. Bullet needs a shape from the start, so an empty one
    // stands in until there are colliders.
    if (!b.body) {
        b.motion = std::make_unique<btDefaultMotionState>();
        b.placeholder = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, b.motion.get(), b.placeholder.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        // Bullet must not put a body to sleep on its own, because sleep is decided in PlaceBody,
        // and for kinematic bodies only.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.builtMass = -1;
    }
    // A changed wish list may still describe the same children, for example after a collider left
    // and came back. They are compared one by one, as a rebuild takes the body out of the world.
    bool same = !b.wantedChanged || b.wanted.size() == b.members.size();
    for (size_t i = 0; b.wantedChanged && same && i < b.wanted.size(); ++i)
        same = b.wanted[i].collider == b.members[i].collider &&
               b.wanted[i].shape == b.members[i].shape &&
               SameTransform(b.wanted[i].local, b.members[i].local);
    b.wantedChanged = false;
    if (!same || !b.shapeBuilt) {
        // The old members let go before the new ones are linked, so a collider that was dropped
        // does not go on pointing here.
        for (auto& m : b.members)
            if (m.collider->state_->compoundOf == &rb) m.collider->state_->compoundOf = nullptr;
        b.members = b.wanted;
        for (auto& m : b.members) m.collider->state_->compoundOf = &rb;
        RebuildCompound(rb);
    }
    // The order matters. The tag and mass must be set before the body enters the world, and
    // PlaceBody updates bounds that only exist once it is in.
    ApplyBodySettings(rb);
    if (!b.inWorld) AddBody(rb);
    PlaceBody(rb);
}

void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (!b.body) return;
    const bool wasIn = b.inWorld;
    // Bullet's pairs hold algorithms chosen for the old shape. Taking the body out drops them, and
    // adding it again below makes new ones.
    if (wasIn) RemoveBody(rb);
    // One collider at the body's own origin is the body's shape itself: no compound, so its
    // pairs take Bullet's pooled convex algorithms (a compound's allocate their child lists).
    const bool single = b.members.size() == 1 && b.members[0].local.getOrigin().length2() == 0 &&
                        b.members[0].local.getRotation() == btQuaternion::getIdentity();
    btCollisionShape* shape = b.placeholder.get();
    if (single) {
        shape = b.members[0].shape;
    } else if (!b.members.empty()) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
        // Added in member order, so that child index and member index stay the same.
        for (auto& m : b.members) compound->addChildShape(m.local, m.shape);
        b.compound = std::move(compound);
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    b.shapeBuilt = true;
    b.builtMass = -1;  // inertia follows the shape
    b.settingsApplied = false;
    ApplyBodySettings(rb);
    if (wasIn) AddBody(rb);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    btRigidBody& body = *b.body;
    // Bullet treats a mass of 0 as immovable, so a dynamic body with a mass of zero or less gets
    // 0.001 instead.
    const float mass = rb.mass > 0 ? rb.mass : 1e-3f;
    const RigidbodyState::Applied now{
        mass,           rb.drag,       rb.angularDrag,    static_cast<int>(rb.constraints.Get()),
        rb.isKinematic, rb.useGravity, b.members.empty(), Gravity()};
    if (b.settingsApplied && now == b.applied) return;  // nothing to look at again
    b.applied = now;
    b.settingsApplied = true;
    ObjectTag tag;
    tag.body = &rb;
    tag.hasBody = true;
    tag.dynamic = !rb.isKinematic;
    tag.owner = &rb;
    tag.empty = b.members.empty();
    const bool retag = !(tag == b.tag);
    const bool wasIn = b.inWorld;
    // The filter only judges a pair when it forms, so a body whose tag changes, by turning
    // kinematic or losing its last collider, has to leave and come back.
    if (retag && wasIn) RemoveBody(rb);
    b.tag = tag;
    if (rb.isKinematic != b.builtKinematic || mass != b.builtMass) {
        if (rb.isKinematic) {
            // Mass 0 makes the body immovable to the solver. Its old velocity is cleared, since
            // from now on it moves only by being placed.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // Used when there are no colliders to compute inertia from, so the body can still
            // turn: a mass of 2 gives 0.2 about each axis.
            btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
            if (!b.members.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        // Works out the world-space inertia from the values just set, which Bullet would otherwise
        // use in its old form.
        body.updateInertiaTensor();
        b.builtKinematic = rb.isKinematic;
        b.builtMass = mass;
    }
    // Comes after the mass, because Bullet turns this acceleration into a force with the mass the
    // body has at that time.
    const Vec3 g = rb.useGravity && !rb.isKinematic ? Gravity() : Vec3(0);
    if (g != b.builtGravityVector || rb.useGravity != b.builtGravity) {
        body.setGravity(ToBt(g));
        b.builtGravityVector = g;
        b.builtGravity = rb.useGravity;
    }
    const int cons = static_cast<int>(rb.constraints.Get());
    if (cons != b.builtConstraints) {
        // Bullet multiplies motion along each axis by this factor, so 0 freezes the axis and 1
        // leaves it free.
        auto bit = [&](Rigidbody::Constraints c) { return rb.HasConstraint(c) ? 0.0f : 1.0f; };
        using C = Rigidbody::Constraints;
        body.setLinearFactor(
            btVector3(bit(C::FreezePositionX), bit(C::FreezePositionY), bit(C::FreezePositionZ)));
        body.setAngularFactor(
            btVector3(bit(C::FreezeRotationX), bit(C::FreezeRotationY), bit(C::FreezeRotationZ)));
        b.builtConstraints = cons;
    }
    if (rb.drag != b.builtDrag || rb.angularDrag != b.builtAngularDrag) {
        // Our drag is a rate per second (v' = -drag v); Bullet's damping is the share lost per
        // second.
        auto share = [](float d) { return d > 0 ? 1.0f - std::exp(-d) : 0.0f; };
        // A drag of 1 gives 1 - e^-1, about 0.632. Bullet then keeps 0.368 of the speed per
        // second, which is the same decay. Zero or negative drag gives no damping.
        body.setDamping(share(rb.drag), share(rb.angularDrag));
        b.builtDrag = rb.drag;
        b.builtAngularDrag = rb.angularDrag;
    }
    if (retag && wasIn) AddBody(rb);
}

void PhysicsWorld::PlaceBody(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    btRigidBody& body = *b.body;
    const Transform& t = rb.GetTransform();
    if (rb.isKinematic) {
        // An unmoved kinematic body keeps the target it was given. From its second still step
        // (Bullet has found its velocity 0 in the first) it sleeps: Bullet then leaves it out
        // of its per-step work, and its pairs with other sleepers keep their contacts.
        if (!b.placed || b.placedVersion != t.WorldVersion() || b.hasMoveTarget ||
            b.hasMoveRotation || !b.poseWritten) {
            Wake(b);
            const btTransform target = ToBt(b.hasMoveTarget ? b.moveTarget : t.Position(),
                                            b.hasMoveRotation ? b.moveRotation : t.Rotation());
            // Bullet reads a kinematic body's target from its motion state during the step and
            // derives the velocity from the way there, which is how it pushes others.
            b.motion->setWorldTransform(target);
            // On the first placement the body itself is put there too. Otherwise it would seem to
            // rush in from its old place and hit things with that speed.
            if (!b.poseWritten) {
                body.setWorldTransform(target);
                body.setInterpolationWorldTransform(target);
            }
            Moved(body, !b.tag.empty);
            b.placed = true;
            b.placedVersion = t.WorldVersion();
        } else if (++b.stillSteps >= 2 && body.getActivationState() != ISLAND_SLEEPING) {
            // Forced, because the ordinary setter does not leave DISABLE_DEACTIVATION.
            body.forceActivationState(ISLAND_SLEEPING);
        }
        // Forces do not act on a kinematic body. They are dropped, so they cannot pile up and
        // strike when it turns dynamic.
        b.force = b.impulse = Vec3(0);
    } else {
        Wake(b);
        // Makes the body place itself anew should it turn kinematic later, even if the transform's
        // version has not changed.
        b.placed = false;
        // A transform nobody touched since the world wrote it is where the body is.
        const bool touched = !b.poseWritten || t.WorldVersion() != b.writtenVersion;
        const Vec3 pos = touched ? t.Position() : b.lastPosition;
        const Quat rot = touched ? t.Rotation() : b.lastRotation;
        if (!b.poseWritten || pos != b.lastPosition || rot != b.lastRotation || b.hasMoveTarget ||
            b.hasMoveRotation) {
            const btTransform tr = ToBt(b.hasMoveTarget ? b.moveTarget : pos,
                                        b.hasMoveRotation ? b.moveRotation : rot);
            // A jump and not a motion: both of the body's transforms and the motion state get the
            // new pose, so nothing is left of the old one. When nobody moved the body this is
            // skipped and Bullet's own state carries on.
            body.setWorldTransform(tr);
            body.setInterpolationWorldTransform(tr);
            b.motion->setWorldTransform(tr);
            world_->updateSingleAabb(&body);
        }
        // Only a velocity changed since the last write-back is passed on. Otherwise Bullet goes on
        // with its own.
        if (!b.poseWritten || rb.velocity != b.lastVelocity)
            body.setLinearVelocity(ToBt(rb.velocity));
        if (!b.poseWritten || rb.angularVelocity != b.lastAngularVelocity)
            body.setAngularVelocity(ToBt(rb.angularVelocity));
        // A force works over the coming step, while an impulse changes the velocity right here. It
        // follows the velocity set above, which would otherwise overwrite it.
        if (b.force != Vec3(0)) body.applyCentralForce(ToBt(b.force));
        if (b.impulse != Vec3(0)) body.applyCentralImpulse(ToBt(b.impulse));
        b.force = b.impulse = Vec3(0);
    }
    // Includes a velocity set by script and any impulse, but not yet gravity, forces or contacts.
    b.stepStartVelocity = ToVec(body.getLinearVelocity());
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (b.inWorld || !b.body) return;
    // The flags, shape and tag must be final by now, as Bullet files the body and judges its pairs
    // by them.
    world_->addRigidBody(b.body.get());
    b.inWorld = true;
    Wake(b);
    Moved(*b.body, !b.tag.empty);
}

void PhysicsWorld::Wake(RigidbodyState& b) {
    // The count of still steps starts over, so a kinematic body needs two more of them before it
    // sleeps again.
    b.stillSteps = 0;
    if (b.body->getActivationState() != DISABLE_DEACTIVATION)
        b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// Takes the body out of Bullet's world only. Members, settings and the btRigidBody stay, so
// AddBody can put it straight back.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    RigidbodyState& b = *rb.state_;
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    if (!b.tag.empty) ++solidEpoch_;
}

void PhysicsWorld::Moved(btCollisionObject& o, bool solid) {
    // Stamps the number of the step to come. With 41 steps done an object gets 42, which FixedStep
    // then sets as the running step, so its pairs are looked at once more.
    o.setUserIndex2(StepStamp(steps_ + 1));
    if (solid) ++solidEpoch_;
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

bool InHierarchy(const Collider& c, const SceneObject* root) {
    return root && c.GetTransform().IsChildOf(root->GetTransform());
}

// Keeps the closest solid collider whose surface faces the motion. `dir` is normalised on
// creation, so start and end must differ; SweepConvex makes sure of that.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld& w, const btConvexShape& cast, const btTransform& from,
                  const btTransform& to, const SceneObject* ignore)
        : ClosestConvexResultCallback(from.getOrigin(), to.getOrigin()),
          world(w),
          ignore(ignore),
          cast(&cast),
          from(from),
          to(to),
          dir((to.getOrigin() - from.getOrigin()).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* t = TagOf(o);
        // Triggers and bodies without colliders never stop a sweep.
        if (!t || t->trigger || t->empty) return false;
        if (t->collider && InHierarchy(*t->collider, ignore)) return false;
        if (t->body && ignore && t->body->GetTransform().IsChildOf(ignore->GetTransform()))
            return false;
        if (o->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
            // Swept here, in the place Bullet would sweep it, casting only the triangles in
            // reach (Bullet then skips it).
            auto& self = const_cast<SweepCallback&>(*this);
            // The hits go to this same callback, so a close one on the terrain also shortens the
            // sweep for the objects Bullet tests after it.
            SweepHeightField(*cast, from, to, *o,
                             static_cast<const btHeightfieldTerrainShape&>(*o->getCollisionShape()),
                             self);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // `dir` has length 1, so a head-on hit gives -1 and a sideways graze 0. Returning without
        // the base call leaves the closest fraction alone, and the search goes on behind this
        // surface.
        if (n.dot(dir) > -1e-3f) return 1;  // a surface the motion leaves or grazes
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world.ColliderOf(r.m_hitCollisionObject, child);
        if (!c) return 1;
        // Bullet reports no hit farther than the closest so far, so the last collider stored
        // belongs to the point and normal the base class keeps.
        hitCollider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsWorld& world;
    const SceneObject* ignore;
    const btConvexShape* cast;
    btTransform from, to;
    btVector3 dir;
    Collider* hitCollider = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& w, int mask, std::vector<Collider*>& out,
                    const std::vector<const btCollisionObject*>& known,
                    std::vector<const btCollisionObject*>& bodies)
        : world(w), mask(mask), out(out), known(known), bodies(bodies) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* t = TagOf(o);
        if (!t || t->empty || std::find(known.begin(), known.end(), o) != known.end()) return false;
        // A body's compound is tested child by child afterwards: Bullet's compound algorithm
        // would allocate its child list for every query.
        if (t->body) {
            // Noted even though false is returned: OverlapSphere walks this list once contactTest
            // is done.
            bodies.push_back(o);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are close but still apart. Only a distance of 0 or less
        // counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // One side is the query sphere (no tag); the other is ours.
        const bool firstIsOurs = TagOf(w0->getCollisionObject()) != nullptr;
        Collider* c = firstIsOurs ? world.ColliderOf(w0->getCollisionObject(), i0)
                                  : world.ColliderOf(w1->getCollisionObject(), i1);
        // The layer picks one bit of the mask: layer 3 needs the bit of value 8. `& 31` keeps the
        // shift within the 32 bits of an int.
        if (!c || !(mask & (1 << (c->GetObject().layer & 31)))) return 0;
        // A collider can give several contact points, for instance one per triangle, but is listed
        // once.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    const PhysicsWorld& world;
    int mask;
    std::vector<Collider*>& out;
    const std::vector<const btCollisionObject*>& known;  // found already: not tested again
    std::vector<const btCollisionObject*>& bodies;       // compounds met, for TestChildren
};

/// Whether the probe touches one object (distance at most 0).
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touched = true;
        return 0;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorld& w, const btVector3& from, const btVector3& to, int mask,
                bool triggers)
        : ClosestRayResultCallback(from, to), world(w), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return t && !t->empty && (triggers || !t->trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world.ColliderOf(r.m_collisionObject, child);
        // Layers are checked per hit and not in needsCollision, since the colliders of one body
        // may be on different layers. A rejected hit leaves the closest fraction as it is, so the
        // ray can still find what lies behind.
        if (!c || !(mask & (1 << (c->GetObject().layer & 31)))) return 1;
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld& world;
    int mask;
    bool triggers;
    Collider* hitCollider = nullptr;
};

}  // namespace

bool PhysicsWorld::SweepConvex(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                               const SceneObject* ignore, SweepHit& hit) {
    SyncStructure();
    const btVector3 a = ToBt(from), b = ToBt(to);
    // Motions shorter than 0.000001 count as none and hit nothing, which also keeps the callback
    // from normalising a zero vector.
    if ((b - a).length2() < 1e-12f) return false;
    // Both ends have the same rotation, which lets SweepHeightField sort out triangles instead of
    // casting against each one.
    const btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    SweepCallback cb(*this, shape, ta, tb, ignore);
    world_->convexSweepTest(&shape, ta, tb, cb, 0);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    hit.point = ToVec(cb.m_hitPointWorld);
    hit.normal = ToVec(cb.m_hitNormalWorld.normalized());
    // The share of the way covered before the hit: 3 units into a motion of 4 gives 0.75.
    hit.fraction = cb.m_closestHitFraction;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   int layerMask) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask);
    return out;
}

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                   int layerMask) {
    out.clear();
    // Written as a negated test so that NaN fails it too. The sum of the coordinates is not finite
    // as soon as one of them is NaN or infinite.
    if (!(radius >= 0) || !std::isfinite(radius) ||
        !std::isfinite(center.x + center.y + center.z)) {
        Log::Error("OverlapSphere: radius must be a finite number of at least 0");
        return 0;
    }
    SyncStructure();
    // Height fields the sphere surely cuts need no triangle tests (see SphereCutsHeightField).
    overlapKnown_.clear();
    // What is found here goes on overlapKnown_ as well, so contactTest skips it and does not work
    // through its triangles.
    for (Collider* c : heightFields_)
        if ((layerMask & (1 << (c->GetObject().layer & 31))) &&
            SphereCutsHeightField(*c, center, radius)) {
            out.push_back(c);
            overlapKnown_.push_back(c->state_->object.get());
        }
    // A radius of 0 is allowed and becomes a tiny sphere of 0.0001, so Bullet has a shape to test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    overlapBodies_.clear();
    OverlapCallback cb(*this, layerMask, out, overlapKnown_, overlapBodies_);
    world_->contactTest(&probe, cb);
    // The compounds met, child by child: the same shapes at the same places as Bullet's
    // compound test, through the pooled convex algorithms.
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    for (const btCollisionObject* o : overlapBodies_) {
        const btCollisionShape* own = o->getCollisionShape();
        const auto* compound =
            own->isCompound() ? static_cast<const btCompoundShape*>(own) : nullptr;
        // A body that uses its only collider's shape directly is handled as having one child, at
        // the body's own place.
        const int children = compound ? compound->getNumChildShapes() : 1;
        for (int i = 0; i < children; ++i) {
            Collider* c = ColliderOf(o, i);
            if (!c || !(layerMask & (1 << (c->GetObject().layer & 31)))) continue;
            if (std::find(out.begin(), out.end(), c) != out.end()) continue;
            const btTransform at = compound
                                       ? o->getWorldTransform() * compound->getChildTransform(i)
                                       : o->getWorldTransform();
            btCollisionShape* shape =
                const_cast<btCollisionShape*>(compound ? compound->getChildShape(i) : own);
            btVector3 clo, chi;
            shape->getAabb(at, clo, chi);
            // A cheap bounds test first, as contactPairTest has to set up an algorithm for each
            // child it is given.
            if (!TestAabbAgainstAabb2(lo, hi, clo, chi)) continue;
            // One probe object is lent to each child in turn. It borrows the shape and is not part
            // of the world.
            childProbe_->setCollisionShape(shape);
            childProbe_->setWorldTransform(at);
            TouchCallback touch;
            world_->contactPairTest(&probe, childProbe_.get(), touch);
            if (touch.touched) out.push_back(c);
        }
    }
    // So far the list holds height fields first, then standalone colliders, then children of
    // bodies. Sorting by serial gives callers the same order whatever way each was found.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    return out.size();
}

bool PhysicsWorld::SphereCutsHeightField(const Collider& c, const Vec3& center,
                                         float radius) const {
    // The surface over the sphere's centre lies within the four samples of its cell, whichever
    // way the cell is split into triangles: when all four are within the sphere's reach above
    // and below the centre, that surface point is inside the sphere, so they overlap. Anything
    // else (near the rim, beyond the grid) is left to Bullet.
    constexpr float kMargin = 0.01f;
    const ColliderState& s = *c.state_;
    const int n = s.gridSamples;
    const Vec3 corner = s.placedPosition - s.offset;  // sample (0, 0) at height 0
    // Measured in cells from the corner: with cells 2 wide, a centre 7 from the corner lies at
    // 3.5, in cell 3.
    const float fx = (center.x - corner.x) / s.gridCell.x;
    const float fz = (center.z - corner.z) / s.gridCell.y;
    // The negated form also turns away NaN, which would give no valid index below.
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(n - 1) && fz <= static_cast<float>(n - 1)))
        return false;
    // A centre exactly on the far rim belongs to the last cell. With 5 samples a value of 4
    // becomes cell 3, so `i + 1` stays within the row.
    const int i = std::min(static_cast<int>(fx), n - 2);
    const int j = std::min(static_cast<int>(fz), n - 2);
    // Samples are stored row by row, with x running along the row, so the sample one step on in z
    // lies `n` further.
    const float* row = s.shapeData.data() + static_cast<size_t>(j) * static_cast<size_t>(n);
    const float* next = row + n;
    const float lo = std::min(std::min(row[i], row[i + 1]), std::min(next[i], next[i + 1]));
    const float hi = std::max(std::max(row[i], row[i + 1]), std::max(next[i], next[i + 1]));
    // The margin makes the test stricter than the sphere, so rounding cannot claim an overlap that
    // is not there. For a centre at height 10 and radius 2, all four samples must lie between 8.01
    // and 11.99.
    return corner.y + lo >= center.y - radius + kMargin &&
           corner.y + hi <= center.y + radius - kMargin;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, Physics::RaycastHit& hit,
                           float maxDistance, int layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) {
        Log::Error("Raycast: direction must be non-zero and maxDistance at least 0");
        return false;
    }
    SyncStructure();
    const Vec3 dir = direction / len;
    // The ray ends after a million units at most, so an infinite maxDistance does not give Bullet
    // an infinite end point.
    const btVector3 a = ToBt(origin), b = ToBt(origin + dir * std::min(maxDistance, 1e6f));
    RayCallback cb(*this, a, b, layerMask, hitTriggers);
    world_->rayTest(a, b, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    hit.point = ToVec(cb.m_hitPointWorld);
    hit.normal = ToVec(cb.m_hitNormalWorld.normalized());
    // Measured to the point hit, in world units, so it does not depend on how long `direction`
    // was.
    hit.distance = glm::length(hit.point - origin);
    return true;
}

}  // namespace engine
