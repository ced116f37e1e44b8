#include "game/facilities/PlayerActions.h"

#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"

namespace game {

FM_REGISTER_COMPONENT(PlayerActions);

void PlayerActions::Awake() {
    player = GetComponent<PlayerCTRL>();
    anim = GetObject().GetComponentInChildren<engine::Animator>(true);
    id = GetScene().FindObjectOfType<IdleEngine>();
}

engine::SceneObject* PlayerActions::AreaObject(PlayerCTRL::Action a) const {
    const PlayerCTRL* p = player.Get();
    const auto* trigger = p ? p->layerActions.Find(a) : nullptr;
    const ActionStayCollision* t = trigger ? trigger->Get() : nullptr;
    return t ? t->colliderObject.Get() : nullptr;
}

void PlayerActions::SetDig(bool canDig) {
    engine::SceneObject* area = AreaObject(PlayerCTRL::Action::Dig);
    const Facility* facility = area ? area->GetComponentInParent<Facility>() : nullptr;
    PlayerCTRL* p = player.Get();
    const bool on = canDig && facility && facility->enableOperate && !(p && p->IsFull());
    if (p)
        if (engine::SceneObject* shovel = p->shovel.Get()) shovel->SetActive(on);
    if (engine::Animator* a = anim.Get()) a->SetBool("Dig", on);
}

void PlayerActions::SetTrade(bool canTrade) {
    engine::SceneObject* area = AreaObject(PlayerCTRL::Action::Trade);
    const auto* ship = area ? area->GetComponentInParent<Facility_CargoShip>() : nullptr;
    IdleEngine* manager = id.Get();
    const bool affordable =
        ship && manager && manager->Exchange(ship->resourceIn, ship->resourceIn, true);
    const bool on = canTrade && affordable;
    if (engine::Animator* a = anim.Get()) a->SetBool("Trade", on);
    if (PlayerCTRL* p = player.Get())
        if (engine::SceneObject* words = p->words.Get()) words->SetActive(on);
}

}  // namespace game
