/*
 * Moves coins into the camp step by step and opens a portal once the price is met. Operate starts
 * CollectCoroutine, which pays one step and calls UpdateCollect; RestoreProgress enters at
 * UpdateCollect too, so a loaded game opens the portal the same way. The animation methods stand
 * apart from the payment and share only the list of flag names.
 */
#include "game/facilities/Facility_TentCamp.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityArea.h"
#include "game/persistence/saveData.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_TentCamp);

FacilityProfile Facility_TentCamp::Profile() const {
    FacilityProfile p =
        StepwiseProfile(FacilityProfile::Role::Portal, paidCost, coinCost, coinText);
    p.takes = Resource::Type::Coin;
    // Replaces the value from StepwiseProfile: done here means that the portal has opened.
    p.done = portalOpen;
    p.caption = p.done ? "" : "Camp";  // the open portal speaks for itself
    // The last step can start one coin short: with coinCost 100 and stepCost 10, 99 + 10 = 109,
    // which is 100 + 10 - 1. The max keeps a stepCost of 0 from lowering the bound to 99.
    p.save = {&saveData::tentPaidCost, false, paidCost, coinCost + std::max(stepCost - 1, 0),
              "the tent camp's payment"};
    return p;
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
    ShowLabel();
}

void Facility_TentCamp::ShowLabel() {
    if (engine::Text* t = coinText.Get()) t->text = StepLabel(paidCost, coinCost);
}

void Facility_TentCamp::Operate() {
    StartCoroutine(CollectCoroutine());
}

engine::Routine Facility_TentCamp::CollectCoroutine() {
    // The payment happens in the sequence's first step, at once.
    if (paidCost >= coinCost) co_return;
    // The camp takes whole steps: a last step may pay beyond the price.
    if (PayStep(Resource::Type::Coin, stepCost, std::numeric_limits<int>::max(), paidCost) <= 0)
        co_return;
    UpdateCollect();
}

void Facility_TentCamp::UpdateCollect() {
    ShowLabel();
    // Paying past the price counts as well: 105 of 100 opens the portal.
    if (paidCost < coinCost) return;
    SwitchCircle();
    portalOpen = true;
    if (engine::SceneObject* p = portal.Get()) {
        // Shrunk before it is shown, so it never appears at its former size; the tween then grows
        // it to 1.5.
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
    // Searched again on each call, so an animator that replaced the one found in Awake is still
    // reached.
    animator = GetObject().GetComponentInChildren<engine::Animator>();
    if (engine::Animator* a = animator.Get())
        a->SetBool(animations[static_cast<size_t>(
                       engine::Random::Range(0, static_cast<int>(animations.size())))],
                   true);
}

void Facility_TentCamp::ResetAnimation() {
    animator = GetObject().GetComponentInChildren<engine::Animator>();
    // SetAnimation doesn't record which flag it raised, and several may be on, so the whole list
    // is cleared.
    if (engine::Animator* a = animator.Get())
        for (const std::string& name : animations) a->SetBool(name, false);
}

}  // namespace game
