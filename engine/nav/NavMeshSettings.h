// NavMeshSettings: scene data for how the scene's navigation mesh is carved out of its
// sources (the agent's size and reach, the voxel size). At most one per scene; when it is
// created it hands its values to the scene's NavigationWorld, which builds with them. A scene
// without one builds with NavMeshBuilder::Settings' defaults (an agent 0.5 wide each way, 2
// tall, climbing 0.4 and walking slopes up to 45 degrees).
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshSettings : public Component {
  public:
    /// Runs before the scene's other components, so the first build uses these values.
    static constexpr int kExecutionOrder = -2000;

    float agentRadius = NavMeshBuilder::Settings{}.agentRadius;
    float agentHeight = NavMeshBuilder::Settings{}.agentHeight;
    float maxClimb = NavMeshBuilder::Settings{}.maxClimb;
    float maxSlope = NavMeshBuilder::Settings{}.maxSlope;
    /// Horizontal voxel size; 0 picks a third of agentRadius (at least 0.05), so the walkable
    /// area ends exactly agentRadius from walls and edges.
    float cellSize = 0;
    float cellHeight = NavMeshBuilder::Settings{}.cellHeight;
    float minRegionArea = NavMeshBuilder::Settings{}.minRegionArea;

    /// The values as builder settings.
    NavMeshBuilder::Settings ToSettings() const;
    /// Hands the values to the NavigationWorld (rebuilding at the next frame). Bad values are
    /// named in one error line and the world keeps what it had.
    void Awake() override;
    /// Refuses values that cannot build a mesh at load.
    void Validate(std::vector<std::string>& errors) const override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("agentRadius", &NavMeshSettings::agentRadius);
        b.Field("agentHeight", &NavMeshSettings::agentHeight);
        b.Field("maxClimb", &NavMeshSettings::maxClimb);
        b.Field("maxSlope", &NavMeshSettings::maxSlope);
        b.Field("cellSize", &NavMeshSettings::cellSize);
        // Finer voxels cost memory with the square: 0.01 over one island is gigabytes.
        FieldRule(
            b, &NavMeshSettings::cellSize,
            [](float v) { return v == 0 || (v >= 0.05f && v <= 10); },
            "must be 0 (a third of agentRadius) or in 0.05..10");
        b.Field("cellHeight", &NavMeshSettings::cellHeight);
        b.Field("minRegionArea", &NavMeshSettings::minRegionArea);
    }
};

}  // namespace engine
