// The upgrades' key of the headless state summary, from the active scene's Upgrades (hidden
// panel included):
//   upgrades: [{"name", "level", "levelLabel", "cost", "interactable"}] for mine speed, mine
//             strength, cart capacity, cart count and exchange rate, in that order
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "engine/ui/Button.h"
#include "game/upgrades/Upgrades.h"

namespace game {
namespace {

nlohmann::json Entry(const char* name, int level, const engine::Handle<engine::Text>& levelText,
                     const engine::Handle<engine::Text>& costText) {
    const engine::Text* cost = costText.Get();
    const engine::Button* button = cost ? cost->GetComponentInParent<engine::Button>() : nullptr;
    return {
        {"name", name},
        {"level", level},
        {"levelLabel", levelText ? levelText->text : ""},
        {"cost", cost ? cost->text : ""},
        {"interactable", button ? nlohmann::json(button->interactable) : nlohmann::json(nullptr)}};
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    const Upgrades* u = scene ? scene->FindObjectOfType<Upgrades>(true) : nullptr;
    if (!u) return;
    out["upgrades"] = nlohmann::json::array({
        Entry("mineSpeed", u->levelSpeed, u->textLevelSpeed, u->textCostSpeed),
        Entry("mineStrength", u->levelStrength, u->textLevelStrength, u->textCostStrength),
        Entry("cartCapacity", u->levelCapacity, u->textLevelCapacity, u->textCostCapacity),
        Entry("cartCount", u->levelCount, u->textLevelCount, u->textCostCount),
        Entry("exchangeRate", u->levelPrice, u->textLevelPrice, u->textCostPrice),
    });
}

const bool registered = [] {
    engine::StateReport::Add("game/upgrades", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
