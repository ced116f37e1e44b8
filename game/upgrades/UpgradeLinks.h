// UpgradeLinks: the scene's single instances the upgrade panel's components (the buttons, the
// info and debug toggles) read: the game manager, the upgrades, the player and the cargo ship,
// found when such a component is created.
#pragma once

#include "engine/core/Handle.h"

namespace engine {
class Scene;
}

namespace game {

class IdleEngine;
class Upgrades;
class Facility_CargoShip;
class PlayerCTRL;

struct UpgradeLinks {
    engine::Handle<IdleEngine> id;
    engine::Handle<Upgrades> upgrades;
    engine::Handle<PlayerCTRL> player;
    engine::Handle<Facility_CargoShip> cargoShip;

    /// Finds them in `scene` (each none when missing); the upgrades on a hidden object too when
    /// `hiddenUpgrades`.
    void FindLinks(engine::Scene& scene, bool hiddenUpgrades);
};

}  // namespace game
