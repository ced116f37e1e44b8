/*
 * Turns the player's gems into progress on a bridge shown in stages. Awake sets the whole cost as
 * owed, Construct lowers that by what the wallet can give, and RestoreProgress lowers it by a
 * saved amount without touching the wallet. Both then go through ShowStage, and Profile reports
 * from the same remainCost.
 */
#include "game/bridges/BridgeBoard.h"

#include <algorithm>

#include "engine/data/RegisterComponent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/IdleEngine.h"

namespace game {

FM_REGISTER_COMPONENT(BridgeBoard);

FacilityProfile BridgeBoard::Profile() const {
    FacilityProfile p =
        StepwiseProfile(FacilityProfile::Role::Bridge, cost - remainCost, cost, nullptr);
    p.label = FacilityProfile::Label::None;  // no label of its own: the pill tells its progress
    p.done = remainCost <= 0;
    p.answering = enableConstruct;
    p.caption = p.done ? "" : "Bridge";
    p.save.byInstance = true;
    p.save.progress = cost - remainCost;
    p.save.most = MostSaved();
    return p;
}

namespace {
// How far below the gate's box its block on the navigation mesh reaches.
constexpr float kGateFooting = 0.5f;

void Show(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* g = o.Get()) g->SetActive(on);
}
}  // namespace

void BridgeBoard::Awake() {
    Facility::Awake();
    // A restore must come after this, or the assignment would wipe out what it put back.
    remainCost = cost;
    GateBlocksMesh();
}

void BridgeBoard::GateBlocksMesh() {
    engine::SceneObject* gate = gateBack.Get();
    if (!gate || gate->GetComponent<engine::NavMeshSource>()) return;
    const engine::BoxCollider* box = gate->GetComponent<engine::BoxCollider>();
    if (!box || box->isTrigger) return;
    engine::NavMeshSource* block = gate->AddComponent<engine::NavMeshSource>();
    block->shape = engine::NavMeshSource::Shape::Box;
    block->walkable = false;
    // Down into the ground as well, so nothing walkable shows under its lower edge.
    block->center = box->center.Get() - engine::Vec3(0, kGateFooting / 2, 0);
    // The centre drops by half of what the height gains, so the top edge stays: a box from 0 to 2
    // now spans -0.5 to 2.
    block->size = box->size.Get() + engine::Vec3(0, kGateFooting, 0);
}

void BridgeBoard::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    paid = std::clamp(paid, 0, MostSaved());
    if (paid <= 0) return;  // unpaid: the scene's own stage stays
    remainCost = cost - paid;
    ShowStage(remainCost, false);
}

void BridgeBoard::Construct() {
    if (remainCost <= 0) return;
    IdleEngine* manager = Id();
    if (!manager) return;
    const int* gems = manager->resources.Find(Resource::Type::Gem);
    // With 30 gems and 50 owed the bite is 30; a missing wallet entry counts as 0 and pays
    // nothing.
    const int a = std::min(gems ? *gems : 0, remainCost);
    if (a <= 0) return;
    remainCost -= a;
    manager->Consume(Resource::Type::Gem, a);
    StartSpend(a);
    ShowBoard(remainCost);
}

void BridgeBoard::DeactivateBoards() {
    Show(boardComplete, false);
    Show(boardHigh, false);
    Show(boardLow, false);
}

void BridgeBoard::ShowBoard(int r) {
    ShowStage(r, true);
}

void BridgeBoard::ShowStage(int r, bool puff) {
    if (r <= 0) {
        Show(gateBack, false);
        DeactivateBoards();
        if (puff) Show(smoke, true);
        Show(boardComplete, true);
        return;
    }
    DeactivateBoards();
    // At a cost of 100, 50 owed still gives the low board and 49 the high one; a zero cost takes
    // ratio 1 instead of dividing by zero.
    const double ratio = cost != 0 ? static_cast<double>(r) / cost : 1.0;
    Show(ratio < 0.5 ? boardHigh : boardLow, true);
}

}  // namespace game
