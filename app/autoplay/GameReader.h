// GameReader: fills a BotState from the live level scene, reading only what the game shows a
// player (wallet, carts, facility progress and areas, the upgrade panel and its buttons, the
// portal). Whether each facility can be reached on foot comes from paths over the scene's
// navigation mesh; those are refreshed once a second, not every frame.
#pragma once

#include <map>
#include <string>

#include "app/autoplay/BotState.h"

namespace engine {
class NavMesh;
class Scene;
}  // namespace engine

namespace app::autoplay {

class GameReader {
  public:
    /// Seconds between two reachability checks.
    static constexpr double kReachSeconds = 1.0;

    /// What `scene` shows now; `now` is the bot's clock in seconds.
    BotState Read(engine::Scene& scene, double now);
    /// Forgets the reachability of the last scene.
    void Reset();

    /// The scene's navigation mesh when it has one with polygons, else nullptr.
    static const engine::NavMesh* MeshOf(engine::Scene& scene);

  private:
    void UpdateReach(engine::Scene& scene, BotState& s, double now);

    std::map<std::string, bool> reach_;  // facility path -> reachable, from the last check
    // Where each bridge's area was first seen: its entry on the shore. The area itself moves onto
    // the half-built deck, which the mesh only joins up once the bridge is finished.
    std::map<std::string, engine::Vec3> bridgeEntry_;
    double reachAt_ = -1e9;
};

}  // namespace app::autoplay
