// PlayerCTRL: spending carried gems and the reactions to upgrades.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "game/animation/PlayBezier.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"

namespace game {

namespace {

// Gem objects of a cart that no earlier spend has already destroyed (destruction takes
// effect at the end of the frame, so two payments in one frame would otherwise count the
// same gems twice and leave the train out of step with the wallet).
int LiveGems(const Cart& cart) {
    int n = 0;
    if (const engine::Transform* r = cart.resources.Get())
        for (const engine::Transform* g : r->Children())
            n += g->GetObject().IsDestroyPending() ? 0 : 1;
    return n;
}

// Destroys the last `n` live gem objects of the cart.
void DestroyLastGems(engine::Scene& scene, const Cart& cart, int n) {
    const engine::Transform* r = cart.resources.Get();
    if (!r) return;
    const auto& gems = r->Children();
    for (size_t i = gems.size(); i-- > 0 && n > 0;) {
        engine::SceneObject& g = gems[i]->GetObject();
        if (g.IsDestroyPending()) continue;
        scene.Destroy(&g);
        --n;
    }
}

}  // namespace

engine::Routine PlayerCTRL::SpendCoroutine(int m, bool /*commit*/) {
    engine::Handle<PlayerCTRL> self = this;  // the player may go while the payer's sequence waits
    std::vector<Cart*>& list = spendCarts_;
    ActiveCarts(list);
    std::reverse(list.begin(), list.end());
    std::vector<Cart*>& marked = spendMarked_;
    marked.clear();
    // One pass takes everything it can: when gems are still owed after it, every cart is
    // empty, so further passes would find nothing.
    if (m > 0) {
        for (Cart* cart : list) {
            const int count = LiveGems(*cart);
            const int n = std::min(m, count);
            if (n >= count) marked.push_back(cart);
            DestroyLastGems(GetScene(), *cart, n);
            m -= n;
        }
    }
    // The wallet counts a mined piece from the moment it breaks off, so the carts and the
    // pieces flying to them together hold what the wallet holds. Gems still owed were paid
    // while in the air: those flights end here, newest (last cart) first. A cart that still
    // waits for a piece stays, so the piece lands and the wallet and the carts agree.
    PlayBezier* flights = PlayBezier::Of(GetScene());
    for (Cart* cart : list) {
        while (m > 0 && flights && flights->CancelFlightTo(cart->GetTransform())) --m;
    }
    bool dropped = false;
    for (Cart* cart : marked)
        if (!flights || flights->FlightsTo(cart->GetTransform()) == 0) {
            GetScene().Destroy(&cart->GetObject());
            dropped = true;
        }
    if (dropped) LinkTrain();  // what followed a dropped cart follows the one before it
    co_yield engine::Wait::NextFrame();
    if (PlayerCTRL* p = self.Get()) p->UpdateCart();
}

void PlayerCTRL::UpdateMineSpeed(float multiplier) {
    if (engine::Animator* a = anim.Get()) a->SetFloat("MineSpeed", mineSpeed0 * multiplier);
}

void PlayerCTRL::LevelUp() {
    for (engine::ParticleSystem* ps : {healBig.Get(), healOnce.Get()})
        if (ps) {
            ps->Stop();
            ps->Play();
        }
}

}  // namespace game
