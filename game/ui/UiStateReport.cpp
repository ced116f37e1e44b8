// The screen's keys of the headless state summary:
//   camera: {"framesChecked": n, "playerOutside": n, "firstOutside": s or null}: frames of the
//           whole run in which a camera rig looked for the shown player, those in which the
//           player's centre was off the screen, and the unscaled time of the first of them
//   guide:  {"step": "Mine", "target": PATH, "arrow": [x, y, z] or null, "ring": [x, y, z] or
//           null, "buttonHint": true/false}
//   labels: [{"owner": PATH, "caption": "Igloo", "value": "3/14", "rect": [x, y, w, h]}, ...]:
//           the world labels on the screen
//   pops:   ["+3", ...]: the gains rising on the screen
//   zones:  {"target": [x, y, w, h] or null, "player": [x, y, w, h] or null}: what the screen
//           keeps clear (ClearZones), in pixels
//   successes: [{"scene": "Level1", "text": "Bridge built", "time": s}, ...]: the banners of
//           finished constructions the whole run showed (the newest 1,000)
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "game/ui/CameraRig.h"
#include "game/ui/ClearZones.h"
#include "game/ui/FeedbackPops.h"
#include "game/ui/Guide.h"
#include "game/ui/Successes.h"
#include "game/ui/WorldLabels.h"

namespace game {
namespace {

nlohmann::json Box(const std::optional<engine::Rect>& r) {
    if (!r) return nullptr;
    return {r->x, r->y, r->width, r->height};
}

nlohmann::json Point(const engine::SceneObject* o) {
    if (!o) return nullptr;
    const engine::Vec3 p = o->GetTransform().Position();
    return {p.x, p.y, p.z};
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return;
    const CameraRig::Tally& t = CameraRig::ProcessTally();
    if (t.checked > 0)
        out["camera"] = {{"framesChecked", t.checked},
                         {"playerOutside", t.outside},
                         {"firstOutside",
                          t.firstOutside < 0 ? nlohmann::json() : nlohmann::json(t.firstOutside)}};
    if (const Guide* g = scene->FindObjectOfType<Guide>(true))
        out["guide"] = {{"step", GuidePlan::Name(g->Step())},
                        {"target", g->TargetPath()},
                        {"arrow", Point(g->ShownArrow())},
                        {"ring", Point(g->ShownRing())},
                        {"buttonHint", g->ShownButtonHint() != nullptr}};
    if (const WorldLabels* w = scene->FindObjectOfType<WorldLabels>(true)) {
        nlohmann::json labels = nlohmann::json::array();
        for (const WorldLabels::Shown& l : w->ShownLabels())
            labels.push_back({{"owner", l.owner},
                              {"caption", l.caption},
                              {"value", l.value},
                              {"rect", {l.rect.x, l.rect.y, l.rect.width, l.rect.height}}});
        out["labels"] = std::move(labels);
    }
    if (const FeedbackPops* p = scene->FindObjectOfType<FeedbackPops>(true))
        out["pops"] = p->ShownTexts();
    if (scene->FindSystem<ClearZones>()) {
        const ClearZones& z = ClearZones::Read(*scene);
        out["zones"] = {{"target", Box(z.target)}, {"player", Box(z.player)}};
    }
    nlohmann::json successes = nlohmann::json::array();
    for (const Successes::Record& r : Successes::ProcessLog())
        successes.push_back({{"scene", r.scene}, {"text", r.text}, {"time", r.time}});
    if (!successes.empty()) out["successes"] = std::move(successes);
}

const bool registered = [] {
    engine::StateReport::Add("game/ui", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
