// PlayerCTRL: the cart train (AddCart, CartCount, IsFull, UpdateCart, the cart queries and the
// follower chain).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/animation/PlayBezier.h"
#include "game/core/IdleEngine.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"

namespace game {

namespace {

// A cart (or stacked resource) that a spend or the scene has already destroyed is still a
// child until the frame ends; it is no longer part of the train.
bool Dying(const engine::Transform& t) {
    return t.GetObject().IsDestroyPending();
}

}  // namespace

int PlayerCTRL::CartCount() const {
    const engine::SceneObject* c = carts.Get();
    if (!c) return 0;
    int n = 0;
    for (const engine::Transform* child : c->GetTransform().Children()) n += Dying(*child) ? 0 : 1;
    return n;
}

engine::Transform* PlayerCTRL::LastCart() const {
    const engine::SceneObject* c = carts.Get();
    if (!c) return nullptr;
    const auto& children = c->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!Dying(**it)) return *it;
    return nullptr;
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

    // Behind the last cart that stays: one a spend is destroying this frame is no reference.
    const engine::Transform* last = LastCart();
    const engine::Transform& ref = last ? *last : GetTransform();
    engine::Transform& t = cart->GetTransform();
    t.SetPosition(ref.Position() - kCartSpacing * ref.Forward());
    t.SetRotation(ref.Rotation());
    t.SetParent(&parent->GetTransform(), true);
    LinkTrain();
    ft->Init();
    return cart;
}

void PlayerCTRL::LinkTrain() {
    // player -> cart 0 -> ... -> last cart -> stacked resources in stacking order. The player
    // has one follower slot, so whatever joins the chain joins it at its end, and the carts
    // keep following when a resource is stacked.
    FollowTrace* prev = nullptr;
    auto link = [&](FollowTrace* next) {
        if (prev)
            prev->follower = next;
        else
            follower = next;
        prev = next;
    };
    if (const engine::SceneObject* c = carts.Get())
        for (engine::Transform* child : c->GetTransform().Children())
            if (!Dying(*child))
                if (FollowTrace* ft = child->GetObject().GetComponent<FollowTrace>()) link(ft);
    if (const IdleEngine* e = id.Get())
        if (const engine::Transform* stack = e->stacking.Get())
            for (engine::Transform* child : stack->Children())
                if (!Dying(*child))
                    if (FollowTrace* ft = child->GetObject().GetComponent<FollowTrace>()) link(ft);
    link(nullptr);
}

engine::Transform& PlayerCTRL::TrainEnd() {
    if (const IdleEngine* e = id.Get())
        if (const engine::Transform* stack = e->stacking.Get()) {
            const auto& children = stack->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (!Dying(**it) && (*it)->GetObject().GetComponent<FollowTrace>()) return **it;
        }
    engine::Transform* last = LastCart();
    return last ? *last : GetTransform();
}

float PlayerCTRL::ArcHeight(float distance) {
    return std::max(std::sqrt(8 * distance), 3.0f);
}

bool PlayerCTRL::CarryGem(engine::SceneObject& gem, const Resource* credit) {
    IdleEngine* e = id.Get();
    if (credit && e) e->Collect(*credit);
    // The train grows first, so the gem's cart exists when it flies: the gem that brings the
    // count to g rides in cart (g - 1) / cartCapacity.
    if (e && cartCapacity > 0) {
        const int* gems = e->resources.Find(Resource::Type::Gem);
        const int needed = ((gems ? *gems : 0) - 1) / cartCapacity;
        for (int k = 0; k < 100; ++k)
            if (needed >= CartCount()) AddCart();
    }
    if (auto* body = gem.GetComponent<engine::Rigidbody>()) {
        body->isKinematic = true;
        body->constraints = engine::Rigidbody::Constraints::None;
    }
    if (auto* collider = gem.GetComponent<engine::Collider>()) collider->isTrigger = true;

    engine::Transform* cart = LastCart();
    PlayBezier* flights = PlayBezier::Of(GetScene());
    if (!cart || !flights) return false;
    const float d = glm::length(cart->Position() - GetTransform().Position());
    flights->AddAnim(gem, cart->GetObject(), ArcHeight(d));
    return true;
}

bool PlayerCTRL::IsFull() const {
    const IdleEngine* e = id.Get();
    const int* gems = e ? e->resources.Find(Resource::Type::Gem) : nullptr;
    return gems && int64_t{*gems} >= int64_t{cartCapacity} * int64_t{maxCart};
}

void PlayerCTRL::ActiveCarts(std::vector<Cart*>& out) const {
    out.clear();
    if (const engine::SceneObject* c = carts.Get())
        for (engine::Transform* child : c->GetTransform().Children())
            if (child->GetObject().ActiveSelf() && !Dying(*child))
                if (Cart* cart = child->GetObject().GetComponent<Cart>()) out.push_back(cart);
}

std::vector<Cart*> PlayerCTRL::ActiveCarts() const {
    std::vector<Cart*> out;
    ActiveCarts(out);
    return out;
}

int PlayerCTRL::CarriedGems() const {
    ActiveCarts(cartScratch_);
    int n = 0;
    for (const Cart* cart : cartScratch_) n += cart->GemCount();
    return n;
}

void PlayerCTRL::UpdateCart() {
    ActiveCarts(cartScratch_);
    for (Cart* cart : cartScratch_) cart->ShowFill(cartCapacity);
}

}  // namespace game
