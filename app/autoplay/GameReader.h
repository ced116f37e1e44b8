// GameReader: fills a BotState from the live level scene, reading only what the game shows a
// player (wallet, carts, facility progress and areas, the upgrade panel and its buttons, the
// portal). Each facility describes itself (Facility::Profile: role, price, progress), so the
// reader knows no facility class but the three whose screens it reads (ship rate, camp portal,
// igloo panel). It reads from the lists the scene keeps per type (Scene::AllOfType); what it
// works out from them (each facility's path and area marker, the panel's buttons) it keeps
// until the scene's list of that type changes (Scene::VersionOf), so a frame only reads values.
// Whether each facility can be reached on foot comes from paths over the scene's navigation mesh,
// refreshed once a second.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay/BotState.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Component;
class NavMesh;
class Scene;
class SceneObject;
}  // namespace engine
namespace game {
class Facility;
class Facility_CargoShip;
class Facility_Igloo;
class Facility_TentCamp;
class IdleEngine;
class PlayerCTRL;
class Upgrades;
}  // namespace game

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

    /// The scene's navigation mesh when it has one with polygons, else nullptr.
    static const engine::NavMesh* MeshOf(engine::Scene& scene);
    /// A solid collider (land, a bridge deck) lies under `at` (x, z) near the player's height
    /// `playerY`: a player standing there would not fall into the sea.
    static bool HasGround(engine::Scene& scene, const engine::Vec3& at, float playerY);

  private:
    /// A facility as found: its handle, object path and the object that marks its area.
    struct Found {
        engine::Handle<game::Facility> facility;
        std::string path;
        engine::Handle<engine::SceneObject> holder;  // its FacilityHolder's object, if any
    };
    void Refind(engine::Scene& scene);
    void ReadFacilities(BotState& s) const;
    void ReadUpgrades(const engine::Scene& scene, BotState& s) const;
    void ReadPanel(const engine::Scene& scene, BotState& s) const;
    void UpdateReach(engine::Scene& scene, BotState& s, double now);

    const engine::Scene* scene_ = nullptr;
    uint64_t facilitiesVersion_ = ~uint64_t{0};  // Scene::VersionOf the facilities found
    std::vector<Found> facilities_;
    uint64_t panelVersion_ = ~uint64_t{0};  // of the upgrades, igloos and buttons found
    // Per upgrade row: the purchase button over its cost label, and its path.
    std::array<engine::Handle<engine::Button>, BotState::kUpgrades> upgradeButtons_;
    std::array<std::string, BotState::kUpgrades> upgradeButtonPaths_;
    std::string exitButtonPath_;  // the igloo panel's close button

    std::map<std::string, bool> reach_;  // facility path -> reachable, from the last check
    // Where each bridge's area was first seen: its entry on the shore. The area itself moves onto
    // the half-built deck, which the mesh only joins up once the bridge is finished.
    std::map<std::string, engine::Vec3> bridgeEntry_;
    double reachAt_ = -1e9;
};

}  // namespace app::autoplay
