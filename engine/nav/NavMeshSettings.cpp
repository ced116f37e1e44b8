/*
 * Passes the scene's navigation settings to its NavigationWorld once, when the component wakes.
 * Validate and Awake both convert the fields through ToSettings first, so the values checked are
 * the ones handed over, derived cell size included.
 */
#include "engine/nav/NavMeshSettings.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT_ORDER(NavMeshSettings, NavMeshSettings::kExecutionOrder);

NavMeshBuilder::Settings NavMeshSettings::ToSettings() const {
    NavMeshBuilder::Settings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    // An agentRadius of 0.6 gives 0.2; a radius of 0.09 would give 0.03, so 0.05 is used.
    s.cellSize = cellSize != 0 ? cellSize : std::max(agentRadius / 3, 0.05f);
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavMeshSettings::Validate(std::vector<std::string>& errors) const {
    std::string error;
    if (!ToSettings().Validate(error)) errors.push_back(error);
}

void NavMeshSettings::Awake() {
    const NavMeshBuilder::Settings s = ToSettings();
    std::string error;
    if (!s.Validate(error)) {
        Log::Error("NavMeshSettings on \"" + GetObject().Path() + "\": " + error +
                   "; the mesh keeps its settings");
        return;
    }
    // Assigning settings does not trigger a build by itself; SourcesChanged makes an already built
    // mesh due again, unless it was loaded baked.
    NavigationWorld& world = GetScene().System<NavigationWorld>();
    world.settings = s;
    world.SourcesChanged();
}

}  // namespace engine
