// PlayerCTRL: the cart train (AddCart, CartCount, IsFull, UpdateCart and the cart queries).
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/platform/Log.h"
#include "game/core/IdleEngine.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"

namespace game {

int PlayerCTRL::CartCount() const {
    const engine::SceneObject* c = carts.Get();
    return c ? c->GetTransform().ChildCount() : 0;
}

engine::SceneObject* PlayerCTRL::AddCart() {
    engine::SceneObject* parent = carts.Get();
    if (!parent) {
        engine::Log::Error("PlayerCTRL.AddCart on \"" + GetObject().Path() +
                           "\": carts is not set; no cart added");
        return nullptr;
    }
    engine::SceneObject* cart = engine::Instantiate(GetScene(), cartPrefab);
    if (!cart) return nullptr;  // Instantiate logged why
    FollowTrace* ft = cart->GetComponent<FollowTrace>();
    if (!cart->GetComponent<Cart>() || !ft) {
        engine::Log::Error("PlayerCTRL.AddCart: template \"" + cartPrefab.name + "\" has no " +
                           (ft ? "Cart" : "FollowTrace") + " on its root; no cart added");
        GetScene().Destroy(cart);
        return nullptr;
    }

    engine::Transform& parentT = parent->GetTransform();
    const int before = parentT.ChildCount();
    const engine::Transform& ref = before > 0 ? *parentT.GetChild(before - 1) : GetTransform();
    engine::Transform& t = cart->GetTransform();
    t.SetPosition(ref.Position() - kCartSpacing * ref.Forward());
    t.SetRotation(ref.Rotation());
    t.SetParent(&parentT, true);

    if (before == 0) {
        follower = ft;
    } else if (FollowTrace* prev =
                   parentT.GetChild(before - 1)->GetObject().GetComponent<FollowTrace>()) {
        prev->follower = ft;
    }
    ft->Init();
    return cart;
}

bool PlayerCTRL::IsFull() const {
    const IdleEngine* e = id.Get();
    const int* gems = e ? e->resources.Find(Resource::Type::Gem) : nullptr;
    return gems && int64_t{*gems} >= int64_t{cartCapacity} * int64_t{maxCart};
}

std::vector<Cart*> PlayerCTRL::ActiveCarts() const {
    std::vector<Cart*> out;
    if (const engine::SceneObject* c = carts.Get())
        for (engine::Transform* child : c->GetTransform().Children())
            if (child->GetObject().ActiveSelf())
                if (Cart* cart = child->GetObject().GetComponent<Cart>()) out.push_back(cart);
    return out;
}

int PlayerCTRL::CarriedGems() const {
    int n = 0;
    for (const Cart* cart : ActiveCarts()) n += cart->GemCount();
    return n;
}

void PlayerCTRL::UpdateCart() {
    for (Cart* cart : ActiveCarts()) cart->ShowFill(cartCapacity);
}

}  // namespace game
