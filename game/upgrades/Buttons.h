// Buttons: the handlers the upgrade panel's buttons call through their click hooks: one
// purchase per upgrade (pay the next cost in coins, haptics, the level-up sound and particles,
// then the raise), closing the panel, and the scene reload.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/ambient/AudioHolder.h"
#include "game/upgrades/UpgradeLinks.h"

namespace engine {
class Button;
}

namespace game {

class Buttons : public engine::Component, private UpgradeLinks {
  public:
    /// The line logged when mine speed cannot be paid.
    static constexpr const char* kCannotExchangeSpeed = "Cannot exchange for speed upgrade";
    /// The hook method that closes a panel, as scene data names it.
    static constexpr const char* kExitCanvas = "ExitCanvas";

    /// Finds the game manager, the player, the upgrades, the cargo ship and the sound holder.
    void Awake() override;

    /// Purchases: nothing at the maximum level; nothing (mine speed: one log line) when the
    /// wallet lacks the cost; otherwise pay, feedback, raise.
    void IncreaseMineSpeed();
    void IncreaseMineStrength();
    void IncreaseCartCapacity();
    void IncreaseCartCount();
    void IncreaseExchangeRate();
    /// Hides the nearest canvas at or above this component (closes the panel).
    void ExitCanvas();
    /// True when a click on `button` closes its panel (one of its click hooks calls ExitCanvas).
    static bool Closes(const engine::Button& button);
    /// Time scale back to 1, then reloads the active scene by name (nothing is saved first).
    void Reload();

    template <class B>
    static void Reflect(B& b) {
        b.Method("IncreaseMineSpeed", &Buttons::IncreaseMineSpeed);
        b.Method("IncreaseMineStrength", &Buttons::IncreaseMineStrength);
        b.Method("IncreaseCartCapacity", &Buttons::IncreaseCartCapacity);
        b.Method("IncreaseCartCount", &Buttons::IncreaseCartCount);
        b.Method("IncreaseExchangeRate", &Buttons::IncreaseExchangeRate);
        b.Method(kExitCanvas, &Buttons::ExitCanvas);
        b.Method("Reload", &Buttons::Reload);
    }

  private:
    enum class Effect { Player, Ship };
    // The shared purchase: `level` of `table`, the unaffordable log line (or none), the
    // level-up effect and the raise.
    void Purchase(int level, const std::vector<int>& table, const char* logWhenShort, Effect effect,
                  void (Upgrades::*raise)());

    engine::Handle<AudioHolder> ah;
};

}  // namespace game
