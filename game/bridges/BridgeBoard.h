// BridgeBoard: a bridge paid for with gems in large bites and shown in three stages: the low
// board while at least half the cost remains, the high board below half, and the complete
// board with smoke (the gate behind it removed) once paid. No label, no step limit, and paying
// everything leaves the status as it was. What was paid is saved by the object's instance id,
// as a brick bridge's is; a load shows the stage it reached (a finished bridge passable, its
// gate gone, without the puff of smoke).
#pragma once

#include <algorithm>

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

    /// Base creation step, then remainCost = cost; the gate is made to block the navigation
    /// mesh as it blocks the player (see GateBlocksMesh).
    void Awake() override;
    /// Shows the stage for `r` remaining gems.
    void ShowBoard(int r);
    /// Gems still to pay.
    int RemainCost() const { return remainCost; }

    /// A bridge paid in bites while the player stays (the pill "Bridge" with "paid/total");
    /// done once everything is paid (its status never changes). What was paid is saved per
    /// bridge, by its object's instance id, at most `cost`.
    FacilityProfile Profile() const override;
    /// What was paid, and the stage it shows (nothing changes for 0).
    void RestoreProgress(int paid, IdleEngine& manager) override;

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
    /// The gate stops the player, so the navigation mesh must not lead through it either: a
    /// path (or a put-back) would end on the strip of land behind it, cut off by the gate and
    /// the sea. A gate whose scene data gives it a box collider but no navigation source of
    /// its own gets a blocking one over that box; hiding the gate lifts it with the gate.
    void GateBlocksMesh();
    /// ShowBoard, with or without the puff of smoke that finishing makes.
    void ShowStage(int r, bool puff);
    /// The most a save may give back: the whole cost.
    int MostSaved() const { return std::max(cost, 0); }
    int remainCost = 0;
};

}  // namespace game
