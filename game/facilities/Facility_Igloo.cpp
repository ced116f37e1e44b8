/*
 * Takes gems in steps until the price is met, then shows and hides an upgrade panel as the player
 * comes and goes. Construct and RestoreProgress both end in UpdateConstruction, which refreshes
 * the label and, at full price, sets Completed. The tap methods do nothing before that status, and
 * they rely on the handles Awake looked up.
 */
#include "game/facilities/Facility_Igloo.h"

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/Canvas.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityArea.h"
#include "game/persistence/saveData.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_Igloo);

FacilityProfile Facility_Igloo::Profile() const {
    FacilityProfile p = StepwiseProfile(FacilityProfile::Role::Shop, paidCost, cost, constructText);
    if (p.done) {
        const engine::Canvas* panel = UpgradeCanvas();
        p.answering = panel && panel->GetObject().ActiveInHierarchy();
    }
    p.caption = p.done ? "Upgrades" : "Igloo";
    p.save = {&saveData::iglooPaidCost, false, paidCost, cost, "the igloo's payment"};
    return p;
}

void Facility_Igloo::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    paidCost = paid;
    UpdateConstruction(true);
}

void Facility_Igloo::Awake() {
    Facility::Awake();
    upgradeCanvas = GetObject().GetComponentInChildren<engine::Canvas>(true);
    upgrades = GetScene().FindObjectOfType<Upgrades>(true);
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

void Facility_Igloo::Start() {
    // This would overwrite a Completed set by RestoreProgress, so a restore has to come after
    // Start.
    SetStatus(initStatus, true, true, false);
    ShowLabel();
}

void Facility_Igloo::ShowLabel() {
    if (engine::Text* t = constructText.Get()) t->text = StepLabel(paidCost, cost);
}

void Facility_Igloo::TapOperate() {
    if (status != Status::Completed) return;
    if (engine::Canvas* c = upgradeCanvas.Get()) c->GetObject().SetActive(true);
    // Refreshed at each opening, so the panel doesn't show costs from an earlier visit.
    if (Upgrades* u = upgrades.Get()) u->UpdateTextCosts();
}

void Facility_Igloo::TapStopOperate() {
    if (status != Status::Completed) return;
    if (engine::Canvas* c = upgradeCanvas.Get()) c->GetObject().SetActive(false);
}

void Facility_Igloo::Construct() {
    if (paidCost >= cost) return;
    // The third argument caps the step at what is still owed: with cost 100, 90 paid and stepCost
    // 25, at most 10 gems go in, so paidCost doesn't pass cost.
    const int a = PayStep(Resource::Type::Gem, stepCost, cost - paidCost, paidCost);
    if (a <= 0) return;
    StartSpend(a);
    UpdateConstruction(false);
}

void Facility_Igloo::UpdateConstruction(bool immediate) {
    ShowLabel();
    if (paidCost < cost) return;
    if (!immediate) {
        if (engine::SceneObject* s = smoke.Get()) s->SetActive(true);
        Utils::HapticImpact(2);
        FacilityArea::PlaySound(ah.Get(), AudioHolder::SFX::puff);
    }
    // Needed on both paths, since TapOperate opens the panel only once the status is Completed.
    SetStatus(Status::Completed, immediate, false, false);
    SwitchCircle();
}

void Facility_Igloo::SwitchCircle() {
    FacilityArea::SwitchCircle(interactCircle.Get());
}

}  // namespace game
