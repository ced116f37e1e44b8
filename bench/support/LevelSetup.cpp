/*
 * Prepares a level for measuring by placing loaded carts on the terrain round the player, and
 * reports what share of the player's carts are near terrain. AddCartsOnGround finds each cart a
 * free place with a downward ray, fills it with hidden gems and calls UpdateCart once at the end.
 * ShareOnTerrain only reads the scene.
 */
#include "bench/support/LevelSetup.h"

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "game/core/IdleEngine.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"

namespace bench {

namespace {

// The terrain's surface under `p` (nothing built on it in the way), or false.
bool TerrainUnder(engine::Scene& s, const engine::Vec3& p, engine::Physics::RaycastHit& hit) {
    // Starts 20 above `p` and reaches 40, so it finds ground down to 20 below. The hit counts only
    // if its object has a TerrainCollider.
    return engine::Physics::Raycast(s, p + engine::Vec3(0, 20, 0), engine::Vec3(0, -1, 0), hit, 40,
                                    engine::Physics::kAllLayers, false) &&
           hit.collider->GetObject().GetComponent<engine::TerrainCollider>();
}

}  // namespace

// On failure `why` is set and the carts and gems made so far stay in the scene.
bool AddCartsOnGround(game::PlayerCTRL& player, int carts, int gemsPerCart, std::string& why) {
    engine::Scene& s = player.GetScene();
    const game::IdleEngine* manager = s.FindObjectOfType<game::IdleEngine>();
    const engine::Vec3 at = player.GetTransform().Position();
    // Carries on from cart to cart, so no two carts get the same place.
    int spot = 0;  // places tried on a golden-angle spiral round the player
    for (int i = 0; i < carts; ++i) {
        engine::SceneObject* cart = player.AddCart();
        if (!cart) return why = "the cart template did not make a cart", false;
        engine::Physics::RaycastHit hit;
        for (;; ++spot) {
            // The limit is shared by all carts: with 3 carts, places 0 to 60 may be tried.
            if (spot > 20 * carts) return why = "no terrain round the player", false;
            const float a = 2.39996f * static_cast<float>(spot);
            // The radius grows slowly with the place number: 1.5 at place 0, 1.9 at 4 and 2.5 at
            // 25.
            const float r = 1.5f + 0.2f * std::sqrt(static_cast<float>(spot));
            if (TerrainUnder(s, at + engine::Vec3(r * std::cos(a), 0, r * std::sin(a)), hit)) break;
        }
        // The break skipped the loop's own increment, so the place just used is passed here.
        ++spot;
        cart->GetTransform().SetPosition(hit.point);
        cart->GetComponent<game::FollowTrace>()->Init();
        engine::Transform* holder = cart->GetComponent<game::Cart>()->resources.Get();
        for (int g = 0; g < gemsPerCart; ++g) {
            engine::SceneObject* gem =
                manager ? engine::Instantiate(s, manager->collectedGem, holder) : nullptr;
            // A scene without an IdleEngine has no template to copy and fails here too, unless no
            // gems were asked for.
            if (!gem) return why = "the collected gem template did not make a gem", false;
            gem->SetActive(false);  // a carried gem is hidden, as a landed piece is
        }
    }
    player.UpdateCart();
    return true;
}

double ShareOnTerrain(game::PlayerCTRL& player) {
    const engine::SceneObject* holder = player.carts.Get();
    // Without carts the share is 0, which also avoids dividing by zero below.
    if (!holder || holder->GetTransform().ChildCount() == 0) return 0;
    int on = 0;
    std::vector<engine::Collider*> near;
    for (engine::Transform* cart : holder->GetTransform().Children()) {
        // What a cart's own ground probe sees: a terrain within a unit sphere.
        engine::Physics::OverlapSphere(player.GetScene(), cart->Position(), 1.0f, near);
        for (const engine::Collider* c : near)
            if (c->GetObject().GetComponent<engine::TerrainCollider>()) {
                ++on;
                // Stops at the first terrain so a cart counts once: 2 of 4 carts near terrain give
                // 0.5.
                break;
            }
    }
    return static_cast<double>(on) / holder->GetTransform().ChildCount();
}

}  // namespace bench
