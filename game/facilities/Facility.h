// Facility: the common base of everything the player builds, operates or exhausts. Sections:
//   - editor data: construction cost, products per operation, capacity, the three intervals,
//     the initial status and the model templates
//   - the status machine (Constructing, Completed, Abandoned) with its model swaps and the
//     shrink / grow tweens of abandonment and respawn
//   - one countdown that drives construction ticks, operation ticks (sped up by the game
//     manager's mine speed) and the respawn of an exhausted facility; a reset discards the
//     overshoot of the frame that reached zero
//   - the tap protocol (Tap / TapStop from the interaction area) and the base construction,
//     which pays the whole remaining cost in one go
// Subclasses override the protected operations; their order of calls is part of the contract.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/core/OrderedMap.h"
#include "game/core/Resource.h"
#include "game/core/Utils.h"
#include "game/facilities/FacilityKinds.h"
#include "game/facilities/FacilityProfile.h"

namespace game {

class IdleEngine;
class PlayerCTRL;

class Facility : public engine::Component, public FacilityKinds {
  public:
    // Editor data, in declared order.
    std::vector<Utils::ResourceCount> costsTmp;
    ResourceMap costs;  // built from costsTmp
    std::vector<Utils::ObjCount> productsTmp;
    Utils::ObjMap products;  // built from productsTmp, refreshed by UpdateProduct
    int capacity = 10;
    float tConstruct = 1;
    float tInterval = 1;
    float tRecycle = 5;
    Status initStatus = Status::Constructing;
    engine::TemplateRef constructingPrefab;
    engine::TemplateRef completePrefab;
    engine::TemplateRef abandonPrefab;  // kept for the data; abandonment shrinks the model instead
    engine::Handle<engine::SceneObject> objHolder;
    engine::Handle<engine::SceneObject> interactCircle;
    bool enableOperate = false;
    bool enableConstruct = false;

    /// Creation step: cost and product maps, the game manager and the player.
    void Awake() override;
    /// Before the first frame: forced SetStatus(initStatus).
    void Start() override;
    /// The tick timers of the current status.
    void Update() override;
    /// The scene must hold the game manager whose wallet the facility takes and gives.
    void ValidateSceneLinks(std::vector<std::string>& errors) const override;

    /// products[k] = products0[k] + the game manager's mineStrength, for every key.
    void UpdateProduct();
    /// The player entered the interaction area: TapComplete while constructing, TapOperate
    /// when completed, nothing when abandoned.
    void Tap();
    /// The player left the area: TapStopComplete / TapStopOperate, nothing when abandoned.
    void TapStop();
    Status GetStatus() const { return status; }

    /// Units left before exhaustion.
    int Remain() const { return remain; }
    /// What is still to be paid for the base construction.
    const ResourceMap& RemainCosts() const { return remainCosts; }
    /// Seconds left on the shared countdown.
    float TimeRemaining() const { return tRemain; }
    /// Where the player stands to use it: its interaction circle while shown, else its holder
    /// (the contact area that taps it), else the facility itself.
    engine::Vec3 Area() const;
    /// The radius of the interaction circle as drawn (half its world width; the circle is a
    /// disc of unit width), 0 while it is hidden or there is none.
    float AreaRadius() const;
    /// What it is for, its price and progress, its pill and label, where the save keeps its
    /// progress (see FacilityProfile). Base: no role; the base construction's price, paid all at
    /// once; done once no longer constructing; no pill; not saved.
    virtual FacilityProfile Profile() const;
    /// Load: takes back what the save file kept in Profile().save (already cut to its `most`).
    /// `manager` runs what must go on over frames.
    virtual void RestoreProgress(int /*paid*/, IdleEngine& /*manager*/) {}
    /// "paid/total": the progress label of a facility paid a step at a time.
    static std::string StepLabel(int paid, int total);

    template <class B>
    static void Reflect(B& b) {
        b.Field("costsTmp", &Facility::costsTmp);
        b.Field("productsTmp", &Facility::productsTmp);
        b.Field("capacity", &Facility::capacity);
        engine::FieldInRange(b, &Facility::capacity, 1, 1000000);
        b.Field("tConstruct", &Facility::tConstruct);
        engine::FieldAbove(b, &Facility::tConstruct, 0.0f);
        b.Field("tInterval", &Facility::tInterval);
        engine::FieldAbove(b, &Facility::tInterval, 0.0f);
        b.Field("tRecycle", &Facility::tRecycle);
        engine::FieldAtLeast(b, &Facility::tRecycle, 0.0f);
        b.Field("initStatus", &Facility::initStatus);
        b.Field("constructingPrefab", &Facility::constructingPrefab);
        b.Field("completePrefab", &Facility::completePrefab);
        b.Field("abandonPrefab", &Facility::abandonPrefab);
        b.Field("objHolder", &Facility::objHolder);
        b.Field("interactCircle", &Facility::interactCircle);
        b.Field("enableOperate", &Facility::enableOperate);
        b.Field("enableConstruct", &Facility::enableConstruct);
        b.Method("Tap", &Facility::Tap);
        b.Method("TapStop", &Facility::TapStop);
    }

  protected:
    /// Base: pays the whole remaining cost at once (needs completePrefab), spends the gems
    /// from the cart train and completes.
    virtual void TapComplete();
    virtual void TapStopComplete() {}
    /// Base: enableOperate = true while completed.
    virtual void TapOperate();
    /// Base: enableOperate = false while completed.
    virtual void TapStopOperate();
    /// The status machine. `force` acts even when `s` is the current status; `respawn` marks an
    /// abandoned facility coming back; `immediate` marks set-up (first frame, load), not play.
    virtual void SetStatus(Status s, bool immediate, bool force, bool respawn);
    /// Completion: a fresh completed model (or, on respawn, the grow-back tween), the operation
    /// countdown at tInterval and remain = capacity. enableOperate is left as it is.
    virtual void CompleteConstruction(bool respawn);
    /// One operation tick (base: nothing).
    virtual void Operate() {}
    /// One construction tick (base: nothing).
    virtual void Construct() {}
    /// Replaces the model holder by a fresh copy of `g` named "ObjHolder", at the holder's
    /// local position and rotation; its scale is the holder's (useHolder) or the template's.
    virtual void UpdateObjHolder(const engine::TemplateRef& g, bool useHolder);

    /// Load: the base construction counts as paid (nothing is left to pay) and the facility
    /// completes as at set-up, not as in play.
    void CompleteAsRestored();
    /// The base construction's whole price: every kind of costs, added up.
    int WholePrice() const;

    /// What every profile starts from: answering as the status says (construction ticks while
    /// constructing, operation ticks after), done once no longer constructing.
    FacilityProfile StartProfile() const;
    /// The base profile of a facility paid a step at a time: `role`, `paid` of `total`, and its
    /// own label, its progress, in `text`.
    FacilityProfile StepwiseProfile(FacilityProfile::Role role, int paid, int total,
                                    const engine::Handle<engine::Text>& text) const;
    /// One payment of a facility paid a step at a time: the least of what the wallet holds of
    /// `type`, `step` and `room` (what the price still takes) leaves the wallet, with a light
    /// haptic impact, and is added to `paid`. Returns it; 0 (and nothing happens) without a
    /// game manager or when that least is 0 or below.
    int PayStep(Resource::Type type, int step, int room, int& paid);
    /// While constructing, lets the construction ticks run (the player stands on the pad) or
    /// stops them: what TapComplete / TapStopComplete do for facilities paid step by step.
    void AllowConstruction(bool on) {
        if (status == Status::Constructing) enableConstruct = on;
    }
    /// The game manager, or nullptr when the scene has none.
    IdleEngine* Id() const;
    /// Starts the player's spend sequence for `m` gems on this component (nothing without a
    /// player).
    void StartSpend(int m);

    int remain = 0;
    engine::Handle<IdleEngine> id;
    Status status = Status::Constructing;
    engine::Handle<PlayerCTRL> player;

  private:
    void StartConstruction();
    void Abandon();
    /// Pays `inputs` into `remains` (replacing it by what is left); completes with `s` when
    /// nothing is left. Returns the part of `inputs` that was not needed.
    ResourceMap Invest(const ResourceMap& inputs, ResourceMap& remains, Status s);
    static bool CheckComplete(const ResourceMap& remain);
    /// Shrink (0.25) or grow (4) the model holder over 1 s while it spins to a random yaw.
    void ScaleAndSpin(float factor);

    ResourceMap remainCosts;
    float tRemain = 0;
    Utils::ObjMap products0;
};

}  // namespace game
