// Upgrades: the five upgrade levels bought with coins (mine speed, mine strength, cart
// capacity, cart count, exchange rate), their fixed cost tables, the raise operations that
// apply each effect to the game manager, the player or the cargo ship, and the panel labels
// and purchase buttons that show level, value and next cost, and under each upgrade one line in
// a player's words saying what the next purchase changes ("Carts hold one more gem each"). The
// tables are the only game configuration held in code.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class IdleEngine;
class Facility_CargoShip;
class PlayerCTRL;

class Upgrades : public engine::Component {
  public:
    /// Shown on the cost label of an upgrade that cannot be bought any more.
    static constexpr const char* kMax = "MAX";

    int levelSpeed = 0;
    int levelStrength = 0;
    int levelCapacity = 0;
    int levelCount = 0;
    int levelPrice = 0;
    engine::Handle<engine::Text> textCostSpeed;
    engine::Handle<engine::Text> textCostStrength;
    engine::Handle<engine::Text> textCostCapacity;
    engine::Handle<engine::Text> textCostCount;
    engine::Handle<engine::Text> textCostPrice;
    engine::Handle<engine::Text> textLevelSpeed;
    engine::Handle<engine::Text> textLevelStrength;
    engine::Handle<engine::Text> textLevelCapacity;
    engine::Handle<engine::Text> textLevelCount;
    engine::Handle<engine::Text> textLevelPrice;
    /// What buying the next level changes, for the player (optional).
    engine::Handle<engine::Text> textEffectSpeed;
    engine::Handle<engine::Text> textEffectStrength;
    engine::Handle<engine::Text> textEffectCapacity;
    engine::Handle<engine::Text> textEffectCount;
    engine::Handle<engine::Text> textEffectPrice;
    /// Entries of each cost table: the level at which that upgrade shows "MAX".
    static constexpr int kSpeedLevels = 11;
    static constexpr int kStrengthLevels = 11;
    static constexpr int kCapacityLevels = 8;
    static constexpr int kCountLevels = 8;
    static constexpr int kPriceLevels = 9;
    // Entry i is the coin cost of buying the upgrade at level i.
    std::vector<int> costSpeed{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
    std::vector<int> costStrength{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    std::vector<int> costCapacity{3, 6, 12, 24, 48, 96, 192, 384};
    std::vector<int> costCount{3, 6, 12, 24, 48, 96, 192, 384};
    std::vector<int> costPrice{20, 40, 80, 160, 320, 640, 1280, 2560, 5120};

    /// Finds the game manager, the player and the cargo ship.
    void Awake() override;
    /// Shows the labels before the panel's first frame.
    void Start() override;

    /// Refreshes the ten labels (and the five effect lines) and makes each purchase button
    /// interactable exactly when the wallet holds its next cost (a snapshot: later coins show at
    /// the next refresh).
    void UpdateTextCosts();
    /// Each raises its level by one and applies its effect; no bound test (callers test it).
    void UpgradeSpeed();
    void UpgradeStrength();
    void UpgradeCapacity();
    void UpgradeCount();
    void UpgradePrice();

    /// The game manager, player and cargo ship found last; nullptr when absent.
    IdleEngine* Id() const;
    PlayerCTRL* Player() const;
    Facility_CargoShip* CargoShip() const;

    /// mineSpeed as the labels write it: at most seven significant digits, no trailing zeros.
    static std::string SpeedText(float mineSpeed);
    /// Shown under an upgrade at its maximum.
    static constexpr const char* kEffectMax = "Fully upgraded";
    /// What the next speed upgrade does at `mineSpeed` ("Crystals are mined 10% faster").
    static std::string SpeedEffect(float mineSpeed);
    /// What the next exchange-rate upgrade does to a ship trading `in` gems for `out` coins.
    static std::string PriceEffect(int in, int out);

    template <class B>
    static void Reflect(B& b) {
        b.Field("levelSpeed", &Upgrades::levelSpeed);
        b.Field("levelStrength", &Upgrades::levelStrength);
        b.Field("levelCapacity", &Upgrades::levelCapacity);
        b.Field("levelCount", &Upgrades::levelCount);
        b.Field("levelPrice", &Upgrades::levelPrice);
        b.Field("textCostSpeed", &Upgrades::textCostSpeed);
        b.Field("textCostStrength", &Upgrades::textCostStrength);
        b.Field("textCostCapacity", &Upgrades::textCostCapacity);
        b.Field("textCostCount", &Upgrades::textCostCount);
        b.Field("textCostPrice", &Upgrades::textCostPrice);
        b.Field("textLevelSpeed", &Upgrades::textLevelSpeed);
        b.Field("textLevelStrength", &Upgrades::textLevelStrength);
        b.Field("textLevelCapacity", &Upgrades::textLevelCapacity);
        b.Field("textLevelCount", &Upgrades::textLevelCount);
        b.Field("textLevelPrice", &Upgrades::textLevelPrice);
        b.Field("textEffectSpeed", &Upgrades::textEffectSpeed);
        b.Field("textEffectStrength", &Upgrades::textEffectStrength);
        b.Field("textEffectCapacity", &Upgrades::textEffectCapacity);
        b.Field("textEffectCount", &Upgrades::textEffectCount);
        b.Field("textEffectPrice", &Upgrades::textEffectPrice);
        b.Method("UpdateTextCosts", &Upgrades::UpdateTextCosts);
    }

  private:
    void FindParts();
    // Cost label and button of one upgrade at `level` of `table`.
    void ShowCost(engine::Text* label, int level, const std::vector<int>& table);

    engine::Handle<IdleEngine> id;
    engine::Handle<PlayerCTRL> player;
    engine::Handle<Facility_CargoShip> cargoShip;
};

}  // namespace game
