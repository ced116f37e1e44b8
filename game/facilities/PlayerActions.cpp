/*
 * Turns the player's dig and trade poses on and off from the facility whose area the player stands
 * in. SetDig and SetTrade both go through AreaObject to reach the touched collider's object, then
 * search upwards from it for the facility. Awake must have filled the handles first; a missing
 * link on the way turns the pose off. ValidateSceneLinks checks the layer setup that this lookup
 * depends on.
 */
#include "game/facilities/PlayerActions.h"

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/Collider.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Crystal.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/support/ContactFilter.h"

namespace game {

FM_REGISTER_COMPONENT(PlayerActions);

void PlayerActions::Awake() {
    player = GetComponent<PlayerCTRL>();
    anim = GetObject().GetComponentInChildren<engine::Animator>(true);
    id = GetScene().FindObjectOfType<IdleEngine>();
}

// Walks player, trigger entry, trigger and touched object, giving nullptr at the first one that is
// missing. Callers therefore need a single null test.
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
    // Without a player AreaObject has already returned nullptr, so facility is null and the pose
    // stays off even though the cart test passes. A call with canDig false takes the same path and
    // hides the shovel.
    const bool on = canDig && facility && facility->enableOperate && !(p && p->IsFull());
    if (p)
        if (engine::SceneObject* shovel = p->shovel.Get()) shovel->SetActive(on);
    if (engine::Animator* a = anim.Get()) a->SetBool("Dig", on);
}

void PlayerActions::SetTrade(bool canTrade) {
    engine::SceneObject* area = AreaObject(PlayerCTRL::Action::Trade);
    const auto* ship = area ? area->GetComponentInParent<Facility_CargoShip>() : nullptr;
    IdleEngine* manager = id.Get();
    // The ship and manager tests come first, so Exchange is not called without both and the pose
    // goes off.
    const bool affordable =
        ship && manager && manager->Exchange(ship->resourceIn, ship->resourceIn, true);
    const bool on = canTrade && affordable;
    if (engine::Animator* a = anim.Get()) a->SetBool("Trade", on);
    if (PlayerCTRL* p = player.Get())
        if (engine::SceneObject* words = p->words.Get()) words->SetActive(on);
}

namespace {

// What the player's area for `action` is meant to find.
bool Serves(PlayerCTRL::Action action, const Facility& f) {
    if (action == PlayerCTRL::Action::Trade) return dynamic_cast<const Facility_CargoShip*>(&f);
    return dynamic_cast<const Facility_CrystalPieces*>(&f) ||
           dynamic_cast<const Facility_Crystal*>(&f);
}

}  // namespace

// Fetches PlayerCTRL directly instead of using the handle, so it does not depend on Awake having
// run. Each bound area is compared with every facility and that facility's colliders: a wrong
// facility gives one error per accepted collider, a right one gives an error only when none is
// accepted. A ship with two colliders on the dig layer yields two dig errors; a crystal with three
// colliders, one accepted, yields none.
void PlayerActions::ValidateSceneLinks(std::vector<std::string>& errors) const {
    const PlayerCTRL* p = GetComponent<PlayerCTRL>();
    if (!p) {
        errors.push_back(
            "no PlayerCTRL on the object: its layerActions are the dig and trade areas");
        return;
    }
    for (const PlayerCTRL::LayerActions& entry : p->layerActionsTmp) {
        const ActionStayCollision* area = entry.asc.Get();
        if (!area) continue;
        const bool dig = entry.action == PlayerCTRL::Action::Dig;
        const std::string action = dig ? "dig" : "trade";
        const std::string meant = dig ? "crystal" : "cargo ship";
        const std::string who = "the " + action + " area \"" + area->GetObject().Path() + "\"";
        for (const Facility* f : GetScene().FindObjectsOfType<Facility>(true)) {
            const bool serves = Serves(entry.action, *f);
            bool found = false;
            for (const engine::Collider* c :
                 f->GetObject().GetComponentsInChildren<engine::Collider>(true)) {
                // A collider counts only for its nearest facility, so one under a nested facility
                // is not also blamed on the outer one.
                if (c->GetComponentInParent<Facility>() != f ||
                    !ContactFilter::LayerAccepted(area->layerNames, *c))
                    continue;
                found = true;
                if (!serves)
                    errors.push_back(who + " accepts the layer \"" +
                                     engine::AssetDatabase::LayerName(c->GetObject().layer) +
                                     "\" of \"" + c->GetObject().Path() + "\", which belongs to " +
                                     f->TypeName() + " \"" + f->GetObject().Path() + "\", not a " +
                                     meant + ": the " + action + " pose would show there");
            }
            if (serves && !found)
                errors.push_back(who + " accepts no area of " + f->TypeName() + " \"" +
                                 f->GetObject().Path() + "\": the " + action +
                                 " pose never shows there");
        }
    }
}

}  // namespace game
