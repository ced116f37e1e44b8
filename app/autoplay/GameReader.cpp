#include "app/autoplay/GameReader.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/levels/LevelView.h"

namespace app::autoplay {

namespace {

using engine::Vec3;
using game::LevelView;

// A path that ends this close (horizontally) to the snapped area reaches it.
constexpr float kPathReach = 1.0f;

constexpr const char* kUpgradeNames[BotState::kUpgrades] = {"speed", "strength", "capacity",
                                                            "count", "price"};
static_assert(BotState::kUpgrades == LevelView::kUpgrades);

}  // namespace

bool GameReader::HasGround(engine::Scene& scene, const Vec3& at, float playerY) {
    // A few rays round the point: the player's feet span the seams between bricks or planks.
    constexpr float r = kGroundSpan;
    // The centre plus one point on either side along x and z; the second component of an offset is
    // added to world z.
    const engine::Vec2 offsets[] = {{0, 0}, {r, 0}, {-r, 0}, {0, r}, {0, -r}};
    for (const engine::Vec2& o : offsets) {
        engine::Physics::RaycastHit hit;
        // The ray starts above the feet and is as long as both limits together. For a player at
        // height 2.0 it runs from 3.5 down 2.1 to 1.4, which is 0.6 below the feet. One hit out of
        // the five rays is enough.
        const Vec3 from(at.x + o.x, playerY + kGroundAbove, at.z + o.y);
        if (engine::Physics::Raycast(scene, from, Vec3(0, -1, 0), hit, kGroundAbove + kGroundBelow,
                                     engine::Physics::kAllLayers, false))
            return true;
    }
    return false;
}

void GameReader::Reset() {
    *this = GameReader();
}

BotState GameReader::Read(engine::Scene& scene, double now) {
    if (&scene != scene_) {
        Reset();
        scene_ = &scene;
    }
    const LevelView& view = LevelView::Read(scene);
    BotState s;
    s.coins = view.coins;
    s.gems = view.gems;
    s.hasPlayer = view.hasPlayer;
    s.player = view.player;
    s.cartCapacity = view.cartCapacity;
    s.maxCart = view.maxCart;
    s.cartsFull = view.full;
    s.tradeIn = view.tradeIn;
    s.tradeOut = view.tradeOut;
    // The facilities a player can use: shown, and for something (a role).
    for (const LevelView::Place& p : view.places) {
        if (!p.shown || p.profile.role == FacilityView::Role::None) continue;
        FacilityView v;
        v.profile = p.profile;
        v.status = p.status;
        v.path = p.path;
        v.area = p.area;
        v.entry = p.entry;
        v.enableOperate = p.enableOperate;
        v.remain = p.remain;
        s.facilities.push_back(std::move(v));
    }
    if (view.portalOpen) {
        s.portalOpen = true;
        s.portal = view.portal;
    }
    s.hasUpgrades = view.hasUpgrades;
    if (view.hasUpgrades)
        for (int i = 0; i < BotState::kUpgrades; ++i) {
            const LevelView::Upgrade& from = view.upgrades[size_t(i)];
            UpgradeView& u = s.upgrades[size_t(i)];
            u.name = kUpgradeNames[i];
            u.level = from.level;
            u.atMax = from.next < 0;
            u.cost = u.atMax ? 0 : from.next;
            if (from.button.Get()) {
                u.buttonPath = from.buttonPath;
                u.interactable = from.interactable;
            }
        }
    if (view.hasPanel) {
        s.panelOpen = view.panelOpen;
        s.exitButtonPath = view.exitButtonPath;
    }
    UpdateReach(scene, s, now);
    return s;
}

void GameReader::UpdateReach(engine::Scene& scene, BotState& s, double now) {
    const engine::NavMesh* mesh = LevelView::MeshOf(scene);
    if (mesh && s.hasPlayer && now - reachAt_ >= kReachSeconds) {
        engine::NavMeshHit here;
        // Off the mesh (on a half-built bridge, say) the last answers stand.
        if (mesh->SamplePosition(s.player, LevelView::kSnap, here)) {
            reachAt_ = now;
            reach_.clear();
            // A bridge is reached where it begins on the shore: its area moves onto the
            // half-built deck, which the mesh only joins up once the bridge is finished.
            for (const FacilityView& f : s.facilities)
                reach_[f.path] = LevelView::Reaches(
                    *mesh, here.position, f.IsBridge() ? f.entry : f.area, kPathReach, path_);
        }
    }
    for (FacilityView& f : s.facilities) {
        auto it = reach_.find(f.path);
        f.reachable = !mesh || it == reach_.end() || it->second;
    }
}

}  // namespace app::autoplay
