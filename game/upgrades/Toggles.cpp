/*
 * Writes level and current value of the upgrades on the labels, then brings them to a common font
 * size in two passes: the first sets each text and measures it, the second fixes the smallest size
 * found on each label present. Values are read live from the game manager, the player and the
 * ship, with a question mark where one is missing.
 */
#include "game/upgrades/Toggles.h"

#include <algorithm>
#include <limits>

#include "engine/data/RegisterComponent.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT(Toggles);

void Toggles::UpdateTexts() {
    engine::Text* labels[] = {textSpeed.Get(), textStrength.Get(), textCapacity.Get(),
                              textCount.Get(), textPrice.Get()};
    const engine::Toggle* t = toggle.Get();
    // Automatic fitting is turned back on only while the toggle is off, when the background is
    // opaque. Otherwise the flag stays as it was, which after an earlier call is off.
    if (t && !t->isOn)
        for (engine::Text* l : labels)
            if (l) l->resizeTextForBestFit = true;

    const Upgrades* up = upgrades.Get();
    const IdleEngine* m = id.Get();
    const Facility_CargoShip* ship = cargoShip.Get();
    // Levels are stored from 0 and shown from 1, so a stored 3 reads "level 4"; without upgrades
    // it reads "level 1".
    auto level = [&](int Upgrades::*field) { return std::to_string(up ? up->*field + 1 : 1); };
    // The order must match the labels array, since both are read with the same index.
    const std::string texts[] = {
        "level " + level(&Upgrades::levelSpeed) +
            "\nmine speed: " + (m ? Upgrades::SpeedText(m->mineSpeed) : "?"),
        "level " + level(&Upgrades::levelStrength) +
            "\nmine strength: " + (m ? std::to_string(m->mineStrength + 2) : "?"),
        "level " + level(&Upgrades::levelCapacity) +
            "\ncart capacity: " + (player ? std::to_string(player->cartCapacity) : "?"),
        "level " + level(&Upgrades::levelCount) +
            "\ncart count: " + (player ? std::to_string(player->maxCart) : "?"),
        "level " + level(&Upgrades::levelPrice) + "\nexchange rate: " +
            (ship ? std::to_string(ship->resourceIn.second) + "->" +
                        std::to_string(ship->resourceOut.second)
                  : "?->?"),
    };
    int smallest = std::numeric_limits<int>::max();
    for (int i = 0; i < 5; ++i)
        if (engine::Text* l = labels[i]) {
            l->text = texts[i];
            smallest = std::min(smallest, l->ComputedFontSize());  // lays the new text out now
        }
    // Runs only once the minimum is known: sizes 30, 24 and 28 give 24 on each label. Fitting goes
    // off so that the fixed size holds.
    for (engine::Text* l : labels)
        if (l) {
            l->resizeTextForBestFit = false;
            l->fontSize = smallest;
        }
}

}  // namespace game
