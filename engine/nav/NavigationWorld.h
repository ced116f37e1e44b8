// NavigationWorld: the scene's navigation service (get it with scene.System<NavigationWorld>()).
// It owns
//   - the build settings (agent radius, height, climb, slope, voxel size),
//   - the scene's NavMesh (one Detour tile) and its queries,
//   - the DetourCrowd that moves the scene's enabled NavMeshAgents, one step per frame (after
//     Update, with the frame time, so destinations set in Update move the agent that frame
//     and the motion is as smooth as the frames; a stopped clock moves nothing).
// When the mesh is built: at the first frame of a scene that has sources or agents (so as the
// level loads), or earlier on the first query through Mesh(); again whenever a source was
// enabled or disabled since (a bridge that opens), at the next frame or query; and on every
// explicit Build(). A build gathers the scene's shown, enabled NavMeshSource components as
// they are at that moment; moving a source later needs an explicit Build(). The tile comes
// from NavMeshCache when the same geometry was built before in this process. LoadBaked
// replaces the mesh with a baked file instead (and stops automatic rebuilds). After a rebuild
// or load every agent is placed again where it stands and keeps its destination.
// Coordinates: the engine's (+x right, +y up, +z forward), in world units. Recast and Detour
// are y-up too, so positions pass through unchanged; only handedness differs, and nothing
// here depends on it (surfaces count as walkable from either side).
// The world outlives the scene's objects; it keeps agents by handle.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

class dtCrowd;

namespace engine {

class NavMeshAgent;

class NavigationWorld : public SceneSystem {
  public:
    /// Most agents moving at once; more are refused with an error line.
    static constexpr int kMaxAgents = 256;
    /// Longest crowd step; longer frames are split.
    static constexpr float kMaxStep = 1.0f / 20;

    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;

    /// Used by the next Build().
    NavMeshBuilder::Settings settings;

    /// Builds the mesh from the scene's sources now. False, with one error line in the log,
    /// when nothing walkable comes out (the mesh is then empty and queries find nothing).
    bool Build();
    /// True once a build or load has been attempted (lazily or explicitly).
    bool IsBuilt() const { return built_; }
    /// The mesh, (re)built first when no build was attempted yet or the sources changed.
    NavMesh& Mesh();
    /// The mesh as it is, building nothing (for queries that must not rebuild under agents).
    const NavMesh& CurrentMesh() const { return mesh_; }
    /// Called by sources that are enabled or disabled: the next step or query rebuilds.
    void SourcesChanged() { dirty_ = true; }
    /// Builds done so far (explicit and automatic), for tests and diagnostics.
    int BuildCount() const { return builds_; }

    /// Builds if needed and writes the mesh to `path` for LoadBaked.
    Files::Result Bake(const std::filesystem::path& path);
    /// Uses a baked mesh instead of building one. False with a one-line error naming the file
    /// (also logged); the scene then keeps the mesh it had, or builds lazily as usual.
    bool LoadBaked(const std::filesystem::path& path, std::string& error);

    /// Moves the crowd by `dt` seconds and writes the agents' transforms.
    void FrameStep(float dt) override;

    // For NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// The crowd on the current mesh (the mesh built or rebuilt first when due), or nullptr
    /// when the mesh is empty.
    dtCrowd* Crowd();
    /// The crowd as it is, building nothing (nullptr before the first agent was placed).
    dtCrowd* CurrentCrowd() const { return crowd_.get(); }
    /// Agents currently registered (enabled, shown), for tests and the state report.
    int AgentCount() const;

  private:
    void MeshReplaced();

    Scene& scene_;
    NavMesh mesh_;
    struct CrowdFree {
        void operator()(dtCrowd* c) const;
    };
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    std::vector<Handle<NavMeshAgent>> agents_;
    std::vector<Handle<NavMeshAgent>> stepping_;  // reused each step: no allocation per frame
    bool built_ = false;
    bool dirty_ = false;
    bool baked_ = false;  // a baked mesh is used as it is: sources do not rebuild it
    int builds_ = 0;
};

}  // namespace engine
