/*
 * Takes coins one step at a time and opens a portal once the price is met. Operate starts
 * CollectCoroutine, and a successful payment goes on to UpdateCollect, which refreshes the label
 * and decides whether to open. RestoreProgress enters at the same point with the saved amount, so
 * a loaded camp and a freshly paid one open alike. The label, the screen info and the opening test
 * all read paidCost.
 */
#include "game/facilities/Facility_TentCamp.h"

#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityArea.h"
#include "game/facilities/FacilityInfo.h"
#include "game/persistence/saveData.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_TentCamp);

FacilityProfile Facility_TentCamp::Profile() const {
    return StepwiseProfile(FacilityProfile::Role::Portal, paidCost, coinCost);
}

FacilityInfo Facility_TentCamp::ScreenInfo() const {
    FacilityInfo i = FacilityInfo::Start(*this);
    i.kind = FacilityInfo::Kind::TentCamp;
    i.takes = Resource::Type::Coin;
    i.paid = paidCost;
    i.total = coinCost;
    i.done = portalOpen;
    return i;
}

SaveSlot Facility_TentCamp::ProgressSlot() const {
    return {&saveData::tentPaidCost, false};
}

void Facility_TentCamp::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    paidCost = paid;
    UpdateCollect();
}

void Facility_TentCamp::Awake() {
    Facility::Awake();
    ah = GetScene().FindObjectOfType<AudioHolder>();
    animator = GetObject().GetComponentInChildren<engine::Animator>();
}

void Facility_TentCamp::Start() {
    SetStatus(initStatus, true, true, false);
    if (engine::Text* t = coinText.Get()) t->text = LabelText();
}

std::string Facility_TentCamp::LabelText() const {
    return StepLabel(paidCost, coinCost);
}

void Facility_TentCamp::Operate() {
    StartCoroutine(CollectCoroutine());
}

// With a price of 100 and full steps of 30, payments reach 30, 60, 90 and then 120; the next tick
// stops at the first check, so payments open the portal only once. A PayStep result of zero or
// less leaves label and portal untouched.
engine::Routine Facility_TentCamp::CollectCoroutine() {
    // The payment happens in the sequence's first step, at once.
    if (paidCost >= coinCost) co_return;
    // The camp takes whole steps: a last step may pay beyond the price.
    if (PayStep(Resource::Type::Coin, stepCost, std::numeric_limits<int>::max(), paidCost) <= 0)
        co_return;
    UpdateCollect();
}

void Facility_TentCamp::UpdateCollect() {
    if (engine::Text* t = coinText.Get()) t->text = LabelText();
    if (paidCost < coinCost) return;
    SwitchCircle();
    portalOpen = true;
    if (engine::SceneObject* p = portal.Get()) {
        // Shrunk before it is activated, so the portal never shows at its scene size before
        // growing to 1.5.
        p->GetTransform().SetLocalScale(engine::Vec3(0.1f));
        p->SetActive(true);
        FacilityArea::PlaySound(ah.Get(), AudioHolder::SFX::portal);
        engine::Tween::Scale(p->GetTransform(), engine::Vec3(1.5f), 2.0f);
    } else {
        FacilityArea::PlaySound(ah.Get(), AudioHolder::SFX::portal);
    }
}

void Facility_TentCamp::SwitchCircle() {
    FacilityArea::SwitchCircle(interactCircle.Get());
}

void Facility_TentCamp::SetAnimation() {
    // Looked up again on each call, replacing the handle from Awake, so the flag goes to the
    // animator the object has now.
    animator = GetObject().GetComponentInChildren<engine::Animator>();
    if (engine::Animator* a = animator.Get())
        a->SetBool(animations[static_cast<size_t>(
                       engine::Random::Range(0, static_cast<int>(animations.size())))],
                   true);
}

void Facility_TentCamp::ResetAnimation() {
    animator = GetObject().GetComponentInChildren<engine::Animator>();
    if (engine::Animator* a = animator.Get())
        for (const std::string& name : animations) a->SetBool(name, false);
}

}  // namespace game
