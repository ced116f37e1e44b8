// The flights' key of the headless state summary, from the active scene's PlayBezier:
//   flights: [{"object": path, "destination": path or null, "t": progress}, ...] in the order
//            they were added
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "game/animation/PlayBezier.h"

namespace game {
namespace {

nlohmann::json PathOf(const engine::Handle<engine::Transform>& t) {
    const engine::Transform* tr = t.Get();
    return tr ? nlohmann::json(tr->GetObject().Path()) : nlohmann::json(nullptr);
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    PlayBezier* pb = scene ? scene->FindObjectOfType<PlayBezier>(true) : nullptr;
    if (!pb) return;
    nlohmann::json flights = nlohmann::json::array();
    for (const BezierComponentClass& f : pb->Flights())
        flights.push_back({{"object", PathOf(f.orginalTransform)},
                           {"destination", PathOf(f.destinationTransform)},
                           {"t", f.t}});
    out["flights"] = std::move(flights);
}

const bool registered = [] {
    engine::StateReport::Add("game/animation", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
