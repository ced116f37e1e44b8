/*
 * Turns a level scene into a BotState, the snapshot the goals decide on. Read drives the work:
 * Refind first brings the cached handles and paths in line with the scene, then wallet, player,
 * trade rate, facilities, portal, upgrades and panel are copied out. UpdateReach comes last
 * because it needs the player's position and the list of facilities. Cached handles are tested
 * again on use, since an object may be gone or hidden by then. Whatever the scene lacks keeps its
 * BotState default.
 */
#include "app/autoplay/GameReader.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace app::autoplay {

namespace {

using engine::Vec3;
using Kind = FacilityView::Kind;
using Profile = game::FacilityProfile;

// How far off the mesh a facility's area may lie and still count as on it.
constexpr float kAreaSnap = 3.0f;
// A path that ends this close (horizontally) to the snapped area reaches it.
constexpr float kPathReach = 1.0f;

// A resource type with no entry in the map counts as zero.
int Count(const game::ResourceMap& m, game::Resource::Type t) {
    const int* n = m.Find(t);
    return n ? *n : 0;
}

// The bot's kind for what a facility says it is; false for roles the bot has no use for.
bool KindOf(const Profile& p, Kind& kind) {
    // `kind` is written only when the answer is true; ReadFacilities drops the facility otherwise.
    switch (p.role) {
        case Profile::Role::Mine:
            kind = Kind::Crystal;
            return true;
        case Profile::Role::Exchange:
            kind = Kind::CargoShip;
            return true;
        case Profile::Role::Shop:
            kind = Kind::Igloo;
            return true;
        case Profile::Role::Portal:
            kind = Kind::TentCamp;
            return true;
        case Profile::Role::Bridge:
            // The one role that splits into two kinds: the way of payment decides between them.
            kind = p.payment == Profile::Payment::Stepwise ? Kind::Bridge : Kind::SimpleBridge;
            return true;
        case Profile::Role::None:
            break;
    }
    return false;
}

}  // namespace

// The first shown one of the scene's kept list, as Scene::FindObjectOfType would answer.
template <class T>
T* FirstShown(const engine::Scene& scene) {
    // Checks activity at the moment of the call, so the answer can change between frames although
    // the kept list stays the same.
    for (T* t : scene.AllOfType<T>())
        if (t->GetObject().ActiveInHierarchy()) return t;
    return nullptr;
}

// Unlike FirstShown, this takes the front of the list even when that object is inactive; null when
// the list is empty.
template <class T>
T* First(const engine::Scene& scene) {
    const std::vector<T*>& all = scene.AllOfType<T>();
    return all.empty() ? nullptr : all.front();
}

void GameReader::Refind(engine::Scene& scene) {
    // A different scene drops all that was cached, reachability and bridge entries included. The
    // pointer has to be set after the assignment, which would clear it. The fresh versions are all
    // ones, so both caches below are rebuilt.
    if (&scene != scene_) {
        *this = GameReader();
        scene_ = &scene;
    }
    // Paths and holders are looked up here once per change of the list; whether a facility is
    // active is left to ReadFacilities, as hiding one need not alter the list.
    if (const uint64_t v = scene.VersionOf<game::Facility>(); v != facilitiesVersion_) {
        facilitiesVersion_ = v;
        facilities_.clear();
        for (game::Facility* f : scene.AllOfType<game::Facility>()) {
            auto* holder = f->GetObject().GetComponentInChildren<game::FacilityHolder>(true);
            facilities_.push_back(
                {f, f->GetObject().Path(), holder ? &holder->GetObject() : nullptr});
        }
    }
    // The three list versions are added into one number, so a single comparison covers upgrades,
    // igloos and buttons.
    const uint64_t panel = scene.VersionOf<game::Facility_Igloo>() +
                           scene.VersionOf<game::Upgrades>() + scene.VersionOf<engine::Button>();
    if (panel == panelVersion_) return;
    panelVersion_ = panel;
    // The purchase button is the nearest button at or above each cost label; the panel's
    // close button is the one whose click calls ExitCanvas.
    upgradeButtons_ = {};
    upgradeButtonPaths_ = {};
    if (game::Upgrades* up = First<game::Upgrades>(scene)) {
        // The order has to match `rows` in ReadUpgrades (speed, strength, capacity, count, price),
        // because both are indexed by the same i.
        engine::Text* labels[BotState::kUpgrades] = {
            up->textCostSpeed.Get(), up->textCostStrength.Get(), up->textCostCapacity.Get(),
            up->textCostCount.Get(), up->textCostPrice.Get()};
        for (int i = 0; i < BotState::kUpgrades; ++i)
            if (labels[i])
                if (auto* b = labels[i]->GetObject().GetComponentInParent<engine::Button>()) {
                    upgradeButtons_[i] = b;
                    upgradeButtonPaths_[i] = b->GetObject().Path();
                }
    }
    // Cleared first, so the path stays empty when no igloo, canvas or matching button is found;
    // with several matches the first one is kept.
    exitButtonPath_.clear();
    game::Facility_Igloo* igloo = FirstShown<game::Facility_Igloo>(scene);
    if (engine::Canvas* panel = igloo ? igloo->UpgradeCanvas() : nullptr)
        for (engine::Button* b : panel->GetObject().GetComponentsInChildren<engine::Button>(true))
            for (const engine::HookCall& call : b->onClick.calls)
                if (call.method == "ExitCanvas" && exitButtonPath_.empty())
                    exitButtonPath_ = b->GetObject().Path();
}

void GameReader::ReadFacilities(BotState& s) const {
    for (const Found& found : facilities_) {
        const game::Facility* f = found.facility.Get();
        // The handle may outlive its facility, so a null is skipped, as is a hidden facility. The
        // state thus lists shown facilities only.
        if (!f || !f->GetObject().ActiveInHierarchy()) continue;
        const Profile p = f->Profile();
        FacilityView v;
        if (!KindOf(p, v.kind)) continue;
        v.path = found.path;
        // The cast relies on FacilityView::Status having the same numeric values as the game's own
        // status.
        v.status = static_cast<FacilityView::Status>(f->GetStatus());
        // Where the player stands to be in its area: its interaction circle, else its holder
        // (the contact area that taps it), else the facility itself.
        const engine::SceneObject* circle = f->interactCircle.Get();
        const engine::SceneObject* holder = found.holder.Get();
        if (circle && circle->ActiveInHierarchy())
            v.area = circle->GetTransform().Position();
        else if (holder && holder->ActiveInHierarchy())
            v.area = holder->GetTransform().Position();
        else
            v.area = f->GetTransform().Position();
        v.enableOperate = f->enableOperate;
        v.remain = f->Remain();
        v.engaged = p.answering;
        v.paid = p.paid;
        v.total = p.total;
        v.coinPrice = p.coins;
        s.facilities.push_back(std::move(v));
    }
}

void GameReader::ReadUpgrades(const engine::Scene& scene, BotState& s) const {
    // Without an Upgrades object hasUpgrades is left alone, and Judge::UpgradeWorthBuying checks
    // it before looking at any row.
    const game::Upgrades* up = First<game::Upgrades>(scene);
    if (!up) return;
    s.hasUpgrades = true;
    struct Row {
        const char* name;
        int level;
        // A reference, so building the rows each frame copies no cost table.
        const std::vector<int>& table;
    };
    const Row rows[BotState::kUpgrades] = {
        {"speed", up->levelSpeed, up->costSpeed},
        {"strength", up->levelStrength, up->costStrength},
        {"capacity", up->levelCapacity, up->costCapacity},
        {"count", up->levelCount, up->costCount},
        {"price", up->levelPrice, up->costPrice},
    };
    for (int i = 0; i < BotState::kUpgrades; ++i) {
        UpgradeView& u = s.upgrades[i];
        u.name = rows[i].name;
        u.level = rows[i].level;
        // The table holds the price of the next step, indexed by the current level. With 5 prices,
        // level 4 costs table[4] and level 5 is the maximum. The test must come before the lookup,
        // which would otherwise run past the end; at the maximum the cost reads 0.
        u.atMax = u.level >= static_cast<int>(rows[i].table.size());
        u.cost = u.atMax ? 0 : rows[i].table[u.level];
        if (const engine::Button* button = upgradeButtons_[i].Get()) {
            u.buttonPath = upgradeButtonPaths_[i];
            u.interactable = button->IsInteractable();
        }
    }
}

// The panel counts as open when its canvas is active in the hierarchy; the close button's path is
// handed over even while it is closed.
void GameReader::ReadPanel(const engine::Scene& scene, BotState& s) const {
    const game::Facility_Igloo* igloo = FirstShown<game::Facility_Igloo>(scene);
    const engine::Canvas* panel = igloo ? igloo->UpgradeCanvas() : nullptr;
    if (!panel) return;
    s.panelOpen = panel->GetObject().ActiveInHierarchy();
    s.exitButtonPath = exitButtonPath_;
}

const engine::NavMesh* GameReader::MeshOf(engine::Scene& scene) {
    auto* nav = scene.FindSystem<engine::NavigationWorld>();
    if (!nav) return nullptr;
    const engine::NavMesh& mesh = nav->Mesh();
    // An empty mesh is reported like a missing one, so callers need one null test, and UpdateReach
    // then treats facilities as reachable.
    return mesh.IsEmpty() ? nullptr : &mesh;
}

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
    // Must run before the readers below, which work from the handles and paths it keeps.
    Refind(scene);
    BotState s;
    if (const game::IdleEngine* id = FirstShown<game::IdleEngine>(scene)) {
        s.coins = Count(id->resources, game::Resource::Type::Coin);
        s.gems = Count(id->resources, game::Resource::Type::Gem);
    }
    if (game::PlayerCTRL* p = FirstShown<game::PlayerCTRL>(scene)) {
        s.hasPlayer = true;
        s.player = p->GetTransform().Position();
        s.cartCapacity = p->cartCapacity;
        s.maxCart = p->maxCart;
        s.cartsFull = p->IsFull();
    }
    if (const game::Facility_CargoShip* ship = FirstShown<game::Facility_CargoShip>(scene)) {
        s.tradeIn = ship->resourceIn.second;
        s.tradeOut = ship->resourceOut.second;
    }
    ReadFacilities(s);
    const game::Facility_TentCamp* camp = FirstShown<game::Facility_TentCamp>(scene);
    // The flag alone is not enough: the portal object must also exist and be shown before its
    // position is used.
    if (camp && camp->portalOpen && camp->portal.Get() && camp->portal->ActiveInHierarchy()) {
        s.portalOpen = true;
        s.portal = camp->portal->GetTransform().Position();
    }
    ReadUpgrades(scene, s);
    ReadPanel(scene, s);
    UpdateReach(scene, s, now);
    return s;
}

// Works in two parts: at most once per kReachSeconds the answers in reach_ are computed anew, and
// on each call they are copied onto the views.
void GameReader::UpdateReach(engine::Scene& scene, BotState& s, double now) {
    // emplace leaves an existing entry alone, so the first area seen for a path stays. It also
    // guarantees that the `at` lookup below finds every bridge of this state.
    for (const FacilityView& f : s.facilities)
        if (f.IsBridge()) bridgeEntry_.emplace(f.path, f.area);
    const engine::NavMesh* mesh = MeshOf(scene);
    // reachAt_ starts far in the past, so the first check is not held back by the interval.
    if (mesh && s.hasPlayer && now - reachAt_ >= kReachSeconds) {
        engine::NavMeshHit here;
        // Off the mesh (on a half-built bridge, say) the last answers stand.
        if (mesh->SamplePosition(s.player, kAreaSnap, here)) {
            // The clock is set only once the player is found on the mesh; until then the check is
            // tried again on each call.
            reachAt_ = now;
            reach_.clear();
            for (const FacilityView& f : s.facilities) {
                engine::NavMeshHit there;
                engine::NavMeshPath path;
                const Vec3 probe = f.IsBridge() ? bridgeEntry_.at(f.path) : f.area;
                // Each step needs the one before: the area is snapped to the mesh, a path is
                // sought from the player's snapped position, and that path must be complete with
                // at least one corner.
                bool ok = mesh->SamplePosition(probe, kAreaSnap, there) &&
                          mesh->CalculatePath(here.position, there.position, path) &&
                          path.status == engine::NavMeshPath::Status::Complete &&
                          !path.corners.empty();
                if (ok) {
                    const Vec3 end = path.corners.back();
                    // Height is ignored here. An end 0.3 off in x and 0.4 in z is 0.5 away and
                    // passes; 0.9 and 1.2 give 1.5 and fail.
                    ok = std::hypot(end.x - there.position.x, end.z - there.position.z) <=
                         kPathReach;
                }
                reach_[f.path] = ok;
            }
        }
    }
    for (FacilityView& f : s.facilities) {
        auto it = reach_.find(f.path);
        // Without a mesh or an answer for this path the facility counts as reachable, for example
        // when it first appears between two checks.
        f.reachable = !mesh || it == reach_.end() || it->second;
    }
}

}  // namespace app::autoplay
