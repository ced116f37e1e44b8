// The game core's keys of the headless state summary, from the active scene's IdleEngine:
//   wallet:     [{"type": "Coin", "n": 3}, ...] in the wallet's iteration order
//   dashboard:  [{"type": "Coin", "text": "3"}, ...] in dashboard order
//   levelLabel: the level label's text
// Lists of records rather than objects, because a JSON object would lose the order.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "game/core/IdleEngine.h"

namespace game {
namespace {

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    IdleEngine* id = scene ? scene->FindObjectOfType<IdleEngine>() : nullptr;
    if (!id) return;  // not a level scene: the keys are absent

    nlohmann::json wallet = nlohmann::json::array();
    for (const auto& [type, n] : id->resources)
        wallet.push_back({{"type", engine::EnumName(type)}, {"n", n}});
    out["wallet"] = std::move(wallet);

    nlohmann::json dashboard = nlohmann::json::array();
    for (const auto& [type, entry] : id->resourceUIs) {
        const engine::Text* label = id->DashBoardLabel(type);
        dashboard.push_back({{"type", engine::EnumName(type)}, {"text", label ? label->text : ""}});
    }
    out["dashboard"] = std::move(dashboard);

    if (const engine::Text* label = id->levelTxt.Get()) out["levelLabel"] = label->text;
}

const bool registered = [] {
    engine::StateReport::Add("game/core", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
