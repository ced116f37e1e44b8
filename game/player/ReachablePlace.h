// ReachablePlace: where a player may be left in a level: on the navigation mesh, with a path from
// there to the level's start, so that every place the level has can be walked to again. A
// restored save and the put-back after a fall or a swim use it; a level without a navigation
// mesh (a small scene built for a test) has nothing to judge by, and every place passes there.
#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace game {

class ReachablePlace {
  public:
    /// How far across a place may lie off the mesh and still stand on it: the mesh keeps an
    /// agent's radius off walls and edges, where a player still stands.
    static constexpr float kAcross = 1.0f;
    /// How far above or below the mesh a place may lie (the mesh follows the ground roughly).
    static constexpr float kUpDown = 1.5f;

    /// True when `at` stands on the mesh and a path leads from it to `start`; also true when
    /// the scene has no mesh, or `start` is off it (nothing to judge by).
    static bool Reaches(engine::Scene& scene, const engine::Vec3& at, const engine::Vec3& start);
    /// The nearest place to `at` from which a path leads to `start`: `at`'s nearest point on
    /// the mesh when that reaches the start, else the end of the partial path from the start
    /// toward it (where the part of the mesh joined to the start comes nearest), else the start.
    /// Raised onto the ground under it (colliders on `groundLayers`: leave out the player's own).
    /// None when there is nothing to judge by.
    static std::optional<engine::Vec3> Nearest(engine::Scene& scene, const engine::Vec3& at,
                                               const engine::Vec3& start, int groundLayers = ~0);
};

}  // namespace game
