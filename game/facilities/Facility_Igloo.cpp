/*
 * Takes gems in steps until the price is met, then switches from building to opening and closing
 * the upgrade panel. Payments in play and restored saves both go through UpdateConstruction, which
 * refreshes the label and decides on completion. Its flag separates the two: only a payment in
 * play brings smoke, haptics and sound.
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
    FacilityProfile p = StepwiseProfile(FacilityProfile::Role::Shop, paidCost, cost);
    if (p.built) {
        // Being built is not enough: the shop answers only while its panel is actually visible.
        const engine::Canvas* panel = UpgradeCanvas();
        p.answering = panel && panel->GetObject().ActiveInHierarchy();
    }
    return p;
}

SaveSlot Facility_Igloo::ProgressSlot() const {
    return {&saveData::iglooPaidCost, false};
}

void Facility_Igloo::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    paidCost = paid;
    UpdateConstruction(true);
}

void Facility_Igloo::Awake() {
    Facility::Awake();
    // Passing true includes inactive children, so a panel that starts hidden is still found.
    upgradeCanvas = GetObject().GetComponentInChildren<engine::Canvas>(true);
    upgrades = GetScene().FindObjectOfType<Upgrades>(true);
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

void Facility_Igloo::Start() {
    SetStatus(initStatus, true, true, false);
    if (engine::Text* t = constructText.Get()) t->text = LabelText();
}

std::string Facility_Igloo::LabelText() const {
    return StepLabel(paidCost, cost);
}

void Facility_Igloo::TapOperate() {
    // While the shop is unfinished, entering the area must not open the panel.
    if (status != Status::Completed) return;
    if (engine::Canvas* c = upgradeCanvas.Get()) c->GetObject().SetActive(true);
    if (Upgrades* u = upgrades.Get()) u->UpdateTextCosts();
}

void Facility_Igloo::TapStopOperate() {
    if (status != Status::Completed) return;
    if (engine::Canvas* c = upgradeCanvas.Get()) c->GetObject().SetActive(false);
}

void Facility_Igloo::Construct() {
    // Stops payments once the price is met, so completion and its effects do not run again.
    if (paidCost >= cost) return;
    // The remaining price is passed along with the step: with cost 50, stepCost 20 and 40 paid, 10
    // is left to pay.
    const int a = PayStep(Resource::Type::Gem, stepCost, cost - paidCost, paidCost);
    if (a <= 0) return;
    StartSpend(a);
    UpdateConstruction(false);
}

void Facility_Igloo::UpdateConstruction(bool immediate) {
    if (engine::Text* t = constructText.Get()) t->text = LabelText();
    // A partial payment changes only the label.
    if (paidCost < cost) return;
    if (!immediate) {
        if (engine::SceneObject* s = smoke.Get()) s->SetActive(true);
        Utils::HapticImpact(2);
        FacilityArea::PlaySound(ah.Get(), AudioHolder::SFX::puff);
    }
    SetStatus(Status::Completed, immediate, false, false);
    SwitchCircle();
}

void Facility_Igloo::SwitchCircle() {
    FacilityArea::SwitchCircle(interactCircle.Get());
}

}  // namespace game
