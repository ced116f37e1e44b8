// PlayerCTRL: the player's character, one per level scene. Sections:
//   - movement (PlayerCTRL.cpp): joystick or keyboard input into one CombinedMove per frame,
//     in character-controller mode (speed 7, own gravity, smoothed heading) or navigation-
//     agent mode (a destination one step ahead); ground material and footprints; the
//     full-carts label; the trace step that advances the cart train while the player moves
//   - the cart train (PlayerCTRLCarts.cpp): AddCart, CartCount, LinkTrain, CarryGem, IsFull,
//     UpdateCart
//   - spending and upgrade effects (PlayerCTRLSpend.cpp): SpendCoroutine, UpdateMineSpeed,
//     LevelUp
//   - never stranded (PlayerCTRLPlace.cpp): a long fall, or walking into the sea (onto ground
//     the navigation mesh leaves out), puts the player back at the nearest place from which
//     the level's start can be walked to (ReachablePlace), with the train lined up behind
// Carts are the children of `carts` in train order; the follower chain runs player -> cart 0
// -> cart 1 -> ... -> the last cart -> the stacked resources (Resource's Stacking method), so
// stacking a resource never takes the player's follower slot from the train.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/ContactListener.h"
#include "engine/routine/Routine.h"
#include "game/ambient/TrailScript.h"
#include "game/core/OrderedMap.h"
#include "game/player/FollowTrace.h"
#include "game/support/ActionStayCollision.h"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace game {

class Cart;
class IdleEngine;
class Resource;
class TogglesDebug;

class PlayerCTRL : public engine::Component, public engine::ContactListener {
  public:
    /// The character's poses while it stands in a facility's area.
    enum class Action { Dig = 0, Trade = 1 };

    /// An action and the contact area that stands for it (editor data).
    struct LayerActions {
        Action action = Action::Dig;
        engine::Handle<ActionStayCollision> asc;
    };
    using LayerActionMap = OrderedMap<Action, engine::Handle<ActionStayCollision>>;

    /// Walking speed in controller mode, units per second at full input.
    static constexpr float kSpeed = 7.0f;
    /// Distance a new cart keeps behind the one ahead (or the player).
    static constexpr float kCartSpacing = 1.2f;
    /// Most the scene data may give cartCapacity or maxCart: a full train stays a few thousand
    /// gems, which a save restores in bounded time.
    static constexpr int kMostPerField = 100;

    // Editor data, in declared order.
    /// Copied into layerActions at creation and not used afterwards.
    std::vector<LayerActions> layerActionsTmp;
    /// Built at creation: the contact area of each action.
    LayerActionMap layerActions;
    engine::Handle<engine::SceneObject> shovel;
    engine::Handle<engine::SceneObject> words;
    /// Head of the chain that replays the player's poses; may be none or destroyed.
    engine::Handle<FollowTrace> follower;
    /// Gems one cart holds; 1..kMostPerField in scene data (refused by the loader otherwise).
    int cartCapacity = 1;
    /// Most carts the train may have.
    int maxCart = 3;
    /// Parent of the carts, in train order.
    engine::Handle<engine::SceneObject> carts;
    /// One cart: a template with a Cart and a FollowTrace on its root.
    engine::TemplateRef cartPrefab;
    engine::Handle<engine::ParticleSystem> healBig;
    engine::Handle<engine::ParticleSystem> healOnce;
    /// World label shown only while the carts are full; optional.
    engine::Handle<engine::SceneObject> gemCount;
    /// Ground materials on which footprints show.
    std::vector<engine::AssetRef<engine::Material>> snowyGround;
    engine::Handle<TrailScript> footPrints;
    /// Character-controller mode (true) or navigation-agent mode (false).
    bool useCtrl = true;

    /// Finds the controller, camera, animator, game manager, agent; reads "MineSpeed"; keeps
    /// where the level starts (the player's place in the scene data).
    void Awake() override;
    /// Full label, ground and gravity, then exactly one CombinedMove from the input.
    void Update() override;

    /// A new map from action to area, in list order; an action listed twice keeps its first
    /// area (one error line).
    static LayerActionMap ListToDict(const std::vector<LayerActions>& rList);

    /// One movement step: `y` toward where the camera looks, `x` toward its right.
    void CombinedMove(float y, float x);
    /// Controller mode: a floor (normal more than 0.9 up) on a terrain sets the ground
    /// material; any other contact clears it. Standing on ground that the navigation mesh
    /// leaves out (below its source's walkableAbove: the sea bed) counts as being in the sea.
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    /// Where the level starts: the player's place as the scene put it, before any load.
    const engine::Vec3& StartPlace() const { return startPlace; }
    /// Puts the player at the nearest place to `from` that has a way to the level's start, the
    /// train lined up behind it. False (nothing moves) when the level has no navigation mesh to
    /// judge by. Where it went is `GetTransform().Position()`.
    bool PutBackNear(const engine::Vec3& from);
    /// Places carts and stacked resources behind the player, one behind another as new carts
    /// are, each trace filled with its new pose.
    void LineUpTrain();

    /// Carts under `carts`, shown or not; a cart destroyed this frame no longer counts.
    int CartCount() const;
    /// The last cart that stays (not destroyed this frame), or nullptr.
    engine::Transform* LastCart() const;
    /// Appends one cart 1.2 units behind the last cart that stays (or the player) and links
    /// it into the follower chain. The new cart's object; nullptr (with an error naming the
    /// template) when the template cannot make a cart.
    engine::SceneObject* AddCart();
    /// Links the follower chain afresh: player -> carts in train order -> stacked resources in
    /// stacking order, skipping whatever is destroyed this frame. Called whenever the chain
    /// grows or loses a link.
    void LinkTrain();
    /// What the next link of the chain follows: the last stacked resource, else the last
    /// cart, else the player.
    engine::Transform& TrainEnd();
    /// Takes a gem object into the train the way a mined piece goes: `credit` (when given) is
    /// added to the wallet, the train grows until a cart holds the gems the wallet counts (at
    /// most 100 carts at once), the object becomes a kinematic trigger and flies to the last
    /// cart, whose flight end keeps it there. False when there is no cart or no flight system
    /// to take it (the credit stands; the caller decides what becomes of the object).
    bool CarryGem(engine::SceneObject& gem, const Resource* credit);
    /// The arc height of a gem's flight to its cart: max(sqrt(8 d), 3) for the cart's
    /// distance d from the player.
    static float ArcHeight(float distance);
    /// The wallet holds at least cartCapacity x maxCart gems.
    bool IsFull() const;
    /// Shows every active cart's fill visual for the gems it carries.
    void UpdateCart();
    /// Active carts in train order.
    std::vector<Cart*> ActiveCarts() const;
    /// The same into `out` (cleared first; keeps its capacity, so it allocates nothing).
    void ActiveCarts(std::vector<Cart*>& out) const;
    /// Gem objects carried by the active carts.
    int CarriedGems() const;

    /// Timed sequence, started by a paying facility on itself after it took `m` gems from the
    /// wallet: removes m gem objects from the end of the train at once (destroying every cart
    /// left empty, unless a piece still flies to it), takes what the carts cannot give from the
    /// pieces in the air, then refreshes the fills one frame later. `commit` is not read.
    engine::Routine SpendCoroutine(int m, bool commit);
    /// "MineSpeed" = the creation-time value x `multiplier` (never compounded).
    void UpdateMineSpeed(float multiplier);
    /// Restarts the level-up particles.
    void LevelUp();

    /// The diagnostic line for the debug panel ("Footprint enabled: True"), "" before the first.
    const std::string& DebugLine() const { return debugLine; }
    /// Vertical speed of the current movement step (controller mode).
    float AppliedGravity() const { return appliedGravity; }
    /// Ground material the character last stood on, or none.
    const engine::Material* GroundMaterial() const { return groundMat.get(); }

    template <class B>
    static void Reflect(B& b) {
        b.OnePerScene();
        b.Field("layerActionsTmp", &PlayerCTRL::layerActionsTmp);
        b.Field("shovel", &PlayerCTRL::shovel);
        b.Field("words", &PlayerCTRL::words);
        b.Field("follower", &PlayerCTRL::follower);
        b.Field("cartCapacity", &PlayerCTRL::cartCapacity);
        engine::FieldInRange(b, &PlayerCTRL::cartCapacity, 1, kMostPerField);
        b.Field("maxCart", &PlayerCTRL::maxCart);
        engine::FieldInRange(b, &PlayerCTRL::maxCart, 1, kMostPerField);
        b.Field("carts", &PlayerCTRL::carts);
        b.Field("cartPrefab", &PlayerCTRL::cartPrefab);
        b.Field("healBig", &PlayerCTRL::healBig);
        b.Field("healOnce", &PlayerCTRL::healOnce);
        b.Field("gemCount", &PlayerCTRL::gemCount);
        b.Field("snowyGround", &PlayerCTRL::snowyGround);
        b.Field("footPrints", &PlayerCTRL::footPrints);
        b.Field("useCtrl", &PlayerCTRL::useCtrl);
        b.Method("LevelUp", &PlayerCTRL::LevelUp);
        b.Method("UpdateCart", &PlayerCTRL::UpdateCart);
    }

  private:
    void UpdateLabel();
    bool SnowyUnderfoot() const;
    void SetFootprints(bool on);

    static constexpr float constantGravity = -9.8f;
    /// How far below the last ground the player may fall before it is put back.
    static constexpr float kFallReset = 25.0f;
    /// How far below where the navigation mesh's land ends the ground under the player may lie
    /// before the player counts as in the sea (the mesh keeps triangles that reach above it).
    static constexpr float kSeaDepth = 0.1f;
    // Set by the floor contacts of the current move: the player stands on the sea bed.
    bool inSea = false;
    engine::Vec3 startPlace{0};
    float appliedGravity = 0;
    engine::Vec3 lastGround{0};
    bool hasStood = false;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::CharacterController> ctrl;
    engine::Handle<engine::NavMeshAgent> navme;
    engine::Handle<engine::Transform> camTrans;
    engine::Quat lookDir{0, 0, 0, 0};  // all zero: the first turn lands on its target
    engine::Handle<IdleEngine> id;
    float mineSpeed0 = 1;
    std::shared_ptr<const engine::Material> groundMat;
    engine::Handle<TogglesDebug> debugTxt;
    std::vector<engine::Collider*> overlaps;  // navigation mode's ground sample, reused
    // Cart lists reused by the fills and the spend (whose part before its first wait runs at
    // once, so two spends never share them), so paying allocates nothing.
    mutable std::vector<Cart*> cartScratch_;
    std::vector<Cart*> spendCarts_, spendMarked_;
    std::string debugLine;
};

}  // namespace game

FM_ENUM(game::PlayerCTRL::Action, {"Dig", 0}, {"Trade", 1});

template <>
struct engine::RecordTraits<game::PlayerCTRL::LayerActions> {
    template <class B>
    static void Describe(B& b) {
        b.Field("action", &game::PlayerCTRL::LayerActions::action);
        b.Field("asc", &game::PlayerCTRL::LayerActions::asc);
    }
};
