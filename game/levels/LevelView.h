// LevelView: the level as a player sees it, read from the live scene in one place for the
// readers that judge the game by what it shows: the guidance (Guide), the autoplay bot
// (app/autoplay/GameReader) and the level checks (app/LevelChecks). Sections:
//   - the player (place, carts full), the wallet, the ship's rate;
//   - every facility as it describes itself (FacilityProfile) with its status, where its area
//     is, and where that area was when the view first saw it (a bridge's end on the shore: the
//     area itself moves onto the half-built deck);
//   - the upgrades (levels, next costs, purchase buttons), the igloo's panel and its close
//     button, the portal;
//   - the measures every reader of a way over the navigation mesh shares (kSnap, kReach,
//     Reaches, the flat distance).
// It belongs to its scene (a scene system, made on first use) and is read once a frame: the
// first Read of a frame reads the scene, later ones that frame get the same values (the guide
// reads it in its late step, the bot before the next frame: nothing it holds changes in
// between), unless a facility came or went since. What it finds (the facilities and their paths,
// the buttons) it keeps until the scene's list of that type changes (Scene::VersionOf), so a read
// only reads values. It only reads: readers get it const, and it never acts on the scene; what
// each reader makes of the ways (when it looks, how near a way must end) stays the reader's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityProfile.h"

namespace engine {
class NavMesh;
struct NavMeshPath;
}  // namespace engine

namespace game {

class LevelView : public engine::SceneSystem {
  public:
    /// How far off the navigation mesh a place (or the player) may lie and still count as on it.
    static constexpr float kSnap = 3.0f;
    /// A way that ends this close (horizontally) to the place it was asked for reaches it.
    static constexpr float kReach = 1.5f;
    static constexpr int kUpgrades = 5;

    /// One facility of the level.
    struct Place {
        engine::Handle<Facility> facility;
        std::string path;  ///< its object's path
        FacilityProfile profile;
        Facility::Status status = Facility::Status::Constructing;
        int remain = 0;  ///< units before it is exhausted (a crystal's pieces)
        bool enableOperate = false;
        engine::Vec3 area{0};   ///< where the player stands to use it (Facility::Area)
        engine::Vec3 entry{0};  ///< its area when the view first saw it
        float radius = 0;       ///< of the ring drawn round `area` (FacilityArea::RingRadius)
        bool shown = true;      ///< its object is shown
        bool fromLevel = true;  ///< there when the view first found them (not placed in play)
    };
    /// One upgrade of the panel, in the order speed, strength, capacity, count, price.
    struct Upgrade {
        int level = 0;
        int next = -1;  ///< the next cost; -1 at the maximum
        /// The purchase button over its cost label, and its object path ("" without one).
        engine::Handle<engine::Button> button;
        std::string buttonPath;
        bool interactable = false;  ///< the button answers clicks now
    };

    explicit LevelView(engine::Scene& scene) : scene_(scene) {}

    /// The view of `scene` this frame (read now when it was not yet, or a facility came or went).
    static const LevelView& Read(engine::Scene& scene);
    /// Finds the level's facilities now, without reading them: the first find decides which
    /// came with the level and where each area begins (before a load builds any bridge).
    static void Find(engine::Scene& scene);

    /// A shown player controller (hidden while arriving or leaving).
    bool hasPlayer = false;
    engine::Vec3 player{0};
    bool full = false;  ///< the carts hold all they can
    int cartCapacity = 1;
    int maxCart = 3;
    int gems = 0;
    int coins = 0;
    /// The ship's rate: gems one exchange takes, coins it gives (0 without a ship).
    int tradeIn = 0;
    int tradeOut = 0;
    /// Every facility, hidden ones too, in hierarchy order.
    std::vector<Place> places;
    bool hasUpgrades = false;
    std::array<Upgrade, kUpgrades> upgrades;
    bool hasPanel = false;       ///< the igloo has an upgrade panel
    bool panelOpen = false;      ///< and it is shown
    std::string exitButtonPath;  ///< the panel's close button ("" when not found)
    bool hasPortal = false;      ///< the camp has a portal (where it stands, open or not)
    engine::Vec3 portal{0};
    bool portalOpen = false;  ///< the camp's portal is open and shown
    /// Moves whenever `places` was found again (a facility came or went).
    uint64_t placesFound = 0;

    /// The distance between `a` and `b` seen from above (heights left out).
    static float Flat(const engine::Vec3& a, const engine::Vec3& b);
    /// The scene's navigation mesh when it has one with polygons, else nullptr.
    static const engine::NavMesh* MeshOf(engine::Scene& scene);
    /// True when a complete way leads over `mesh` from `from` (a point on it) to the point of
    /// the mesh nearest `to` (within kSnap) and ends within `reach` of that point. `path` is
    /// scratch the caller keeps (a query then allocates nothing).
    static bool Reaches(const engine::NavMesh& mesh, const engine::Vec3& from,
                        const engine::Vec3& to, float reach, engine::NavMeshPath& path);

  private:
    // Finds again what changed; true when the facilities were found again.
    bool Refind();
    void ReadValues();

    engine::Scene& scene_;
    bool found_ = false;  // the facilities were found at least once
    bool read_ = false;   // values read, in frame readFrame_
    uint64_t readFrame_ = 0;
    uint64_t facilitiesVersion_ = ~uint64_t{0};  // Scene::VersionOf the facilities found
    uint64_t panelVersion_ = ~uint64_t{0};       // of the upgrades, igloos and buttons found
};

}  // namespace game
