/*
 * Turns panel clicks into paid upgrades. The five Increase handlers differ only in what they pass
 * to Purchase: level and cost table from Upgrades, an optional log line, a level-up effect and a
 * pointer to the raising method. Purchase charges the wallet through IdleEngine, gives the
 * feedback and then calls the raise, which also redraws the labels. Awake must run first, as the
 * handlers do nothing while the upgrades handle is empty.
 */
#include "game/upgrades/Buttons.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT(Buttons);

void Buttons::Awake() {
    FindLinks(GetScene(), false);
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

void Buttons::Purchase(int level, const std::vector<int>& table, const char* logWhenShort,
                       Effect effect, void (Upgrades::*raise)()) {
    IdleEngine* manager = id.Get();
    Upgrades* up = upgrades.Get();
    if (!manager || !up) return;
    // The level is also the index of the next cost: with 11 speed costs, level 10 still buys for
    // 1024 and level 11 stops here.
    if (level >= static_cast<int>(table.size())) return;
    const int c = table[static_cast<size_t>(level)];
    if (!manager->Exchange({Resource::Type::Coin, c}, std::nullopt, true)) {
        if (logWhenShort) engine::Log::Info(logWhenShort);
        return;
    }
    // The call with true above only tests the wallet; this one pays. It precedes the raise, whose
    // label refresh enables buttons by the coins left.
    manager->Exchange({Resource::Type::Coin, c}, std::nullopt, false);
    Utils::HapticNotification(1);
    // A missing holder, source or clip skips the sound, not the purchase.
    if (AudioHolder* holder = ah.Get())
        if (engine::AudioSource* source = holder->player.Get())
            if (const auto* clip = holder->Clip(AudioHolder::SFX::levelup))
                source->PlayOneShot(*clip);
    if (effect == Effect::Ship) {
        if (Facility_CargoShip* ship = cargoShip.Get()) ship->LevelUp();
    } else {
        if (PlayerCTRL* p = player.Get()) p->LevelUp();
    }
    (up->*raise)();
}

void Buttons::IncreaseMineSpeed() {
    if (Upgrades* u = upgrades.Get())
        Purchase(u->levelSpeed, u->costSpeed, kCannotExchangeSpeed, Effect::Player,
                 &Upgrades::UpgradeSpeed);
}
void Buttons::IncreaseMineStrength() {
    if (Upgrades* u = upgrades.Get())
        Purchase(u->levelStrength, u->costStrength, nullptr, Effect::Player,
                 &Upgrades::UpgradeStrength);
}
void Buttons::IncreaseCartCapacity() {
    if (Upgrades* u = upgrades.Get())
        Purchase(u->levelCapacity, u->costCapacity, nullptr, Effect::Player,
                 &Upgrades::UpgradeCapacity);
}
void Buttons::IncreaseCartCount() {
    if (Upgrades* u = upgrades.Get())
        Purchase(u->levelCount, u->costCount, nullptr, Effect::Player, &Upgrades::UpgradeCount);
}
void Buttons::IncreaseExchangeRate() {
    if (Upgrades* u = upgrades.Get())
        Purchase(u->levelPrice, u->costPrice, nullptr, Effect::Ship, &Upgrades::UpgradePrice);
}

void Buttons::ExitCanvas() {
    if (engine::Canvas* canvas = GetComponentInParent<engine::Canvas>())
        canvas->GetObject().SetActive(false);
}

bool Buttons::Closes(const engine::Button& button) {
    // Compares the method name alone, not the hook's target; without hooks the answer is false.
    for (const engine::HookCall& call : button.onClick.calls)
        if (call.method == kExitCanvas) return true;
    return false;
}

void Buttons::Reload() {
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

}  // namespace game
