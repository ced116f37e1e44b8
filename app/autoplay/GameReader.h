// GameReader: fills a BotState from the level as a player sees it (game::LevelView: wallet,
// carts, each facility as it describes itself and where its area is, the upgrade panel and its
// buttons, the portal), so the bot knows no facility class. What it adds is its own: whether each
// facility can be reached on foot, from paths over the scene's navigation mesh refreshed once a
// second, and whether a player would stand on ground at a point.
#pragma once

#include <map>
#include <string>

#include "app/autoplay/BotState.h"
#include "engine/nav/NavMesh.h"

namespace engine {
class Scene;
}  // namespace engine

namespace app::autoplay {

class GameReader {
  public:
    /// Seconds between two reachability checks.
    static constexpr double kReachSeconds = 1.0;
    /// Ground counts when its top is at most this far below the player's feet (or above them).
    static constexpr float kGroundBelow = 0.6f;
    static constexpr float kGroundAbove = 1.5f;
    /// Half the span of the rays that look for ground round a point (about the player's feet).
    static constexpr float kGroundSpan = 0.25f;

    /// What `scene` shows now; `now` is the bot's clock in seconds.
    BotState Read(engine::Scene& scene, double now);
    /// Forgets the reachability of the last scene.
    void Reset();

    /// A solid collider (land, a bridge deck) lies under `at` (x, z) near the player's height
    /// `playerY`: a player standing there would not fall into the sea.
    static bool HasGround(engine::Scene& scene, const engine::Vec3& at, float playerY);

  private:
    void UpdateReach(engine::Scene& scene, BotState& s, double now);

    const engine::Scene* scene_ = nullptr;
    std::map<std::string, bool> reach_;  // facility path -> reachable, from the last check
    double reachAt_ = -1e9;
    engine::NavMeshPath path_;  // reused by the checks
};

}  // namespace app::autoplay
