#include "game/ui/Guide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/persistence/SettingsKeys.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/LevelNotes.h"
#include "game/ui/MarkerMesh.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(Guide, Guide::kExecutionOrder);

namespace {

using engine::Vec2;
using engine::Vec3;
using Step = GuidePlan::Step;

// How far off the mesh an area or the player may be and still count as on it.
constexpr float kSnap = 3.0f;
// A way that ends this close (horizontally) to the target reaches it.
constexpr float kReach = 1.5f;
// The player counts as on the mesh this close (horizontally) to it.
constexpr float kOnMesh = 0.75f;
// The arrow: how far ahead of the player its tail lies (clear of the body, which hides the
// ground just beyond it from the camera), and when a path corner counts as passed.
constexpr float kArrowAhead = 1.9f;
constexpr float kCornerPassed = 0.8f;
constexpr double kReplanSeconds = 0.5;
// Standing this close to an area's centre without an answer counts as standing in it.
constexpr float kInArea = 1.2f;
// Stepping out of an area that does not answer: how far, and for how long at most.
constexpr float kStepOut = 5.0f;
constexpr double kStepOutSeconds = 6.0;

float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

int Amount(const ResourceMap& m, Resource::Type t) {
    const int* n = m.Find(t);
    return n ? *n : 0;
}

engine::Button* ButtonOf(const engine::Handle<engine::Text>& costLabel) {
    engine::Text* t = costLabel.Get();
    return t ? t->GetComponentInParent<engine::Button>() : nullptr;
}

}  // namespace

bool Guide::HintsOn() {
    return engine::Settings::GetInt(kHintsKey, 1) == 1;
}

void Guide::Start() {
    engine::Scene& scene = GetScene();
    id_ = scene.FindObjectOfType<IdleEngine>(true);
    player_ = scene.FindObjectOfType<PlayerCTRL>(true);
    ship_ = scene.FindObjectOfType<Facility_CargoShip>(true);
    camp_ = scene.FindObjectOfType<Facility_TentCamp>(true);
    upgrades_ = scene.FindObjectOfType<Upgrades>(true);
    notes_ = scene.FindObjectOfType<LevelNotes>(true);
    // The level's facilities come with its data (a placed money can is nothing to guide to).
    places_.clear();
    for (Facility* f : scene.FindObjectsOfType<Facility>(true)) {
        Tracked t;
        t.facility = f;
        t.entry = FacilityInfo::AreaOf(*f);
        places_.push_back(t);
    }
    if (!marker) return;
    engine::SceneObject* m = engine::Instantiate(marker);
    if (!m) return;
    markerObject_ = m;
    if (engine::Transform* a = m->GetTransform().Find("Arrow")) {
        arrow_ = &a->GetObject();
        if (auto* r = a->GetObject().GetComponent<engine::MeshRenderer>()) {
            r->SetSharedMesh(MarkerMesh::Arrow(1.5f, 1.1f));
            arrowColor_ = r->color;
        }
    }
    if (engine::Transform* r = m->GetTransform().Find("Ring")) {
        ring_ = &r->GetObject();
        if (auto* mr = r->GetObject().GetComponent<engine::MeshRenderer>()) {
            mr->SetSharedMesh(MarkerMesh::Ring(1.1f, 1.6f, 40));
            ringColor_ = mr->color;
        }
    }
}

const engine::SceneObject* Guide::ShownArrow() const {
    const engine::SceneObject* a = arrow_.Get();
    return a && a->ActiveInHierarchy() ? a : nullptr;
}

const engine::SceneObject* Guide::ShownRing() const {
    const engine::SceneObject* r = ring_.Get();
    return r && r->ActiveInHierarchy() ? r : nullptr;
}

const engine::RectTransform* Guide::ShownButtonHint() const {
    const engine::RectTransform* b = buttonHint.Get();
    return b && b->GetObject().ActiveInHierarchy() ? b : nullptr;
}

std::string Guide::TargetPath() const {
    const Facility* f = target_.Get();
    return f ? f->GetObject().Path() : std::string();
}

void Guide::HideAll() {
    if (engine::SceneObject* a = arrow_.Get()) a->SetActive(false);
    if (engine::SceneObject* r = ring_.Get()) r->SetActive(false);
    if (engine::SceneObject* p = hintPanel.Get()) p->SetActive(false);
    ShowButtonHint(false);
}

// --- reading the game -------------------------------------------------------------------------

void Guide::Read(engine::Scene& scene, double now, GuideState& s) {
    std::vector<GuideState::Place> places = std::move(s.places);
    places.clear();
    s = GuideState{};
    s.places = std::move(places);
    if (const IdleEngine* id = id_.Get()) {
        s.gems = Amount(id->resources, Resource::Type::Gem);
        s.coins = Amount(id->resources, Resource::Type::Coin);
        s.throwersCount = id->autoCollect;
    }
    if (const PlayerCTRL* p = player_.Get()) {
        s.player = p->GetTransform().Position();
        s.full = p->IsFull();
    }
    if (const Facility_CargoShip* ship = ship_.Get())
        s.tradeIn = std::max(1, ship->resourceIn.second);

    std::erase_if(places_, [](const Tracked& t) { return !t.facility.Get(); });
    // A bridge just finished opens new ways: look again now, not up to a second later (the
    // marker would point at a bridge off the way meanwhile).
    int bridgesDone = 0;
    for (const Tracked& t : places_) {
        const FacilityInfo info = FacilityInfo::Of(*t.facility.Get());
        if (info.IsBridge() && info.done) ++bridgesDone;
    }
    if (bridgesDone != bridgesDone_) {
        bridgesDone_ = bridgesDone;
        reachAt_ = -1e9;
    }
    UpdateReach(scene, s, now);
    int campOutstanding = 0;
    // One place per tracked facility, in the same order (a hidden one counts as out of reach).
    for (const Tracked& t : places_) {
        const Facility& f = *t.facility.Get();
        GuideState::Place p;
        p.info = FacilityInfo::Of(f);
        p.completed = f.GetStatus() == Facility::Status::Completed;
        p.abandoned = f.GetStatus() == Facility::Status::Abandoned;
        p.remain = f.Remain();
        p.area = FacilityInfo::AreaOf(f);
        p.reachable = t.reachable && f.GetObject().ActiveInHierarchy();
        if (p.info.kind == FacilityInfo::Kind::TentCamp) campOutstanding = p.info.Outstanding();
        if (target_.Get() == &f) s.current = int(s.places.size());
        s.places.push_back(p);
    }
    const Facility_TentCamp* camp = camp_.Get();
    if (camp && camp->portalOpen && camp->portal.Get() && camp->portal->ActiveInHierarchy())
        s.portalOpen = true;
    s.portalReachable = portalReachable_;

    upgrade_ = -1;
    if (const Upgrades* up = upgrades_.Get()) {
        auto next = [](int level, const std::vector<int>& table) {
            return level < int(table.size()) ? table[size_t(level)] : -1;
        };
        costs_.assign({next(up->levelSpeed, up->costSpeed),
                       next(up->levelStrength, up->costStrength),
                       next(up->levelCapacity, up->costCapacity),
                       next(up->levelCount, up->costCount), next(up->levelPrice, up->costPrice)});
        upgrade_ = GuidePlan::WorthBuying(costs_, s.coins, campOutstanding);
        s.upgradeCost = upgrade_ >= 0 ? costs_[size_t(upgrade_)] : -1;
    }
}

void Guide::UpdateReach(engine::Scene& scene, const GuideState& s, double now) {
    auto* nav = scene.FindSystem<engine::NavigationWorld>();
    const engine::NavMesh* mesh = nav ? &nav->Mesh() : nullptr;
    if (mesh && mesh->IsEmpty()) mesh = nullptr;
    const Facility_TentCamp* camp = camp_.Get();
    const engine::SceneObject* portal = camp ? camp->portal.Get() : nullptr;
    if (mesh && now - reachAt_ >= kReachSeconds) {
        engine::NavMeshHit here;
        // Off the mesh (on a half-built bridge, whose deck the mesh leaves out until it is
        // finished) the last answers stand: the nearest mesh may lie across the water.
        if (mesh->SamplePosition(s.player, kSnap, here) &&
            Flat(here.position, s.player) <= kOnMesh) {
            reachAt_ = now;
            engine::NavMeshPath& path = path_;  // reused: a query then allocates nothing
            // The same mesh, start and place as at the last check give the same answer.
            const bool same = nav->BuildCount() == reachBuilds_ && here.position == reachFrom_;
            reachBuilds_ = nav->BuildCount();
            reachFrom_ = here.position;
            auto find = [&](const Vec3& to) {
                engine::NavMeshHit there;
                if (!mesh->SamplePosition(to, kSnap, there) ||
                    !mesh->CalculatePath(here.position, there.position, path) ||
                    path.status != engine::NavMeshPath::Status::Complete || path.corners.empty())
                    return false;
                return Flat(path.corners.back(), there.position) <= kReach;
            };
            auto reaches = [&](const Vec3& to, Tracked& t) {
                if (!(same && t.checked && t.checkedTo == to)) {
                    t.checked = true;
                    t.checkedTo = to;
                    t.answer = find(to);
                }
                return t.answer;
            };
            // A scrap of mesh cut off from the rest (the end of a half-built bridge) reaches
            // nothing: then too the last answers stand.
            bool any = false;
            for (Tracked& t : places_) {
                const FacilityInfo info = FacilityInfo::Of(*t.facility.Get());
                reaches(info.IsBridge() ? t.entry : FacilityInfo::AreaOf(*t.facility.Get()), t);
                any = any || t.answer;
            }
            if (any) {
                for (Tracked& t : places_) t.reachable = t.answer;
                portalReachable_ =
                    !portal || reaches(portal->GetTransform().Position(), portalCheck_);
            }
        }
    }
}

// --- showing it -------------------------------------------------------------------------------

Vec3 Guide::Heading(engine::Scene& scene, const Vec3& from, const Vec3& to, double now) {
    if (Flat(plannedTo_, to) > 0.5f || now - plannedAt_ >= kReplanSeconds) {
        plannedTo_ = to;
        plannedAt_ = now;
        corners_.clear();
        auto* nav = scene.FindSystem<engine::NavigationWorld>();
        const engine::NavMesh* mesh = nav ? &nav->CurrentMesh() : nullptr;
        engine::NavMeshPath& path = path_;
        if (mesh && !mesh->IsEmpty() && mesh->CalculatePath(from, to, path))
            for (size_t i = 1; i < path.corners.size(); ++i) corners_.push_back(path.corners[i]);
        // Past the end of a partial way (a half-built bridge) the player walks straight on.
        if (corners_.empty() || Flat(corners_.back(), to) > kReach) corners_.push_back(to);
    }
    for (const Vec3& c : corners_)
        if (Flat(from, c) >= kCornerPassed) return c;
    return to;
}

void Guide::Tint(engine::SceneObject& part, const engine::Vec4& own, float strength) {
    if (auto* r = part.GetComponent<engine::MeshRenderer>())
        r->color = glm::mix(pale, own, strength);
}

void Guide::ShowButtonHint(bool want) {
    engine::RectTransform* hintRt = buttonHint.Get();
    if (!hintRt) return;
    engine::Button* button = nullptr;
    if (want && upgrade_ >= 0)
        if (const Upgrades* up = upgrades_.Get()) {
            const engine::Handle<engine::Text>* labels[] = {
                &up->textCostSpeed, &up->textCostStrength, &up->textCostCapacity,
                &up->textCostCount, &up->textCostPrice};
            button = ButtonOf(*labels[upgrade_]);
        }
    if (!button || !button->IsInteractable()) {
        if (hintRt->GetObject().ActiveSelf()) hintRt->GetObject().SetActive(false);
        return;
    }
    // The ring rides on the button itself, so it is drawn over the panel that holds it.
    engine::Transform& t = hintRt->GetTransform();
    if (t.Parent() != &button->GetTransform()) {
        t.SetParent(&button->GetTransform(), false);
        hintRt->anchorMin = {0, 0};
        hintRt->anchorMax = {1, 1};
        hintRt->pivot = {0.5f, 0.5f};
        hintRt->anchoredPosition = {0, 0};
        hintRt->sizeDelta = {28, 28};
    }
    const float pulse = 1.0f + 0.06f * std::sin(float(engine::Time::UnscaledNow()) * 6.0f);
    t.SetLocalScale(Vec3(pulse, pulse, 1));
    if (!hintRt->GetObject().ActiveSelf()) hintRt->GetObject().SetActive(true);
}

bool Guide::Covered(const engine::SceneObject& part) {
    const engine::Canvas* own = part.GetComponentInParent<engine::Canvas>();
    const auto* rt = part.GetComponent<engine::RectTransform>();
    if (!own || !rt) return false;
    if (!aboveFound_) {  // the panels come with the level; look once
        aboveFound_ = true;
        above_.clear();
        for (engine::Canvas* c : GetScene().FindObjectsOfType<engine::Canvas>(true))
            if (c != own && c->IsRootCanvas() && c->sortingOrder > own->sortingOrder)
                for (engine::Image* i : c->GetObject().GetComponentsInChildren<engine::Image>(true))
                    if (auto* irt = i->GetComponent<engine::RectTransform>()) above_.push_back(irt);
    }
    const engine::Rect mine = rt->ScreenRect();
    for (const auto& h : above_) {
        const engine::RectTransform* r = h.Get();
        if (!r || !r->GetObject().ActiveInHierarchy()) continue;
        const engine::Rect o = r->ScreenRect();
        if (o.x < mine.x + mine.width && mine.x < o.x + o.width && o.y < mine.y + mine.height &&
            mine.y < o.y + o.height)
            return true;
    }
    return false;
}

void Guide::Show(const GuideState& s, double now) {
    engine::Scene& scene = GetScene();
    const bool firstLevel = engine::Settings::GetInt(SettingsKeys::kLevel, 1) <= 1;
    const float strength = firstLevel ? 1.0f : std::clamp(fadedStrength, 0.0f, 1.0f);
    const GuideState::Place* place = s.current >= 0 ? &s.places[size_t(s.current)] : nullptr;

    Vec3 target(0);
    bool haveTarget = false;
    if (step_ == Step::EnterPortal) {
        const Facility_TentCamp* camp = camp_.Get();
        if (camp && camp->portal.Get())
            target = camp->portal->GetTransform().Position(), haveTarget = true;
    } else if (place && step_ != Step::None) {
        target = place->area;
        haveTarget = true;
    }

    engine::SceneObject* ring = ring_.Get();
    if (ring) {
        ring->SetActive(haveTarget);
        if (haveTarget) {
            ring->GetTransform().SetPosition(target + Vec3(0, 0.06f, 0));
            const float pulse = 1.0f + 0.12f * std::sin(float(now) * 5.0f);
            ring->GetTransform().SetLocalScale(Vec3(pulse, 1, pulse));
            Tint(*ring, ringColor_, strength);
        }
    }

    // Standing in an area that does not answer: point out of it, then back in.
    const bool answers = place && place->info.engaged;
    if (place && step_ != Step::Wait && !answers && Flat(s.player, target) < kInArea) {
        if (unansweredSince_ < 0) unansweredSince_ = now;
        if (!stepOut_ && now - unansweredSince_ >= kStuckSeconds) {
            Vec2 away(s.player.x - target.x, s.player.z - target.z);
            if (glm::length(away) < 0.1f) {
                if (!camera_.Get()) camera_ = engine::Camera::Main(scene);
                const engine::Camera* cam = camera_.Get();
                const Vec3 back = cam ? -cam->GetTransform().Forward() : Vec3(0, 0, -1);
                away = Vec2(back.x, back.z);
            }
            if (glm::length(away) < 1e-4f) away = Vec2(0, -1);
            away = glm::normalize(away) * kStepOut;
            stepOutTo_ = Vec3(target.x + away.x, s.player.y, target.z + away.y);
            stepOut_ = true;
            stepOutUntil_ = now + kStepOutSeconds;
        }
    } else {
        unansweredSince_ = -1;
    }
    if (stepOut_ &&
        (Flat(s.player, target) >= kStepOut - 1.0f || now >= stepOutUntil_ || answers)) {
        stepOut_ = false;
        unansweredSince_ = -1;
    }

    engine::SceneObject* arrow = arrow_.Get();
    const bool pointing = haveTarget && step_ != Step::Wait && !answers &&
                          (stepOut_ || Flat(s.player, target) > 0.3f || !place);
    if (arrow) {
        arrow->SetActive(pointing);
        if (pointing) {
            const Vec3 to = stepOut_ ? stepOutTo_ : Heading(scene, s.player, target, now);
            Vec2 dir(to.x - s.player.x, to.z - s.player.z);
            if (glm::length(dir) < 1e-4f) dir = Vec2(0, 1);
            dir = glm::normalize(dir);
            engine::Transform& t = arrow->GetTransform();
            t.SetPosition(Vec3(s.player.x + dir.x * kArrowAhead, s.player.y + 0.03f,
                               s.player.z + dir.y * kArrowAhead));
            t.SetEulerAngles(Vec3(0, std::atan2(dir.x, dir.y) / engine::kDeg2Rad, 0));
            Tint(*arrow, arrowColor_, strength);
        }
    }

    ShowButtonHint(step_ == Step::BuyUpgrade && answers);

    if (engine::SceneObject* panel = hintPanel.Get()) {
        // A note of the level first (asked every frame, so its time runs on under a panel).
        LevelNotes* notes = notes_.Get();
        std::string_view line = notes ? notes->Current(scene, s.player, now) : std::string_view();
        if (line.empty() && firstLevel)
            line = stepOut_ ? GuidePlan::StepOutHint() : GuidePlan::Hint(step_, answers);
        const bool show = !line.empty() && !Covered(*panel);
        if (panel->ActiveSelf() != show) panel->SetActive(show);
        if (engine::Text* t = hint.Get(); t && hintShown_ != line) {
            hintShown_ = line;
            t->text = hintShown_;
            // Taller for a note of two lines.
            if (auto* rt = panel->GetComponent<engine::RectTransform>()) {
                if (hintHeight_ < 0) hintHeight_ = rt->sizeDelta.y;
                const auto lines = 1 + std::count(hintShown_.begin(), hintShown_.end(), '\n');
                rt->sizeDelta.y = hintHeight_ * (1.0f + 0.65f * float(lines - 1));
            }
        }
    }
}

void Guide::LateUpdate() {
    engine::Scene& scene = GetScene();
    const PlayerCTRL* player = player_.Get();
    if (!HintsOn() || !player || !player->GetObject().ActiveInHierarchy()) {
        HideAll();
        return;
    }
    const double now = engine::Time::Now();
    GuideState& s = state_;
    Read(scene, now, s);
    const GuidePlan::Choice c = GuidePlan::Choose(s, step_);
    Facility* chosen = c.place >= 0 && c.place < int(places_.size())
                           ? places_[size_t(c.place)].facility.Get()
                           : nullptr;
    if (c.step != step_ || chosen != target_.Get()) {
        step_ = c.step;
        target_ = chosen;
        s.current = c.place;
        plannedAt_ = -1e9;
        stepOut_ = false;
        unansweredSince_ = -1;
    }
    Show(s, now);
}

}  // namespace game
