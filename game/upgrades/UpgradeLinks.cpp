/*
 * Fills the four handles by type lookup, overwriting earlier ones; the flag reaches only the
 * upgrades lookup, so the others keep the lookup's default treatment of hidden objects.
 */
#include "game/upgrades/UpgradeLinks.h"

#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

void UpgradeLinks::FindLinks(engine::Scene& scene, bool hiddenUpgrades) {
    id = scene.FindObjectOfType<IdleEngine>();
    upgrades = scene.FindObjectOfType<Upgrades>(hiddenUpgrades);
    player = scene.FindObjectOfType<PlayerCTRL>();
    cargoShip = scene.FindObjectOfType<Facility_CargoShip>();
}

}  // namespace game
