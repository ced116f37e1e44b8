// Facility_Igloo: the level's upgrade shop. Built by paying gems step by step (up to
// `stepCost` per construction tick, `cost` in all) while the player stands in its area; once
// complete, entering the area opens the upgrade panel (a child canvas) and leaving closes it.
// `paidCost` is saved; on load UpdateConstruction(true) restores the completion quietly.
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"

namespace game {

class Upgrades;

class Facility_Igloo : public Facility {
  public:
    int cost = 0;
    int stepCost = 0;
    engine::Handle<engine::Text> constructText;
    engine::Handle<engine::SceneObject> smoke;
    int paidCost = 0;

    /// Base creation step, then the upgrade panel, the upgrades and the sound holder.
    void Awake() override;
    /// Forced initStatus, then the label.
    void Start() override;
    /// Shows "paid/total"; completes when everything is paid (in play with smoke, a heavy
    /// impact and the puff sound; `immediate` when restoring saved progress, quietly).
    void UpdateConstruction(bool immediate);
    /// The upgrade panel (the first canvas among the igloo's children, hidden ones too).
    engine::Canvas* UpgradeCanvas() const { return upgradeCanvas.Get(); }

    /// The shop: gems paid step by step ("paid/total" on its label, the pill "Igloo"); once
    /// built it answers by showing the upgrade panel, and its pill reads "Upgrades". What was
    /// paid is saved in the record's own iglooPaidCost, at most `cost`.
    FacilityProfile Profile() const override;
    /// paidCost, then UpdateConstruction(true).
    void RestoreProgress(int paid, IdleEngine& manager) override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("cost", &Facility_Igloo::cost);
        engine::FieldAtLeast(b, &Facility_Igloo::cost, 0);
        b.Field("stepCost", &Facility_Igloo::stepCost);
        engine::FieldAtLeast(b, &Facility_Igloo::stepCost, 0);
        b.Field("constructText", &Facility_Igloo::constructText);
        b.Field("smoke", &Facility_Igloo::smoke);
        b.Field("paidCost", &Facility_Igloo::paidCost);
        engine::FieldAtLeast(b, &Facility_Igloo::paidCost, 0);
    }

  protected:
    void TapComplete() override { AllowConstruction(true); }
    void TapStopComplete() override { AllowConstruction(false); }
    /// Opens the upgrade panel with refreshed texts (the igloo never operates).
    void TapOperate() override;
    void TapStopOperate() override;
    void Construct() override;

  private:
    void ShowLabel();
    void SwitchCircle();

    engine::Handle<engine::Canvas> upgradeCanvas;
    engine::Handle<Upgrades> upgrades;
    engine::Handle<AudioHolder> ah;
};

}  // namespace game
