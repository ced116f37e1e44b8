// Facility_TentCamp: the level's way out. A completed facility whose operation tick moves up to
// `stepCost` coins from the wallet into the camp; once `coinCost` is paid the portal appears,
// grows and plays its sound, and the interaction area is restyled. `paidCost` is saved; on load
// UpdateCollect() opens the portal again. Its characters' celebrations are editor-bound.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"

namespace game {

class Facility_TentCamp : public Facility {
  public:
    int coinCost = 0;
    int stepCost = 0;
    int paidCost = 0;
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::SceneObject> portal;
    bool portalOpen = false;

    /// Base creation step, then the sound holder and the characters' animation controller.
    void Awake() override;
    /// Forced initStatus, then the label.
    void Start() override;
    /// Shows "paid/total" and opens the portal when the price is reached.
    void UpdateCollect();
    /// Turns on one celebration, chosen at random; earlier ones stay on.
    void SetAnimation();
    /// Turns every celebration off.
    void ResetAnimation();

    /// The way out: coins paid step by step by its operation ticks ("paid/total" on its label,
    /// the pill "Camp" until the portal opens). What was paid is saved in the record's own
    /// tentPaidCost; a last step may take up to stepCost - 1 coins more than the price
    /// (105/100), so a save may give back that much.
    FacilityProfile Profile() const override;
    /// paidCost, then UpdateCollect().
    void RestoreProgress(int paid, IdleEngine& manager) override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("coinCost", &Facility_TentCamp::coinCost);
        engine::FieldAtLeast(b, &Facility_TentCamp::coinCost, 0);
        b.Field("stepCost", &Facility_TentCamp::stepCost);
        engine::FieldAtLeast(b, &Facility_TentCamp::stepCost, 0);
        b.Field("paidCost", &Facility_TentCamp::paidCost);
        engine::FieldAtLeast(b, &Facility_TentCamp::paidCost, 0);
        b.Field("coinText", &Facility_TentCamp::coinText);
        b.Field("portal", &Facility_TentCamp::portal);
        b.Field("portalOpen", &Facility_TentCamp::portalOpen);
        b.Method("SetAnimation", &Facility_TentCamp::SetAnimation);
        b.Method("ResetAnimation", &Facility_TentCamp::ResetAnimation);
    }

  protected:
    void Operate() override;

  private:
    engine::Routine CollectCoroutine();
    void ShowLabel();
    void SwitchCircle();

    engine::Handle<AudioHolder> ah;
    engine::Handle<engine::Animator> animator;
    std::vector<std::string> animations{"BellyDance", "Cheering_2", "Cheering",     "Waving",
                                        "Victory",    "Excited",    "ChickenDance", "Clapping"};
};

}  // namespace game
