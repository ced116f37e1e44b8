#include "game/facilities/PlayerLink.h"

#include "game/animation/PlayBezier.h"
#include "game/player/PlayerCTRL.h"
#include "game/resources/Resource.h"

namespace game {

engine::Component* PlayerLink::Find(const engine::Scene& scene) {
    return scene.FindObjectOfType<PlayerCTRL>();
}

engine::Transform* PlayerLink::TransformOf(engine::Component* p) {
    return p ? &p->GetTransform() : nullptr;
}

bool PlayerLink::IsFull(engine::Component* c) {
    const auto* p = engine::ComponentCast<PlayerCTRL>(c);
    return p && p->IsFull();
}

int PlayerLink::CartCapacity(const engine::Component* c) {
    const auto* p = engine::ComponentCast<const PlayerCTRL>(c);
    return p ? p->cartCapacity : 0;
}

int PlayerLink::MaxCart(const engine::Component* c) {
    const auto* p = engine::ComponentCast<const PlayerCTRL>(c);
    return p ? p->maxCart : 0;
}

engine::Transform* PlayerLink::LastCart(PlayerCTRL* p) {
    engine::Transform* carts = p && p->carts ? &p->carts->GetTransform() : nullptr;
    const int n = carts ? p->CartCount() : 0;
    return n > 0 && n <= carts->ChildCount() ? carts->GetChild(n - 1) : nullptr;
}

bool PlayerLink::Fly(engine::SceneObject& piece, engine::SceneObject& destination, float h) {
    PlayBezier* flights = PlayBezier::i.Get();
    if (!flights) return false;
    flights->AddAnim(piece, destination, h);
    return true;
}

void PlayerLink::CollectMe(engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Resource>()) r->CollectMe();
}

}  // namespace game
