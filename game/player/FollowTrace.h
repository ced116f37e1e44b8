// FollowTrace: makes an object replay the poses of the object ahead of it in a chain, a fixed
// number of movement steps later (carts behind the player, stacked resources). The poses wait
// in a fixed-length ring: every trace step takes the oldest pose out, applies it and puts the
// leader's current pose in, so a step costs the same whatever the ring's length and allocates
// nothing. One step at the head of the chain travels down the whole chain in that call.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace game {

class Cart;

class FollowTrace : public engine::Component {
  public:
    /// A recorded pose: world position and Euler angles in degrees (each in [0, 360)).
    struct Pose {
        engine::Vec3 position{0};
        engine::Vec3 euler{0};
    };

    /// Recorded poses between a leader and this follower; at least 1 (refused by the loader).
    int behindSteps = 30;
    /// The next trace in the chain, or none.
    engine::Handle<FollowTrace> follower;

    /// Finds the Cart on this object (none on stacked resources), then Init.
    void Awake() override;

    /// Fills the ring with behindSteps copies of the object's current pose.
    void Init();
    /// The trace step: applies the oldest pose, records `leader`'s pose, then steps the
    /// follower (with this object as its leader) and rolls the cart's wheels; down the chain.
    void UpdateTrace(const engine::Transform& leader);

    /// Poses in the ring (behindSteps after Init).
    int TraceCount() const { return static_cast<int>(traces.size()); }
    /// The pose the next step applies.
    const Pose& Oldest() const { return traces[head]; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("behindSteps", &FollowTrace::behindSteps);
        engine::FieldInRange(b, &FollowTrace::behindSteps, 1, 1000);
        b.Field("follower", &FollowTrace::follower);
    }

  private:
    // One link: the oldest pose onto this object, the leader's pose into the ring.
    void Step(const engine::Transform& leader);

    std::vector<Pose> traces;  // ring; `head` is the oldest entry
    size_t head = 0;
    engine::Handle<Cart> cart;
};

}  // namespace game
