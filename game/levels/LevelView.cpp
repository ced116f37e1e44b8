/*
 * Keeps a snapshot of the level in two layers: the objects found, looked up again when the scene's
 * version counters move, and the values read from them, renewed once a frame. Read runs Refind and
 * then, when needed, ReadValues, which works on the places and button handles Refind left; Find
 * runs only the first half. Places carry over from one find to the next, so a facility's entry
 * point and origin survive a rebuild of the list. The static measures at the end keep no state.
 */
#include "game/levels/LevelView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityArea.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Buttons.h"
#include "game/upgrades/Upgrades.h"

namespace game {

namespace {

// The first shown one of the scene's kept list, as Scene::FindObjectOfType would answer.
template <class T>
T* FirstShown(const engine::Scene& scene) {
    for (T* t : scene.AllOfType<T>())
        if (t->GetObject().ActiveInHierarchy()) return t;
    return nullptr;
}

// Unlike FirstShown, this takes the first one whether shown or not, so an Upgrades on a hidden
// object is still read.
template <class T>
T* First(const engine::Scene& scene) {
    const std::vector<T*>& all = scene.AllOfType<T>();
    return all.empty() ? nullptr : all.front();
}

// The cost labels of the five upgrades, in the view's order.
std::array<engine::Text*, LevelView::kUpgrades> CostLabels(const Upgrades& up) {
    // Position is the link: entry i here must match entry i of `levels` and `tables` in
    // ReadValues, or a button would be paired with another upgrade's cost.
    return {up.textCostSpeed.Get(), up.textCostStrength.Get(), up.textCostCapacity.Get(),
            up.textCostCount.Get(), up.textCostPrice.Get()};
}

}  // namespace

const LevelView& LevelView::Read(engine::Scene& scene) {
    LevelView& view = scene.System<LevelView>();
    // Refind runs on each call and not once a frame, so a facility that came mid-frame is seen;
    // its result then forces a second read in that frame.
    const bool refound = view.Refind();
    const uint64_t frame = engine::Time::FrameCount();
    // A frame count of 0 would equal the initial readFrame_, so read_ is what marks the first
    // read.
    if (refound || !view.read_ || view.readFrame_ != frame) {
        view.ReadValues();
        view.read_ = true;
        view.readFrame_ = frame;
    }
    return view;
}

void LevelView::Find(engine::Scene& scene) {
    scene.System<LevelView>().Refind();
}

bool LevelView::Refind() {
    engine::Scene& scene = scene_;
    bool refound = false;
    if (const uint64_t v = scene.VersionOf<Facility>(); v != facilitiesVersion_) {
        facilitiesVersion_ = v;
        std::vector<Place> seen = std::move(places);
        places.clear();
        for (Facility* f : scene.AllOfType<Facility>()) {
            // What the view saw of a facility before stays: where its area was first, and
            // whether it came with the level.
            auto before = std::find_if(seen.begin(), seen.end(),
                                       [f](const Place& p) { return p.facility.Get() == f; });
            Place p;
            if (before != seen.end()) {
                p = std::move(*before);
            } else {
                p.facility = f;
                p.entry = f->Area();
                p.radius = FacilityArea::RingRadius(*f);
                // found_ turns true only after the loop, so each facility of the first find counts
                // as from the level and later newcomers do not.
                p.fromLevel = !found_;
            }
            p.path = f->GetObject().Path();
            places.push_back(std::move(p));
        }
        found_ = true;
        refound = true;
        ++placesFound;
    }

    // One sum stands for three lists: when it differs, the purchase buttons and the close button
    // are looked up again together.
    const uint64_t panel = scene.VersionOf<Facility_Igloo>() + scene.VersionOf<Upgrades>() +
                           scene.VersionOf<engine::Button>();
    if (panel == panelVersion_) return refound;
    panelVersion_ = panel;
    // The purchase button is the nearest button at or above each cost label.
    for (Upgrade& u : upgrades) {
        // Cleared first, so that an upgrade whose label or button is gone keeps no stale handle or
        // path.
        u.button = nullptr;
        u.buttonPath.clear();
    }
    if (const Upgrades* up = First<Upgrades>(scene)) {
        const auto labels = CostLabels(*up);
        for (int i = 0; i < kUpgrades; ++i)
            if (labels[size_t(i)])
                if (auto* b = labels[size_t(i)]->GetComponentInParent<engine::Button>()) {
                    upgrades[size_t(i)].button = b;
                    upgrades[size_t(i)].buttonPath = b->GetObject().Path();
                }
    }
    exitButtonPath.clear();
    const Facility_Igloo* igloo = FirstShown<Facility_Igloo>(scene);
    if (const engine::Canvas* canvas = igloo ? igloo->UpgradeCanvas() : nullptr)
        for (engine::Button* b : canvas->GetObject().GetComponentsInChildren<engine::Button>(true))
            if (Buttons::Closes(*b)) {
                exitButtonPath = b->GetObject().Path();
                break;
            }
    // A change on the panel alone also answers true, so that Read renews values such as
    // `interactable` that hang on these buttons.
    return true;
}

void LevelView::ReadValues() {
    const engine::Scene& scene = scene_;
    // Set back before the lookup, so a manager no longer shown leaves 0 and not the last amounts;
    // the player, ship, portal and panel follow the same pattern.
    gems = coins = 0;
    if (const IdleEngine* id = FirstShown<IdleEngine>(scene)) {
        gems = Utils::Amount(id->resources, Resource::Type::Gem);
        coins = Utils::Amount(id->resources, Resource::Type::Coin);
    }
    hasPlayer = full = false;
    player = engine::Vec3(0);
    cartCapacity = 1;
    maxCart = 3;
    if (const PlayerCTRL* p = FirstShown<PlayerCTRL>(scene)) {
        hasPlayer = true;
        player = p->GetTransform().Position();
        full = p->IsFull();
        cartCapacity = p->cartCapacity;
        maxCart = p->maxCart;
    }
    tradeIn = tradeOut = 0;
    if (const Facility_CargoShip* ship = FirstShown<Facility_CargoShip>(scene)) {
        tradeIn = ship->resourceIn.second;
        tradeOut = ship->resourceOut.second;
    }

    for (Place& p : places) {
        const Facility* f = p.facility.Get();
        p.shown = f && f->GetObject().ActiveInHierarchy();
        if (!f) continue;  // deleted since it was found: gone at the next find
        p.profile = f->Profile();
        p.status = f->GetStatus();
        p.remain = f->Remain();
        p.enableOperate = f->enableOperate;
        p.area = f->Area();
    }

    hasPortal = portalOpen = false;
    portal = engine::Vec3(0);
    if (const Facility_TentCamp* camp = FirstShown<Facility_TentCamp>(scene))
        if (const engine::SceneObject* at = camp->portal.Get()) {
            hasPortal = true;
            portal = at->GetTransform().Position();
            // Needs both the camp's flag and the object in view; the position above is given for a
            // closed portal too.
            portalOpen = camp->portalOpen && at->ActiveInHierarchy();
        }

    hasUpgrades = false;
    if (const Upgrades* up = First<Upgrades>(scene)) {
        hasUpgrades = true;
        const int levels[kUpgrades] = {up->levelSpeed, up->levelStrength, up->levelCapacity,
                                       up->levelCount, up->levelPrice};
        const std::vector<int>* tables[kUpgrades] = {
            &up->costSpeed, &up->costStrength, &up->costCapacity, &up->costCount, &up->costPrice};
        for (int i = 0; i < kUpgrades; ++i) {
            Upgrade& u = upgrades[size_t(i)];
            const std::vector<int>& table = *tables[i];
            u.level = levels[i];
            // The level is the index of the next cost: with costs {10, 20, 30}, level 1 gives 20
            // and level 3, past the table, gives -1, as does a negative level.
            u.next = u.level >= 0 && u.level < int(table.size()) ? table[size_t(u.level)] : -1;
            const engine::Button* b = u.button.Get();
            u.interactable = b && b->IsInteractable();
        }
    }

    hasPanel = panelOpen = false;
    const Facility_Igloo* igloo = FirstShown<Facility_Igloo>(scene);
    if (const engine::Canvas* canvas = igloo ? igloo->UpgradeCanvas() : nullptr) {
        hasPanel = true;
        panelOpen = canvas->GetObject().ActiveInHierarchy();
    }
}

float LevelView::Flat(const engine::Vec3& a, const engine::Vec3& b) {
    // Offsets of 3 in x and 4 in z give 5, whatever the heights.
    return std::hypot(a.x - b.x, a.z - b.z);
}

const engine::NavMesh* LevelView::MeshOf(engine::Scene& scene) {
    auto* nav = scene.FindSystem<engine::NavigationWorld>();
    if (!nav) return nullptr;
    const engine::NavMesh& mesh = nav->Mesh();
    return mesh.IsEmpty() ? nullptr : &mesh;
}

bool LevelView::Reaches(const engine::NavMesh& mesh, const engine::Vec3& from,
                        const engine::Vec3& to, float reach, engine::NavMeshPath& path) {
    engine::NavMeshHit there;
    // The order matters: `there` must be snapped to the mesh before it can serve as the goal, and
    // an empty corner list must be refused before back() is called below.
    if (!mesh.SamplePosition(to, kSnap, there) || !mesh.CalculatePath(from, there.position, path) ||
        path.status != engine::NavMeshPath::Status::Complete || path.corners.empty())
        return false;
    return Flat(path.corners.back(), there.position) <= reach;
}

}  // namespace game
