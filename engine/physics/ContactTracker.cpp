/*
 * Turns Bullet's contact manifolds into enter, stay and exit events. After a step the touching
 * points are sorted by pair key and merged with the pairs of the step before; the resulting events
 * are queued, then sent to the listeners of both sides. A collider that leaves ends its pairs
 * through the same queue, even from inside a listener. The pair list must stay sorted by key,
 * since both the merge and the binary search rely on it.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
/// Shapes closer than this count as touching (Bullet keeps points a little beyond contact).
constexpr float kContactOffset = 0.01f;
}  // namespace

// A compound's body comes first; otherwise the tag's owner counts only if it is a Rigidbody, so a
// collider owned by another kind of component gives null.
Rigidbody* ContactTracker::BodyOf(const Collider& c) {
    if (c.state_->compoundOf) return c.state_->compoundOf;
    return c.state_->tag.owner
               ? ComponentCast<Rigidbody>(const_cast<Component*>(c.state_->tag.owner))
               : nullptr;
}

const Component* ContactTracker::OwnerOf(const Collider& c) {
    if (c.state_->compoundOf) return c.state_->compoundOf;
    return c.state_->tag.owner;
}

void ContactTracker::AfterStep(btCollisionDispatcher& dispatcher, uint64_t step,
                               bool pairsLookedAt) {
    const int n = dispatcher.getNumManifolds();
    // Manifolds are made and changed only when a pair is looked at (released ones leave the
    // list shorter or reordered): the same list means the same points.
    bool same = !pairsLookedAt && !pairsEdited_ && readFrom_.size() == static_cast<size_t>(n);
    for (int i = 0; same && i < n; ++i)
        same = readFrom_[static_cast<size_t>(i)] == dispatcher.getManifoldByIndexInternal(i);
    // Nothing was read again, so `points_` still holds the points each pair's `first` and `count`
    // refer to, and every pair simply stays.
    if (same) {
        if (world_.EventsAllowed())
            for (const Pair& p : pairs_)
                queue_.push_back({Kind::Stay, p.key, p.a, p.b, nullptr, p.first, p.count});
        Dispatch();
        return;
    }
    // Cleared before the dispatch below, so that while events go out it is set only if a listener
    // made a collider leave. Left set, it forces a full read at the next step.
    pairsEdited_ = false;
    readFrom_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        readFrom_[static_cast<size_t>(i)] = dispatcher.getManifoldByIndexInternal(i);
    raw_.clear();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1 || !PairAllowed(*t0, *t1)) continue;
        const bool trigger = t0->trigger || t1->trigger;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // A pair with all its points beyond the offset adds nothing to `raw_`, so if it was
            // touching before, the merge ends it.
            if (p.getDistance() > kContactOffset) continue;
            Collider* c0 = world_.ColliderOf(m->getBody0(), p.m_index0);
            Collider* c1 = world_.ColliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower serial is always `a`, whichever body Bullet lists first: serials 7 and 3
            // give the key (3, 7) in either order, so the pair is recognised from step to step.
            const bool firstLow = c0->Serial() < c1->Serial();
            RawPoint r;
            r.a = firstLow ? c0 : c1;
            r.b = firstLow ? c1 : c0;
            r.key = {r.a->Serial(), r.b->Serial(), trigger};
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            const Vec3 normal = ToVec(p.m_normalWorldOnB);
            r.point.normal = firstLow ? normal : -normal;
            r.point.point =
                (ToVec(p.getPositionWorldOnA()) + ToVec(p.getPositionWorldOnB())) * 0.5f;
            r.point.separation = p.getDistance();
            r.order = static_cast<uint32_t>(raw_.size());
            raw_.push_back(r);
        }
    }
    // Manifold order breaks ties, so a plain sort (no temporary buffer) stays deterministic.
    std::sort(raw_.begin(), raw_.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    });

    // Merge this step's touching pairs (sorted) with last step's (sorted): new ones begin,
    // matched ones stay, the rest end. Events go out in key order.
    const bool notify = world_.EventsAllowed();
    // Queued events refer to these points by index and count, so they must stay unchanged until
    // the dispatch has sent them.
    points_.clear();
    next_.clear();
    size_t old = 0;
    auto endOld = [&](const Pair& p) {
        if (notify) queue_.push_back({Kind::Exit, p.key, p.a, p.b, nullptr, 0, 0});
    };
    // Each round takes one run of equal keys, i up to j. With pairs 1 and 3 from last step and 2
    // and 3 now, key 2 first ends pair 1 and then enters as new; key 3 matches and stays.
    for (size_t i = 0; i < raw_.size();) {
        size_t j = i;
        while (j < raw_.size() && raw_[j].key == raw_[i].key) ++j;
        const Key& key = raw_[i].key;
        while (old < pairs_.size() && pairs_[old].key < key) endOld(pairs_[old++]);
        Pair pair;
        if (old < pairs_.size() && pairs_[old].key == key) {
            // The copy keeps its old `born`, which is what makes the event below a Stay and not an
            // Enter.
            pair = pairs_[old++];
        } else {
            pair.key = key;
            pair.a = raw_[i].a;
            pair.b = raw_[i].b;
            pair.born = step;
        }
        pair.first = static_cast<uint32_t>(points_.size());
        pair.count = static_cast<uint32_t>(j - i);
        for (size_t k = i; k < j; ++k) points_.push_back(raw_[k].point);
        if (notify)
            queue_.push_back({pair.born == step ? Kind::Enter : Kind::Stay, key, pair.a, pair.b,
                              nullptr, pair.first, pair.count});
        next_.push_back(pair);
        i = j;
    }
    while (old < pairs_.size()) endOld(pairs_[old++]);
    // Swapped in before the dispatch, so a listener that disables a collider removes pairs from
    // this step's list.
    pairs_.swap(next_);
    Dispatch();
}

bool ContactTracker::HasPair(const Key& key) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, const Key& k) { return p.key < k; });
    return it != pairs_.end() && it->key == key;
}

// Ends every pair `c` is part of. The Exit names `c` as the side to skip, so only the other party
// hears of it. Erasing keeps the remaining pairs in key order.
void ContactTracker::ColliderLeft(Collider& c, bool notify) {
    const uint64_t serial = c.Serial();
    bool queued = false;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.key.lo != serial && p.key.hi != serial) return false;
        pairsEdited_ = true;
        if (notify) {
            queue_.push_back({Kind::Exit, p.key, p.a, p.b, &c, 0, 0});
            queued = true;
        }
        return true;
    });
    if (queued) Dispatch();
}

void ContactTracker::Dispatch() {
    if (dispatching_) return;  // the running loop picks up what was appended
    dispatching_ = true;
    while (queueHead_ < queue_.size()) {
        // A copy, because a listener may append to the queue during delivery and so move its
        // entries.
        const Event e = queue_[queueHead_++];
        Deliver(e);
    }
    queue_.clear();
    queueHead_ = 0;
    dispatching_ = false;
}

void ContactTracker::Deliver(const Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b || !world_.EventsAllowed()) return;
    // An Enter or Stay whose pair ended earlier in this dispatch is stale (only ColliderLeft
    // ends pairs between reading the manifolds and sending what they hold).
    if (e.kind != Kind::Exit && pairsEdited_ && !HasPair(e.key)) return;
    // Counts events, not calls: one event adds one here however many listeners hear it.
    ++delivered_[static_cast<int>(e.kind)];
    if (e.skip != a) DeliverSide(e, *a, *b, true);
    // The first side's listeners may have destroyed either collider, so both handles are resolved
    // again before the second side is told.
    if (e.skip != b && (b = e.b.Get()) && (a = e.a.Get())) DeliverSide(e, *b, *a, false);
}

// Returns the listeners on the collider's object and on its owner's object, cached in the
// collider's state. The list is rebuilt when either object's component version or the owner itself
// changes; comparing the owner catches a move to another body whose version number happens to be
// equal.
const ContactTracker::Listeners& ContactTracker::CollectListeners(Collider& self) {
    ColliderState& s = *self.state_;
    const Component* owner = OwnerOf(self);
    // An owner on the same object would have its listeners added twice, and each would be called
    // twice per event.
    if (owner && &owner->GetObject() == &self.GetObject()) owner = nullptr;
    const uint32_t version = self.GetObject().ComponentsVersion();
    const uint32_t ownerVersion = owner ? owner->GetObject().ComponentsVersion() : 0;
    if (version == s.listenersVersion && owner == s.listenersOwner &&
        ownerVersion == s.listenersOwnerVersion)
        return s.listeners;
    s.listeners.clear();
    auto add = [&](SceneObject& o) {
        for (auto& comp : o.Components())
            if (auto* l = ComponentCast<ContactListener>(comp.get()))
                s.listeners.emplace_back(comp.get(), l);
    };
    add(self.GetObject());
    if (owner) add(owner->GetObject());
    s.listenersVersion = version;
    s.listenersOwner = owner;
    s.listenersOwnerVersion = ownerVersion;
    return s.listeners;
}

void ContactTracker::DeliverSide(const Event& e, Collider& self, Collider& other, bool selfIsA) {
    // Deliveries never nest (Dispatch is not re-entered), so the list stays put meanwhile; a
    // listener that adds or removes components changes it only for the next delivery.
    const Listeners& listeners = CollectListeners(self);
    if (listeners.empty()) return;
    Collision col;
    // Trigger callbacks take only the other collider, so no Collision is filled in for them.
    if (!e.key.trigger) {
        col.collider = &other;
        col.object = &other.GetObject();
        col.rigidbody = BodyOf(other);
        const Rigidbody* mine = BodyOf(self);
        // A side without a rigid body counts as standing still. With the other at (0, -3, 0) and
        // ours at (0, 1, 0), the relative velocity is (0, -4, 0).
        const Vec3 vo = col.rigidbody ? col.rigidbody->state_->stepStartVelocity : Vec3(0);
        const Vec3 vs = mine ? mine->state_->stepStartVelocity : Vec3(0);
        col.relativeVelocity = vo - vs;
        // Copied so that turning the normals for side b leaves `points_` as stored, pointing from
        // b toward a. An Exit has a count of 0 and gets an empty span.
        scratch_.assign(points_.begin() + e.first, points_.begin() + e.first + e.count);
        if (!selfIsA)
            for (ContactPoint& p : scratch_) p.normal = -p.normal;
        col.contacts = scratch_;
    }
    for (size_t i = 0; i < listeners.size(); ++i) {
        const auto& [handle, listener] = listeners[i];
        Component* comp = handle.Get();
        // Checked before each call, since a listener called earlier in this loop may have disabled
        // or destroyed this one.
        if (!comp || !comp->IsActiveAndEnabled() || comp->IsDestroyPending() ||
            comp->GetObject().IsDestroyPending())
            continue;
        if (e.key.trigger) {
            switch (e.kind) {
                case Kind::Enter:
                    listener->OnTriggerEnter(other);
                    break;
                case Kind::Stay:
                    listener->OnTriggerStay(other);
                    break;
                case Kind::Exit:
                    listener->OnTriggerExit(other);
                    break;
            }
        } else {
            switch (e.kind) {
                case Kind::Enter:
                    listener->OnCollisionEnter(col);
                    break;
                case Kind::Stay:
                    listener->OnCollisionStay(col);
                    break;
                case Kind::Exit:
                    listener->OnCollisionExit(col);
                    break;
            }
        }
    }
}

}  // namespace engine
