// The notices' key of the headless state summary:
//   notices: [{"text": "Progress cannot be saved: the disk is full", "time": 12.5}, ...]: every
//            notice of the run, oldest first, with the unscaled time it appeared on the screen;
//            those still waiting for a level's screen last, with "time": null
#include <nlohmann/json.hpp>

#include "engine/core/StateReport.h"
#include "game/ui/Notices.h"

namespace game {
namespace {

void Contribute(nlohmann::json& out) {
    nlohmann::json notices = nlohmann::json::array();
    for (const Notices::Entry& e : Notices::All())
        notices.push_back({{"text", e.text},
                           {"time", e.shownAt ? nlohmann::json(*e.shownAt) : nlohmann::json()}});
    out["notices"] = std::move(notices);
}

const bool registered = [] {
    engine::StateReport::Add("game/ui notices", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
