// The facilities' keys of the headless state summary, from the active scene:
//   facilities: [{"path", "class", "status", "enableOperate", "enableConstruct", "remain",
//                 "paidCost" (the progress a save keeps; null where none is saved),
//                 "remainCosts", "label"}]
//               for every facility in hierarchy order, hidden ones included
//   cargoRate:  {"in": {"type", "n"}, "out": {"type", "n"}} of the scene's cargo ship
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StateReport.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"

namespace game {
namespace {

nlohmann::json Amount(const ResourceAmount& a) {
    return {{"type", engine::EnumName(a.first)}, {"n", a.second}};
}

void Contribute(nlohmann::json& out) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return;
    nlohmann::json list = nlohmann::json::array();
    for (const Facility* f : scene->FindObjectsOfType<Facility>(true)) {
        nlohmann::json costs = nlohmann::json::array();
        for (const auto& [type, n] : f->RemainCosts())
            costs.push_back({{"type", engine::EnumName(type)}, {"n", n}});
        const FacilityProfile p = f->Profile();
        list.push_back({{"path", f->GetObject().Path()},
                        {"class", f->TypeName()},
                        {"status", engine::EnumName(f->GetStatus())},
                        {"enableOperate", f->enableOperate},
                        {"enableConstruct", f->enableConstruct},
                        {"remain", f->Remain()},
                        {"paidCost", p.save.Saved() ? nlohmann::json(p.save.progress)
                                                    : nlohmann::json(nullptr)},
                        {"remainCosts", std::move(costs)},
                        {"label", p.LabelText()}});
    }
    if (list.empty()) return;  // a scene without facilities (the loader): the keys are absent
    out["facilities"] = std::move(list);
    if (const auto* ship = scene->FindObjectOfType<Facility_CargoShip>(true))
        out["cargoRate"] = {{"in", Amount(ship->resourceIn)}, {"out", Amount(ship->resourceOut)}};
}

const bool registered = [] {
    engine::StateReport::Add("game/facilities", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
