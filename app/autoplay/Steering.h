// Steering: turns "walk toward that point" into the two movement axes a player would push.
// The way is planned over the scene's navigation mesh (NavMesh::CalculatePath), re-planned
// every second or when the target moves; off the mesh, or past the end of a partial path, the
// player walks straight on, but only where the ground test finds ground all the way (the deck of
// a half-built bridge, an area just off the mesh); where it does not (the sea between two
// islands before their bridge joins the mesh), the player waits at the end of the path. The axes
// are solved against the main camera's forward and right vectors the way the player's movement step
// reads them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class NavMesh;
}

namespace app::autoplay {

class Steering {
  public:
    /// Closer than this (horizontally) a path corner counts as reached.
    static constexpr float kCornerReach = 0.5f;
    /// Seconds after which the path is planned again.
    static constexpr double kReplanSeconds = 1.0;
    /// Spacing of the ground tests along a straight stretch.
    static constexpr float kGroundStep = 0.5f;

    /// Whether a player could stand at a point (world x, z; the height is the player's).
    using GroundTest = std::function<bool(const engine::Vec3&)>;

    /// Axes (vertical, horizontal) whose movement step goes along the horizontal direction
    /// `dir` (world x, z), given the camera's forward and right vectors (the movement step
    /// reads them in the ground plane). The larger axis is at full deflection; (0, 0) for a
    /// zero direction.
    static engine::Vec2 AxesFor(const engine::Vec3& camForward, const engine::Vec3& camRight,
                                engine::Vec2 dir);

    /// The point to walk toward now on the way from `player` to `target`; `mesh` may be null or
    /// empty (straight line). `now` is the bot's clock in seconds. A straight stretch past the
    /// mesh is only taken where `ground` (when given) finds ground along all of it.
    engine::Vec3 Waypoint(const engine::NavMesh* mesh, const engine::Vec3& player,
                          const engine::Vec3& target, double now, const GroundTest& ground = {});
    /// The planned way stops short of the target: there is no ground past its end.
    bool Holding() const { return holding_; }
    /// Forgets the planned path (a new target, a new scene).
    void Reset();
    /// Corners of the path being followed, the target last.
    const std::vector<engine::Vec3>& Corners() const { return corners_; }

  private:
    void Plan(const engine::NavMesh* mesh, const engine::Vec3& player, const engine::Vec3& target,
              double now, const GroundTest& ground);

    std::vector<engine::Vec3> corners_;
    size_t next_ = 0;
    engine::Vec3 plannedTo_{0};
    double plannedAt_ = -1e9;
    bool holding_ = false;
};

}  // namespace app::autoplay
