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
std::vector<engine::SceneObject*> LiveGems(const Cart& cart) {
    std::vector<engine::SceneObject*> gems;
    if (const engine::Transform* r = cart.resources.Get())
        for (engine::Transform* g : r->Children())
            if (!g->GetObject().IsDestroyPending()) gems.push_back(&g->GetObject());
    return gems;
}

}  // namespace

engine::Routine PlayerCTRL::SpendCoroutine(int m, bool /*commit*/) {
    engine::Handle<PlayerCTRL> self = this;  // the player may go while the payer's sequence waits
    std::vector<Cart*> list = ActiveCarts();
    std::reverse(list.begin(), list.end());
    std::vector<Cart*> marked;
    // One pass takes everything it can: when gems are still owed after it, every cart is
    // empty, so further passes would find nothing.
    if (m > 0) {
        for (Cart* cart : list) {
            std::vector<engine::SceneObject*> gems = LiveGems(*cart);
            const int count = static_cast<int>(gems.size());
            const int n = std::min(m, count);
            if (n >= count) marked.push_back(cart);
            for (int k = 0; k < n; ++k)
                GetScene().Destroy(gems[static_cast<size_t>(count - 1 - k)]);
            m -= n;
        }
    }
    // The wallet counts a mined piece from the moment it breaks off, so the carts and the
    // pieces flying to them together hold what the wallet holds. Gems still owed were paid
    // while in the air: those flights end here, newest (last cart) first. A cart that still
    // waits for a piece stays, so the piece lands and the wallet and the carts agree.
    PlayBezier* flights = PlayBezier::i.Get();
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
