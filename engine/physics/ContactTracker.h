// ContactTracker: the contact pairs of a physics world between steps, and the delivery of
// enter / stay / exit events to the listeners of both sides (rules in PhysicsWorld.h).
// Steady state allocates nothing: every list keeps its capacity from step to step.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace engine {

class Collider;
class Component;
class ContactListener;
class PhysicsWorld;
class Rigidbody;

class ContactTracker {
  public:
    explicit ContactTracker(PhysicsWorld& world) : world_(world) {}

    /// Reads the step's manifolds, updates the pairs and sends this step's events. When the
    /// step looked at no pair (`pairsLookedAt` false) and holds the manifolds of the last, every
    /// pair stays as it was, with its points: they are sent Stay without reading Bullet again.
    void AfterStep(btCollisionDispatcher& dispatcher, uint64_t step, bool pairsLookedAt = true);
    /// `c` leaves the world: its pairs end now, and the other sides get Exit when `notify`.
    void ColliderLeft(Collider& c, bool notify);
    /// Contact pairs alive after the last step.
    size_t PairCount() const { return pairs_.size(); }
    /// Events delivered so far of a kind: 0 enter, 1 stay, 2 exit (to any side, heard or not).
    uint64_t Delivered(int kind) const { return delivered_[kind]; }

  private:
    enum class Kind { Enter, Stay, Exit };
    struct Key {
        uint64_t lo, hi;  // collider serials, lo < hi
        bool trigger;
        auto operator<=>(const Key&) const = default;
    };
    struct Pair {
        Key key;
        Handle<Collider> a, b;          // a has the lower serial
        uint64_t born = 0;              // step it began in
        uint32_t first = 0, count = 0;  // this step's points in points_
    };
    struct RawPoint {
        Key key;
        Collider* a;
        Collider* b;
        ContactPoint point;  // normal points from b toward a
        uint32_t order;      // position in the step's manifold walk
    };
    struct Event {
        Kind kind;
        Key key;
        Handle<Collider> a, b;
        const Collider* skip = nullptr;  // the side that left: it hears nothing
        uint32_t first = 0, count = 0;   // range in points_
    };

    bool HasPair(const Key& key) const;
    void Dispatch();
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, Collider& self, Collider& other, bool selfIsA);
    using Listeners = std::vector<std::pair<Handle<Component>, ContactListener*>>;
    /// The listeners on the collider's object and its owner's, kept with the collider.
    const Listeners& CollectListeners(Collider& self);
    /// The rigid body the collider moves with, or null.
    static Rigidbody* BodyOf(const Collider& c);
    /// The body or controller the collider moves with, or null.
    static const Component* OwnerOf(const Collider& c);

    PhysicsWorld& world_;
    std::vector<Pair> pairs_;  // sorted by key
    std::vector<Pair> next_;   // the next step's list while it is built (keeps its capacity)
    std::vector<RawPoint> raw_;
    std::vector<ContactPoint> points_;  // this step's points, grouped by pair
    std::vector<Event> queue_;
    size_t queueHead_ = 0;
    bool dispatching_ = false;
    std::vector<ContactPoint> scratch_;
    uint64_t delivered_[3] = {0, 0, 0};
    // The manifolds the pairs were last read from, and whether pairs_ changed since.
    std::vector<const void*> readFrom_;
    bool pairsEdited_ = true;
};

}  // namespace engine
