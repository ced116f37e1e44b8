/*
 * Raises a bridge brick by brick as gems are paid and moves its front along with the finished
 * rows. Awake puts the bricks in build order in a queue; Construct takes a payment and starts
 * UpdateConstructionCoroutine, which moves that many bricks from `bricks` to `built`, then calls
 * PlaceFront and tests for completion. RestoreProgress runs the same sequence from a saved amount,
 * without the waits. Both paths rely on paidCost being up to date before the sequence starts,
 * since its label and its completion test read it.
 */
#include "game/bridges/BridgeBrick.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/tween/Tween.h"
#include "game/bridges/Brick.h"
#include "game/core/IdleEngine.h"
#include "game/support/CoTask.h"

namespace game {

FM_REGISTER_COMPONENT(BridgeBrick);

FacilityProfile BridgeBrick::Profile() const {
    FacilityProfile p = StepwiseProfile(FacilityProfile::Role::Bridge, paidCost, cost, costTxt);
    // The status may go back to initStatus when a load completed the bridge before its first
    // frame: what was paid counts too.
    p.done = paidCost >= cost || status != Status::Constructing;
    p.caption = p.done ? "" : "Bridge";
    p.sign.hidesWithHolder = true;  // the bridge hides its label's holder once finished
    p.save.byInstance = true;
    p.save.progress = paidCost;
    p.save.most = cost;
    return p;
}

void BridgeBrick::RestoreProgress(int paid, IdleEngine& manager) {
    paidCost = paid;
    manager.StartCoroutine(UpdateConstructionCoroutine(paid, true));
}

void BridgeBrick::Awake() {
    Facility::Awake();
    engine::Transform* b = bridge.Get();
    // Resolved before the first comparison with paidCost: 24 bricks make the cost 24, and a
    // missing bridge makes it 0.
    if (cost == -1) cost = b ? b->ChildCount() : 0;
    cam = engine::Camera::Main(GetScene());
    SortBridge();
}

void BridgeBrick::Validate(std::vector<std::string>& errors) const {
    const engine::Transform* b = bridge.Get();
    if (!b) {
        errors.push_back("bridge is not set (its children are the bricks)");
        return;
    }
    for (const engine::Transform* child : b->Children())
        if (!child->GetObject().GetComponent<Brick>())
            errors.push_back("brick \"" + child->GetObject().name + "\" under bridge \"" +
                             b->GetObject().name + "\" has no Brick component");
    if (cost < -1)
        errors.push_back("cost must be -1 (one gem per brick) or more, got " +
                         std::to_string(cost));
}

void BridgeBrick::SortBridge() {
    engine::Transform* b = bridge.Get();
    if (!b) return;
    // Works on a copy of the child list, because the reparenting below changes the list itself.
    std::vector<engine::Transform*> order(b->Children().begin(), b->Children().end());
    // Stable, so bricks at the same z keep their scene order and a row is built in the same
    // sequence on every load.
    std::stable_sort(order.begin(), order.end(),
                     [](const engine::Transform* x, const engine::Transform* y) {
                         return x->LocalPosition().z < y->LocalPosition().z;
                     });
    // All bricks leave before the first returns, so the child order ends up equal to the build
    // order; world placement is kept throughout.
    for (engine::Transform* t : order) t->SetParent(nullptr, true);
    for (engine::Transform* t : order) t->SetParent(b, true);
    bricks.assign(order.begin(), order.end());
}

void BridgeBrick::Start() {
    SetStatus(initStatus, true, true, false);
    ShowLabel();
}

void BridgeBrick::ShowLabel() {
    if (engine::Text* t = costTxt.Get()) t->text = StepLabel(paidCost, cost);
}

void BridgeBrick::Update() {
    if (engine::Text* t = costTxt.Get())
        if (engine::Transform* holder = t->GetTransform().Parent())
            if (engine::Camera* c = cam.Get()) holder->SetRotation(c->GetTransform().Rotation());
    Facility::Update();
}

void BridgeBrick::SetStatus(Status s, bool, bool, bool) {
    status = s;
}

void BridgeBrick::Construct() {
    if (paidCost >= cost) return;
    const int a = PayStep(Resource::Type::Gem, stepCost, cost - paidCost, paidCost);
    if (a <= 0) return;
    // The amount taken also sets the number of bricks, so 3 gems raise up to 3 bricks.
    StartSpend(a);
    StartCoroutine(UpdateConstructionCoroutine(a, false));
}

float BridgeBrick::BridgeZ(const engine::Transform& brick) const {
    const engine::Transform* b = bridge.Get();
    const Brick* data = brick.GetObject().GetComponent<Brick>();
    // The built place is used because a waiting or rising brick stands away from it, and on a
    // tilted bridge that offset would shift its z and blur the rows.
    const engine::Vec3 place = data ? data->BuiltPosition() : brick.Position();
    return b ? b->InverseTransformPoint(place).z : place.z;
}

engine::Routine BridgeBrick::UpdateConstructionCoroutine(int n, bool immediate) {
    ShowLabel();
    for (int i = 0; i < n && !bricks.empty(); ++i) {
        engine::Handle<engine::Transform> t = bricks.front();
        // Taken off the queue before any wait, so a sequence started by a later tick goes on with
        // the next brick instead of raising this one twice.
        bricks.pop_front();
        engine::Transform* brick = t.Get();
        if (!brick) continue;  // a brick destroyed meanwhile costs nothing to build
        Brick* data = brick->GetObject().GetComponent<Brick>();
        if (data) {
            CoTask task(data->BuildCoroutine(tBuild), true);
            // Play polls in 0.1 s steps, which spaces the bricks out; an immediate run never
            // yields here and handles all its bricks in one go.
            if (!immediate)
                while (task.Running()) co_yield engine::Wait::Seconds(0.1f);
        }
        built.push_back(t);
    }
    if (built.empty()) co_return;
    PlaceFront(!immediate);
    // Either limit ends the bridge: with a cost of 30 and 20 bricks, it completes once the queue
    // is empty, and Profile then reports it done through the status.
    if (paidCost >= cost || bricks.empty()) {
        if (engine::SceneObject* marker = back.Get()) marker->SetActive(false);
        if (engine::Text* label = costTxt.Get())
            if (engine::Transform* holder = label->GetTransform().Parent())
                holder->GetObject().SetActive(false);
        SetStatus(Status::Completed, false, false, false);
    }
}

void BridgeBrick::PlaceFront(bool glide) {
    // Built bricks that were destroyed since are skipped: the front is among those still there.
    std::vector<engine::Transform*> done;
    done.reserve(built.size());
    for (auto& h : built)
        if (engine::Transform* t = h.Get()) done.push_back(t);
    if (done.empty()) return;
    size_t f = done.size() - 1;
    engine::Transform* next = nullptr;
    for (auto& h : bricks)
        if ((next = h.Get())) break;
    // The last built row is complete when no brick waits or the next one lies beyond the
    // tolerance; otherwise that brick belongs to the same row.
    const bool rowClosed = !next || BridgeZ(*next) - BridgeZ(*done.back()) > tolerance;
    if (!rowClosed) {
        f = 0;
        // Walks back to the last gap and stops on the brick before it. With tolerance 0.5, built z
        // 0, 0, 1, 1 and the next brick at 1, f becomes 1, the end of the row at 0. Without a gap
        // f stays 0, the first brick.
        for (size_t j = done.size() - 1; j-- > 0;)
            if (BridgeZ(*done[j + 1]) - BridgeZ(*done[j]) > tolerance) {
                f = j;
                break;
            }
    }
    const Brick* data = done[f]->GetObject().GetComponent<Brick>();
    const engine::Vec3 place = data ? data->BuiltPosition() : done[f]->Position();
    // Used below as a local z, so it fits objects parented directly to this one.
    const float zf = GetTransform().InverseTransformPoint(place).z;
    // In play the front glides to the new row, so a player sees the pad move on and follows it;
    // a load puts it there at once. A glide still under way gives way to the newest.
    auto moveZ = [glide](engine::Transform* t, float z) {
        if (!t) return;
        engine::Tween::Kill(*t);
        engine::Vec3 p = t->LocalPosition();
        p.z = z;
        if (glide)
            engine::Tween::LocalMove(*t, p, kGlideSeconds);
        else
            t->SetLocalPosition(p);
    };
    // The circle stops 2 units short of the front: with zf at 10 it goes to 8, the marker and the
    // label to 10.
    moveZ(interactCircle ? &interactCircle->GetTransform() : nullptr, zf - 2);
    moveZ(back ? &back->GetTransform() : nullptr, zf);
    engine::Text* label = costTxt.Get();
    moveZ(label ? label->GetTransform().Parent() : nullptr, zf);
}

}  // namespace game
