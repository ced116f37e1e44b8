#include "app/autoplay/GameReader.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_Bridge.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/facilities/PlayerLink.h"
#include "game/upgrades/Upgrades.h"

namespace app::autoplay {

namespace {

using engine::Vec3;
using Kind = FacilityView::Kind;

// How far off the mesh a facility's area may lie and still count as on it.
constexpr float kAreaSnap = 3.0f;
// A path that ends this close (horizontally) to the snapped area reaches it.
constexpr float kPathReach = 1.0f;

int Count(const game::ResourceMap& m, game::Resource::Type t) {
    const int* n = m.Find(t);
    return n ? *n : 0;
}

// Where the player stands to be in a facility's area: its interaction circle, else its holder
// (the contact area that taps it), else the facility itself.
Vec3 AreaOf(const game::Facility& f) {
    if (engine::SceneObject* circle = f.interactCircle.Get(); circle && circle->ActiveInHierarchy())
        return circle->GetTransform().Position();
    if (auto* holder = f.GetObject().GetComponentInChildren<game::FacilityHolder>())
        return holder->GetTransform().Position();
    return f.GetTransform().Position();
}

bool ReadFacility(game::Facility& f, bool autoCollect, FacilityView& v) {
    v.path = f.GetObject().Path();
    v.status = static_cast<FacilityView::Status>(f.GetStatus());
    v.area = AreaOf(f);
    v.enableOperate = f.enableOperate;
    v.remain = f.Remain();
    const bool constructing = f.GetStatus() == game::Facility::Status::Constructing;
    v.engaged = constructing ? f.enableConstruct : f.enableOperate;
    if (auto* igloo = dynamic_cast<game::Facility_Igloo*>(&f)) {
        v.kind = Kind::Igloo;
        v.paid = igloo->paidCost;
        v.total = igloo->cost;
        if (!constructing) {
            engine::Canvas* panel = igloo->UpgradeCanvas();
            v.engaged = panel && panel->GetObject().ActiveInHierarchy();
        }
    } else if (auto* camp = dynamic_cast<game::Facility_TentCamp*>(&f)) {
        v.kind = Kind::TentCamp;
        v.paid = camp->paidCost;
        v.total = camp->coinCost;
    } else if (dynamic_cast<game::Facility_CargoShip*>(&f)) {
        v.kind = Kind::CargoShip;
    } else if (auto* brick = dynamic_cast<game::BridgeBrick*>(&f)) {
        v.kind = Kind::BrickBridge;
        v.paid = brick->paidCost;
        v.total = brick->cost;
    } else if (auto* board = dynamic_cast<game::BridgeBoard*>(&f)) {
        v.kind = Kind::BoardBridge;
        v.paid = board->cost - board->RemainCost();
        v.total = board->cost;
        v.engaged = f.enableConstruct;
    } else if (dynamic_cast<game::Facility_Bridge*>(&f)) {
        v.kind = Kind::SimpleBridge;
        v.total = Count(f.RemainCosts(), game::Resource::Type::Gem);
        v.coinPrice = Count(f.RemainCosts(), game::Resource::Type::Coin);
        v.engaged = !constructing;  // paid in one go on the tap
    } else if (f.TypeName() == "Facility_CrystalPieces" ||
               (f.TypeName() == "Facility_Crystal" && autoCollect)) {
        // A throwing crystal fills the wallet only when its throws collect themselves; loose
        // gems lying about are not worth the bot's walk.
        v.kind = Kind::Crystal;
    } else {
        return false;  // a kind the bot has no use for
    }
    return true;
}

void ReadUpgrades(engine::Scene& scene, BotState& s) {
    auto* up = scene.FindObjectOfType<game::Upgrades>(true);
    if (!up) return;
    s.hasUpgrades = true;
    struct Row {
        const char* name;
        int level;
        const std::vector<int>& table;
        engine::Text* costLabel;
    };
    const Row rows[BotState::kUpgrades] = {
        {"speed", up->levelSpeed, up->costSpeed, up->textCostSpeed.Get()},
        {"strength", up->levelStrength, up->costStrength, up->textCostStrength.Get()},
        {"capacity", up->levelCapacity, up->costCapacity, up->textCostCapacity.Get()},
        {"count", up->levelCount, up->costCount, up->textCostCount.Get()},
        {"price", up->levelPrice, up->costPrice, up->textCostPrice.Get()},
    };
    for (int i = 0; i < BotState::kUpgrades; ++i) {
        UpgradeView& u = s.upgrades[i];
        u.name = rows[i].name;
        u.level = rows[i].level;
        u.atMax = u.level >= static_cast<int>(rows[i].table.size());
        u.cost = u.atMax ? 0 : rows[i].table[u.level];
        // The purchase button is the nearest button at or above the cost label.
        if (engine::Text* label = rows[i].costLabel)
            if (auto* button = label->GetObject().GetComponentInParent<engine::Button>()) {
                u.buttonPath = button->GetObject().Path();
                u.interactable = button->IsInteractable();
            }
    }
}

void ReadPanel(game::Facility_Igloo* igloo, BotState& s) {
    engine::Canvas* panel = igloo ? igloo->UpgradeCanvas() : nullptr;
    if (!panel) return;
    s.panelOpen = panel->GetObject().ActiveInHierarchy();
    for (engine::Button* b : panel->GetObject().GetComponentsInChildren<engine::Button>(true))
        for (const engine::HookCall& call : b->onClick.calls)
            if (call.method == "ExitCanvas" && s.exitButtonPath.empty())
                s.exitButtonPath = b->GetObject().Path();
}

}  // namespace

const engine::NavMesh* GameReader::MeshOf(engine::Scene& scene) {
    auto* nav = scene.FindSystem<engine::NavigationWorld>();
    if (!nav) return nullptr;
    const engine::NavMesh& mesh = nav->Mesh();
    return mesh.IsEmpty() ? nullptr : &mesh;
}

void GameReader::Reset() {
    reach_.clear();
    bridgeEntry_.clear();
    reachAt_ = -1e9;
}

BotState GameReader::Read(engine::Scene& scene, double now) {
    BotState s;
    bool autoCollect = false;
    if (auto* id = scene.FindObjectOfType<game::IdleEngine>()) {
        autoCollect = id->autoCollect;
        s.coins = Count(id->resources, game::Resource::Type::Coin);
        s.gems = Count(id->resources, game::Resource::Type::Gem);
    }
    if (engine::Component* p = game::PlayerLink::Find(scene)) {
        if (engine::Transform* t = game::PlayerLink::TransformOf(p)) {
            s.hasPlayer = true;
            s.player = t->Position();
        }
        s.cartCapacity = game::PlayerLink::CartCapacity(p);
        s.maxCart = game::PlayerLink::MaxCart(p);
        s.cartsFull = game::PlayerLink::IsFull(p);
    }
    if (auto* ship = scene.FindObjectOfType<game::Facility_CargoShip>()) {
        s.tradeIn = ship->resourceIn.second;
        s.tradeOut = ship->resourceOut.second;
    }
    for (game::Facility* f : scene.FindObjectsOfType<game::Facility>()) {
        FacilityView v;
        if (ReadFacility(*f, autoCollect, v)) s.facilities.push_back(std::move(v));
    }
    auto* camp = scene.FindObjectOfType<game::Facility_TentCamp>();
    if (camp && camp->portalOpen && camp->portal.Get() && camp->portal->ActiveInHierarchy()) {
        s.portalOpen = true;
        s.portal = camp->portal->GetTransform().Position();
    }
    ReadUpgrades(scene, s);
    ReadPanel(scene.FindObjectOfType<game::Facility_Igloo>(), s);
    UpdateReach(scene, s, now);
    return s;
}

void GameReader::UpdateReach(engine::Scene& scene, BotState& s, double now) {
    for (const FacilityView& f : s.facilities)
        if (f.IsBridge()) bridgeEntry_.emplace(f.path, f.area);
    const engine::NavMesh* mesh = MeshOf(scene);
    if (mesh && s.hasPlayer && now - reachAt_ >= kReachSeconds) {
        engine::NavMeshHit here;
        // Off the mesh (on a half-built bridge, say) the last answers stand.
        if (mesh->SamplePosition(s.player, kAreaSnap, here)) {
            reachAt_ = now;
            reach_.clear();
            for (const FacilityView& f : s.facilities) {
                engine::NavMeshHit there;
                engine::NavMeshPath path;
                const Vec3 probe = f.IsBridge() ? bridgeEntry_.at(f.path) : f.area;
                bool ok = mesh->SamplePosition(probe, kAreaSnap, there) &&
                          mesh->CalculatePath(here.position, there.position, path) &&
                          path.status == engine::NavMeshPath::Status::Complete &&
                          !path.corners.empty();
                if (ok) {
                    const Vec3 end = path.corners.back();
                    ok = std::hypot(end.x - there.position.x, end.z - there.position.z) <=
                         kPathReach;
                }
                reach_[f.path] = ok;
            }
        }
    }
    for (FacilityView& f : s.facilities) {
        auto it = reach_.find(f.path);
        f.reachable = !mesh || it == reach_.end() || it->second;
    }
}

}  // namespace app::autoplay
