// The player's keys of the headless state summary, from the active scene's PlayerCTRL:
//   player: {"position": [x, y, z], "euler": [x, y, z], "shown": bool,
//            "followers": length of the follower chain from the player}
//   carts:  [{"position": [x, y, z], "gems": n, "fill": index of the fill shown or -1}, ...]
//           every cart under `carts`, in train order
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"

namespace game {
namespace {

nlohmann::json Vec(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

int ChainLength(const PlayerCTRL& p) {
    int n = 0;
    for (const FollowTrace* ft = p.follower.Get(); ft && n < (1 << 20); ft = ft->follower.Get())
        ++n;
    return n;
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    // The player may be hidden (arriving, leaving): look among hidden objects too.
    PlayerCTRL* p = scene ? scene->FindObjectOfType<PlayerCTRL>(true) : nullptr;
    if (!p) return;
    const engine::Transform& t = p->GetTransform();
    out["player"] = {{"position", Vec(t.Position())},
                     {"euler", Vec(t.EulerAngles())},
                     {"shown", p->GetObject().ActiveInHierarchy()},
                     {"followers", ChainLength(*p)}};
    nlohmann::json carts = nlohmann::json::array();
    if (const engine::SceneObject* c = p->carts.Get())
        for (const engine::Transform* child : c->GetTransform().Children()) {
            const Cart* cart = child->GetObject().GetComponent<Cart>();
            carts.push_back({{"position", Vec(child->Position())},
                             {"gems", cart ? cart->GemCount() : 0},
                             {"fill", cart ? cart->ShownFill() : -1}});
        }
    out["carts"] = std::move(carts);
}

const bool registered = [] {
    engine::StateReport::Add("game/player", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
