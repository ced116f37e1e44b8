#include "game/player/FollowTrace.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "game/player/Cart.h"

namespace game {

FM_REGISTER_COMPONENT(FollowTrace);

namespace {
// A chain longer than this is taken for a loop of follower links (a bug, not a long train).
constexpr int kMaxChain = 1 << 20;
}  // namespace

void FollowTrace::Awake() {
    cart = GetComponent<Cart>();
    Init();
}

void FollowTrace::Init() {
    if (behindSteps < 1) {
        engine::Log::Error("FollowTrace on \"" + GetObject().Path() + "\": behindSteps " +
                           std::to_string(behindSteps) + " is below 1; using 1");
        behindSteps = 1;
    }
    const engine::Transform& t = GetTransform();
    traces.assign(static_cast<size_t>(behindSteps), Pose{t.Position(), t.EulerAngles()});
    head = 0;
}

void FollowTrace::Step(const engine::Transform& leader) {
    if (traces.empty()) Init();  // never stepped before its creation step (built in code)
    Pose& slot = traces[head];
    engine::Transform& self = GetTransform();
    self.SetPosition(slot.position);
    self.SetEulerAngles(slot.euler);
    slot.position = leader.Position();
    slot.euler = leader.EulerAngles();
    head = head + 1 == traces.size() ? 0 : head + 1;
    if (Cart* c = cart.Get()) c->Roll();
}

void FollowTrace::UpdateTrace(const engine::Transform& leader) {
    // Walked as a loop rather than by recursion, so a train of any length fits the stack.
    const engine::Transform* ahead = &leader;
    FollowTrace* cur = this;
    for (int n = 0; cur; ++n) {
        if (n == kMaxChain) {
            engine::Log::Error("FollowTrace: the follower chain from \"" + GetObject().Path() +
                               "\" loops back on itself; stopped");
            return;
        }
        cur->Step(*ahead);
        ahead = &cur->GetTransform();
        cur = cur->follower.Get();
    }
}

}  // namespace game
