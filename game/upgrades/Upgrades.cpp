/*
 * Keeps the upgrade levels and carries their effects into the running game. A raise finds its
 * targets again, changes a value on the manager or the player, adds one to the level and ends in
 * UpdateTextCosts. That refresh reads the values back from those objects, so it has to come last,
 * and it leaves the cost and button of each upgrade to ShowCost. Awake fills the handles that the
 * first refresh in Start relies on. Paying and testing the maximum are left to the caller.
 */
#include "game/upgrades/Upgrades.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/Button.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT(Upgrades);

void Upgrades::FindParts() {
    id = GetScene().FindObjectOfType<IdleEngine>();
    player = GetScene().FindObjectOfType<PlayerCTRL>();
    cargoShip = GetScene().FindObjectOfType<Facility_CargoShip>();
}

void Upgrades::Awake() {
    FindParts();
}
void Upgrades::Start() {
    UpdateTextCosts();
}

IdleEngine* Upgrades::Id() const {
    return id.Get();
}
PlayerCTRL* Upgrades::Player() const {
    return player.Get();
}
Facility_CargoShip* Upgrades::CargoShip() const {
    return cargoShip.Get();
}

// Seven digits hide the float error of adding 0.1f: 1 + 0.1f is stored as about 1.10000002 and
// prints as "1.1". The longest such output, sign and exponent included, fits well within the 32
// bytes.
std::string Upgrades::SpeedText(float mineSpeed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(mineSpeed));
    return buf;
}

// The gain is 0.1 / mineSpeed as a percentage, hence 10 / mineSpeed: 10% at speed 1, 5% at speed
// 2. A speed of zero or below falls back to 10, which avoids the division.
std::string Upgrades::SpeedEffect(float mineSpeed) {
    // A tick comes every tInterval / mineSpeed seconds: 0.1 more is this much faster.
    const int percent = mineSpeed > 0 ? int(std::lround(10.0 / double(mineSpeed))) : 10;
    // Above speed 20 the rounding gives 0, so the text is held at 1% or more.
    return "Crystals are mined " + std::to_string(std::max(percent, 1)) + "% faster";
}

// Takes the terms before the purchase. For example, 3 gems in gives "takes 2 gems a trade, not 3",
// 2 in gives "1 gem", and 1 in for 1 coin gives "pays 2 coins a trade, not 1".
std::string Upgrades::PriceEffect(int in, int out) {
    // The ship takes a gem less while it takes more than one, then pays a coin more (as
    // Facility_CargoShip::UpdateResourceIn works the terms out).
    if (in > 1)
        return "The ship takes " + std::to_string(in - 1) + (in - 1 == 1 ? " gem" : " gems") +
               " a trade, not " + std::to_string(in);
    return "The ship pays " + std::to_string(out + 1) + " coins a trade, not " +
           std::to_string(out);
}

// ---------------------------------------------------------------------------------------------
// Raises. Each looks its targets up afresh, as they are rebuilt with every scene.

void Upgrades::UpgradeSpeed() {
    FindParts();
    if (IdleEngine* m = Id()) {
        m->mineSpeed += 0.1f;
        if (PlayerCTRL* p = Player()) p->UpdateMineSpeed(m->mineSpeed);
    }
    // The level counts purchases apart from the effect, so it rises even when the manager or
    // player was not found.
    levelSpeed += 1;
    UpdateTextCosts();
}

void Upgrades::UpgradeStrength() {
    FindParts();
    if (IdleEngine* m = Id()) m->mineStrength += 1;
    levelStrength += 1;
    UpdateTextCosts();
}

void Upgrades::UpgradeCapacity() {
    FindParts();
    if (PlayerCTRL* p = Player()) p->cartCapacity += 1;
    levelCapacity += 1;
    UpdateTextCosts();
}

void Upgrades::UpgradeCount() {
    FindParts();
    if (PlayerCTRL* p = Player()) p->maxCart += 1;
    levelCount += 1;
    UpdateTextCosts();
}

void Upgrades::UpgradePrice() {
    FindParts();
    if (IdleEngine* m = Id()) m->exchangeReduction += 1;
    // Runs after the reduction is raised, so that the ship works out its terms from the new value,
    // and before the refresh, which prints those terms.
    if (Facility_CargoShip* ship = CargoShip()) ship->UpdateResourceIn();
    levelPrice += 1;
    UpdateTextCosts();
}

// ---------------------------------------------------------------------------------------------
// Labels.

void Upgrades::ShowCost(engine::Text* label, int level, const std::vector<int>& table) {
    // The button is reached through its cost label, so without a label the button is left as it
    // was.
    if (!label) return;
    engine::Button* button = label->GetComponentInParent<engine::Button>();
    if (level < static_cast<int>(table.size())) {
        const int cost = table[static_cast<size_t>(level)];
        label->text = std::to_string(cost);
        const bool affordable =
            Id() && Id()->Exchange({Resource::Type::Coin, cost}, std::nullopt, true);
        // Without a manager the cost still shows, but the button is disabled.
        if (button) button->SetInteractable(affordable);
    } else {
        label->text = kMax;
        if (button) button->SetInteractable(false);
    }
}

// Uses the handles as last found, without a new search; a value whose source is missing shows as
// "?". Levels are stored from 0 and shown from 1.
void Upgrades::UpdateTextCosts() {
    const IdleEngine* m = Id();
    const Facility_CargoShip* ship = CargoShip();
    auto set = [](const engine::Handle<engine::Text>& t, std::string s) {
        if (engine::Text* label = t.Get()) label->text = std::move(s);
    };
    const std::string speed = m ? SpeedText(m->mineSpeed) : "?";
    set(textLevelSpeed, "level " + std::to_string(levelSpeed + 1) + ", mine speed: " + speed);
    ShowCost(textCostSpeed.Get(), levelSpeed, costSpeed);
    // The label shows the stored strength plus 2, so a stored 0 reads as 2 and the first raise
    // makes it 3.
    const std::string strength = m ? std::to_string(m->mineStrength + 2) : "?";
    set(textLevelStrength,
        "level " + std::to_string(levelStrength + 1) + ", mine strength: " + strength);
    ShowCost(textCostStrength.Get(), levelStrength, costStrength);
    set(textLevelCapacity, "level " + std::to_string(levelCapacity + 1) + ", cart capacity: " +
                               (Player() ? std::to_string(Player()->cartCapacity) : "?"));
    ShowCost(textCostCapacity.Get(), levelCapacity, costCapacity);
    set(textLevelCount, "level " + std::to_string(levelCount + 1) + ", cart count: " +
                            (Player() ? std::to_string(Player()->maxCart) : "?"));
    ShowCost(textCostCount.Get(), levelCount, costCount);
    const std::string terms = ship ? std::to_string(ship->resourceIn.second) + "->" +
                                         std::to_string(ship->resourceOut.second)
                                   : "?->?";
    set(textLevelPrice, "level " + std::to_string(levelPrice + 1) + ", exchange rate: " + terms);
    ShowCost(textCostPrice.Get(), levelPrice, costPrice);

    // What the next level of each changes, in a player's words.
    auto effect = [&](const engine::Handle<engine::Text>& t, int level,
                      const std::vector<int>& table, std::string line) {
        set(t, level < static_cast<int>(table.size()) ? std::move(line) : kEffectMax);
    };
    // The bound is the same as in ShowCost, so "Fully upgraded" appears together with "MAX". The
    // line is built even then, and dropped.
    effect(textEffectSpeed, levelSpeed, costSpeed,
           m ? SpeedEffect(m->mineSpeed) : "Crystals are mined faster");
    effect(textEffectStrength, levelStrength, costStrength, "Every blow breaks off one more gem");
    effect(textEffectCapacity, levelCapacity, costCapacity, "Carts hold one more gem each");
    effect(textEffectCount, levelCount, costCount, "One more cart follows you");
    effect(textEffectPrice, levelPrice, costPrice,
           ship ? PriceEffect(ship->resourceIn.second, ship->resourceOut.second)
                : "A better price at the ship");
}

}  // namespace game
