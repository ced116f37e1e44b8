// Resource: a collectable coin or gem of the level, and the resource kinds (Resource::Type)
// that the wallet counts. CollectMe takes the object out of the world by its template's
// collectMethod:
//   Dashboard     an icon flies from where the camera sees it to its dashboard entry (1 s);
//                 then the wallet is credited `n` and icon and object are destroyed (asked
//                 again on its way, it does nothing)
//   Stacking      it joins the end of the chain trailing the player, behind the cart train
//                 and what was stacked before (no credit)
//   CartStacking  it rides in the cart train: a mined piece was credited when it broke off and
//                 is collected here at its flight's end, in its cart, so nothing more happens;
//                 a loose one (thrown out by a crystal) goes the way a mined piece goes:
//                 credited, the train grown, flown into the last cart (not while the carts
//                 are full: it stays where it lies)
#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/routine/Routine.h"
#include "game/core/OrderedMap.h"

namespace engine {
class Camera;
class Canvas;
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

class ActionOnCollision;
class FollowTrace;
class IdleEngine;
class PlayerCTRL;

class Resource : public engine::Component {
  public:
    /// Resource kinds; there is no 0, so an unset value is never a kind.
    enum class Type { Coin = 1, Gem = 2 };
    /// Every kind in ascending order: code that walks all kinds walks exactly these.
    static constexpr std::array<Type, 2> kTypes{Type::Coin, Type::Gem};
    /// How CollectMe takes the object out of the world; no 0: an unset method collects nothing.
    enum class CollectMethod { Dashboard = 1, Stacking = 2, CartStacking = 3 };

    Type type = Type::Coin;
    /// How much of `type` this object credits when collected.
    int n = 1;
    CollectMethod collectMethod = static_cast<CollectMethod>(0);
    /// The screen icon (a UI image) that flies to the dashboard.
    engine::TemplateRef imagePrefab;

    /// Finds the game manager, its canvas, the camera, the player and its own parts.
    void Awake() override;

    /// Takes the resource out of the world by collectMethod (see the header comment). Called
    /// once per resource (a cart-stacked one may be asked again: it rides once).
    void CollectMe();
    /// Sends the resource into `carrier`'s cart train as a mined piece goes: credited now,
    /// flown into the last cart (PlayerCTRL::CarryGem). Without a train to ride in, it is
    /// credited all the same and the object goes.
    void TakeIntoTrain(PlayerCTRL* carrier);
    /// Back to how its template made it, for a kept object shown again (a crystal's piece): not
    /// in the train.
    void Reuse() { inTrain = false; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("type", &Resource::type);  // scene data names the component under "component"
        b.Field("n", &Resource::n);
        b.Field("collectMethod", &Resource::collectMethod);
        b.Field("imagePrefab", &Resource::imagePrefab);
        b.Method("CollectMe", &Resource::CollectMe);
    }

  private:
    void CollectToDashboard();
    void Stack();
    void RideInCart();
    engine::Routine CollectCoroutine(engine::Handle<engine::SceneObject> a);

    engine::Handle<IdleEngine> id;
    engine::Handle<engine::Canvas> idCanvas;
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::MeshRenderer> render;
    engine::Handle<engine::Collider> cd;
    engine::Handle<engine::Rigidbody> rigid;
    engine::Handle<ActionOnCollision> aoc;
    engine::Handle<PlayerCTRL> player;
    engine::Handle<FollowTrace> ft;
    bool inTrain = false;  // taken into the cart train (credited, flying or in a cart)
    bool flying = false;   // on its way to the dashboard
};

/// A resource kind and an amount, passed by value (what is paid or received in an exchange).
using ResourceAmount = std::pair<Resource::Type, int>;
/// Counts per resource kind in insertion order: the wallet, an expense, a cost map.
using ResourceMap = OrderedMap<Resource::Type, int>;

}  // namespace game

FM_ENUM(game::Resource::Type, {"Coin", 1}, {"Gem", 2});
FM_ENUM(game::Resource::CollectMethod, {"Dashboard", 1}, {"Stacking", 2}, {"CartStacking", 3});
