#include "game/facilities/PlayerLink.h"

#include "game/animation/PlayBezier.h"
#include "game/player/PlayerCTRL.h"
#include "game/resources/Resource.h"

namespace game {

bool PlayerLink::Fly(engine::SceneObject& piece, engine::SceneObject& destination, float h) {
    PlayBezier* flights = PlayBezier::i.Get();
    if (!flights) return false;
    flights->AddAnim(piece, destination, h);
    return true;
}

void PlayerLink::CollectMe(engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Resource>()) r->CollectMe();
}

namespace {
PlayerCTRL* As(engine::Component* c) {
    return dynamic_cast<PlayerCTRL*>(c);
}
const PlayerCTRL* As(const engine::Component* c) {
    return dynamic_cast<const PlayerCTRL*>(c);
}
}  // namespace

engine::Component* PlayerLink::Find(const engine::Scene& scene) {
    return scene.FindObjectOfType<PlayerCTRL>();
}
engine::Transform* PlayerLink::TransformOf(engine::Component* c) {
    auto* p = As(c);
    return p ? &p->GetTransform() : nullptr;
}
void PlayerLink::StartSpend(engine::Component& owner, engine::Component* c, int m) {
    auto* p = As(c);
    if (p) owner.StartCoroutine(p->SpendCoroutine(m, false));
}
bool PlayerLink::IsFull(engine::Component* c) {
    auto* p = As(c);
    return p && p->IsFull();
}
int PlayerLink::CartCapacity(const engine::Component* c) {
    auto* p = As(c);
    return p ? p->cartCapacity : 0;
}
int PlayerLink::MaxCart(const engine::Component* c) {
    auto* p = As(c);
    return p ? p->maxCart : 0;
}
int PlayerLink::CartCount(engine::Component* c) {
    auto* p = As(c);
    return p ? p->CartCount() : 0;
}
void PlayerLink::AddCart(engine::Component* c) {
    auto* p = As(c);
    if (p) p->AddCart();
}
engine::Transform* PlayerLink::LastCart(engine::Component* c) {
    auto* p = As(c);
    engine::Transform* carts = p && p->carts ? &p->carts->GetTransform() : nullptr;
    const int n = carts ? p->CartCount() : 0;
    return n > 0 && n <= carts->ChildCount() ? carts->GetChild(n - 1) : nullptr;
}
void PlayerLink::RaiseCartCapacity(engine::Component* c) {
    auto* p = As(c);
    if (p) p->cartCapacity += 1;
}
void PlayerLink::RaiseMaxCart(engine::Component* c) {
    auto* p = As(c);
    if (p) p->maxCart += 1;
}
void PlayerLink::UpdateMineSpeed(engine::Component* c, float multiplier) {
    auto* p = As(c);
    if (p) p->UpdateMineSpeed(multiplier);
}
void PlayerLink::LevelUp(engine::Component* c) {
    auto* p = As(c);
    if (p) p->LevelUp();
}

}  // namespace game
