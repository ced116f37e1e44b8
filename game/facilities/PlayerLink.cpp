#include "game/facilities/PlayerLink.h"

#if __has_include("game/player/PlayerCTRL.h")
#include "game/player/PlayerCTRL.h"
#define FM_PLAYER_LINKED 1
#else
#define FM_PLAYER_LINKED 0
#endif

#if __has_include("game/animation/PlayBezier.h")
#include "game/animation/PlayBezier.h"
#define FM_FLIGHTS_LINKED 1
#else
#define FM_FLIGHTS_LINKED 0
#endif
#if __has_include("game/resources/Resource.h")
#include "game/resources/Resource.h"
#define FM_COLLECT_LINKED 1
#else
#define FM_COLLECT_LINKED 0
#endif

namespace game {

#if FM_FLIGHTS_LINKED
bool PlayerLink::Fly(engine::SceneObject& piece, engine::SceneObject& destination, float h) {
    PlayBezier* flights = PlayBezier::i.Get();
    if (!flights) return false;
    flights->AddAnim(piece, destination, h);
    return true;
}
#else
bool PlayerLink::Fly(engine::SceneObject&, engine::SceneObject&, float) { return false; }
#endif

#if FM_COLLECT_LINKED
void PlayerLink::CollectMe(engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Resource>()) r->CollectMe();
}
#else
void PlayerLink::CollectMe(engine::SceneObject&) {}
#endif

#if FM_PLAYER_LINKED

namespace {
PlayerCTRL* As(engine::Component* c) { return dynamic_cast<PlayerCTRL*>(c); }
const PlayerCTRL* As(const engine::Component* c) { return dynamic_cast<const PlayerCTRL*>(c); }
}  // namespace

engine::Component* PlayerLink::Find(const engine::Scene& scene) { return scene.FindObjectOfType<PlayerCTRL>(); }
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

#else  // no player controller in this build yet: a level without a player

engine::Component* PlayerLink::Find(const engine::Scene&) { return nullptr; }
engine::Transform* PlayerLink::TransformOf(engine::Component*) { return nullptr; }
void PlayerLink::StartSpend(engine::Component&, engine::Component*, int) {}
bool PlayerLink::IsFull(engine::Component*) { return false; }
int PlayerLink::CartCapacity(const engine::Component*) { return 0; }
int PlayerLink::MaxCart(const engine::Component*) { return 0; }
int PlayerLink::CartCount(engine::Component*) { return 0; }
void PlayerLink::AddCart(engine::Component*) {}
engine::Transform* PlayerLink::LastCart(engine::Component*) { return nullptr; }
void PlayerLink::RaiseCartCapacity(engine::Component*) {}
void PlayerLink::RaiseMaxCart(engine::Component*) {}
void PlayerLink::UpdateMineSpeed(engine::Component*, float) {}
void PlayerLink::LevelUp(engine::Component*) {}

#endif

}  // namespace game
