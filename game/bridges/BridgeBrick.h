// BridgeBrick: a bridge paid for with gems, one brick per gem. Each construction tick takes up
// to `stepCost` gems while the player stands in its area; every paid gem raises the next brick
// in build order (along the bridge's local z, rows separated by gaps above `tolerance`), and
// the interaction circle, the front marker and the cost label glide on with the last complete
// row.
// Paying everything (or running out of bricks) hides the marker and the label and completes.
// Progress (`paidCost`) is saved; on load UpdateConstructionCoroutine rebuilds it at once.
#pragma once

#include <deque>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/facilities/Facility.h"

namespace game {

class BridgeBrick : public Facility {
  public:
    /// Seconds the front takes to glide on to a new row.
    static constexpr float kGlideSeconds = 0.8f;

    /// Total gems; -1 in the editor data means one per brick.
    int cost = 0;
    /// Most gems taken per construction tick; 0 pays nothing.
    int stepCost = 0;
    int paidCost = 0;
    engine::Handle<engine::Transform> bridge;  // its direct children are the bricks
    engine::Handle<engine::SceneObject> back;  // front marker
    float tolerance = 0.5f;
    float tBuild = 0.2f;
    engine::Handle<engine::Text> costTxt;  // its parent is the label holder

    /// Base creation step, cost -1 resolved, camera, then the build order.
    void Awake() override;
    /// Records initStatus (no model swap) and shows the label.
    void Start() override;
    /// The label holder faces the camera; then the tick timers.
    void Update() override;
    /// Builds up to `n` further bricks: 0.1 s apart in play, all at once when `immediate`;
    /// then places the front and completes when everything is paid or no brick is left.
    engine::Routine UpdateConstructionCoroutine(int n, bool immediate);

    /// The bricks built so far, in build order.
    const std::vector<engine::Handle<engine::Transform>>& Built() const { return built; }
    /// Bricks still waiting.
    size_t Waiting() const { return bricks.size(); }

    void Validate(std::vector<std::string>& errors) const override;

    /// A bridge paid gem by gem ("paid/total" on its label, the pill "Bridge"); done once
    /// everything is paid or its last brick is built. What was paid is saved per bridge, by its
    /// object's instance id, at most `cost`.
    FacilityProfile Profile() const override;
    /// paidCost, then the bricks rebuilt at once by a sequence on the game manager.
    void RestoreProgress(int paid, IdleEngine& manager) override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("cost", &BridgeBrick::cost);
        engine::FieldAtLeast(b, &BridgeBrick::cost, -1);  // -1: one gem per brick
        b.Field("stepCost", &BridgeBrick::stepCost);
        engine::FieldAtLeast(b, &BridgeBrick::stepCost, 0);
        b.Field("paidCost", &BridgeBrick::paidCost);
        engine::FieldAtLeast(b, &BridgeBrick::paidCost, 0);
        b.Field("bridge", &BridgeBrick::bridge);
        b.Field("back", &BridgeBrick::back);
        b.Field("tolerance", &BridgeBrick::tolerance);
        engine::FieldAtLeast(b, &BridgeBrick::tolerance, 0.0f);
        b.Field("tBuild", &BridgeBrick::tBuild);
        engine::FieldAtLeast(b, &BridgeBrick::tBuild, 0.0f);
        b.Field("costTxt", &BridgeBrick::costTxt);
    }

  protected:
    void TapComplete() override { AllowConstruction(true); }
    void TapStopComplete() override { AllowConstruction(false); }
    /// Records the status only: a brick bridge has no models to swap and never abandons.
    void SetStatus(Status s, bool immediate, bool force, bool respawn) override;
    void Construct() override;

  private:
    void SortBridge();
    void ShowLabel();
    // Local z of a brick's built place, relative to `bridge`.
    float BridgeZ(const engine::Transform& brick) const;
    // Moves the front (the interaction circle, the front marker, the label) to the last
    // complete row: gliding there over kGlideSeconds in play, at once on a load.
    void PlaceFront(bool glide);

    std::deque<engine::Handle<engine::Transform>> bricks;
    std::vector<engine::Handle<engine::Transform>> built;
    engine::Handle<engine::Camera> cam;
};

}  // namespace game
