// BridgeBoard: a bridge paid for with gems in large bites and shown in three stages: the low
// board while at least half the cost remains, the high board below half, and the complete
// board with smoke (the gate behind it removed) once paid. No label, no step limit, no saved
// progress, and paying everything leaves the status as it was.
#pragma once

#include "game/facilities/Facility.h"

namespace game {

class BridgeBoard : public Facility {
  public:
    int cost = 0;
    engine::Handle<engine::SceneObject> boardLow;
    engine::Handle<engine::SceneObject> boardHigh;
    engine::Handle<engine::SceneObject> boardComplete;
    engine::Handle<engine::SceneObject> gateBack;
    engine::Handle<engine::SceneObject> smoke;

    /// Base creation step, then remainCost = cost.
    void Awake() override;
    /// Shows the stage for `r` remaining gems.
    void ShowBoard(int r);
    /// Gems still to pay.
    int RemainCost() const { return remainCost; }

    std::optional<int> PaidAmount() const override { return cost - remainCost; }

    /// A bridge paid in bites while the player stays; built once everything is paid (its
    /// status never changes).
    FacilityProfile Profile() const override;
    FacilityInfo ScreenInfo() const override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("cost", &BridgeBoard::cost);
        b.Field("boardLow", &BridgeBoard::boardLow);
        b.Field("boardHigh", &BridgeBoard::boardHigh);
        b.Field("boardComplete", &BridgeBoard::boardComplete);
        b.Field("gateBack", &BridgeBoard::gateBack);
        b.Field("smoke", &BridgeBoard::smoke);
        b.Method("ShowBoard", &BridgeBoard::ShowBoard);
    }

  protected:
    void TapComplete() override { AllowConstruction(true); }
    void TapStopComplete() override { AllowConstruction(false); }
    void Construct() override;
    /// A board bridge shows stages, never swapped models.
    void UpdateObjHolder(const engine::TemplateRef&, bool) override {}

  private:
    void DeactivateBoards();
    int remainCost = 0;
};

}  // namespace game
