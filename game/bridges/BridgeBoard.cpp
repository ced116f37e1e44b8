/*
 * Takes gems from the wallet whenever Construct runs and shows the unpaid remainder as one of
 * three stages. Progress lives in remainCost: Awake sets it to the full cost, Construct lowers it,
 * and the profile and screen info are derived from it.
 */
#include "game/bridges/BridgeBoard.h"

#include <algorithm>

#include "engine/data/RegisterComponent.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityInfo.h"

namespace game {

FM_REGISTER_COMPONENT(BridgeBoard);

FacilityProfile BridgeBoard::Profile() const {
    FacilityProfile p = StepwiseProfile(FacilityProfile::Role::Bridge, cost - remainCost, cost);
    // An unpriced bridge must not count as built: with cost 0, the second test alone would hold.
    p.built = cost > 0 && p.paid >= cost;
    p.answering = enableConstruct;
    return p;
}

FacilityInfo BridgeBoard::ScreenInfo() const {
    FacilityInfo i = FacilityInfo::Start(*this);
    i.kind = FacilityInfo::Kind::BoardBridge;
    i.paid = cost - RemainCost();
    i.total = cost;
    i.done = RemainCost() <= 0;
    i.engaged = enableConstruct;
    return i;
}

namespace {
void Show(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* g = o.Get()) g->SetActive(on);
}
}  // namespace

void BridgeBoard::Awake() {
    Facility::Awake();
    remainCost = cost;
}

void BridgeBoard::Construct() {
    if (remainCost <= 0) return;
    IdleEngine* manager = Id();
    if (!manager) return;
    const int* gems = manager->resources.Find(Resource::Type::Gem);
    // With 30 gems against 50 unpaid, the bite is 30 and leaves 20.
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
    if (r <= 0) {
        Show(gateBack, false);
        DeactivateBoards();
        Show(smoke, true);
        Show(boardComplete, true);
        return;
    }
    DeactivateBoards();
    // The cast avoids integer division. For cost 100, 50 left gives 0.5 and the low board, 49 the
    // high one.
    const double ratio = cost != 0 ? static_cast<double>(r) / cost : 1.0;
    Show(ratio < 0.5 ? boardHigh : boardLow, true);
}

}  // namespace game
