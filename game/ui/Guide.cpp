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
#include "game/facilities/Facility.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/LevelNotes.h"
#include "game/ui/MarkerMesh.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(Guide, Guide::kExecutionOrder);

namespace {

using engine::Vec2;
using engine::Vec3;
using Step = GuidePlan::Step;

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
// The ring's band as built; on an area it is scaled so its outer edge is the area's own ring.
constexpr float kRingInner = 1.1f;
constexpr float kRingOuter = 1.6f;

float Flat(const Vec3& a, const Vec3& b) {
    return LevelView::Flat(a, b);
}

}  // namespace

bool Guide::HintsOn() {
    // Hints are on until the setting says otherwise; a stored value other than 1 turns them off.
    return engine::Settings::GetInt(kHintsKey, 1) == 1;
}

void Guide::Start() {
    engine::Scene& scene = GetScene();
    notes_ = scene.FindObjectOfType<LevelNotes>(true);
    // The view's first find: the level's facilities as its data brings them, each bridge's area
    // where it begins on the shore (before a load builds any of the bridge).
    LevelView::Find(scene);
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
            mr->SetSharedMesh(MarkerMesh::Ring(kRingInner, kRingOuter, 40));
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
    if (engine::RectTransform* b = buttonHint.Get(); b && b->GetObject().ActiveSelf())
        b->GetObject().SetActive(false);
}

// --- reading the game -------------------------------------------------------------------------

void Guide::Read(const LevelView& view, double now, GuideState& s) {
    std::vector<GuideState::Place> places = std::move(s.places);
    places.clear();
    s = GuideState{};
    s.places = std::move(places);
    s.gems = view.gems;
    s.coins = view.coins;
    s.player = view.player;
    s.full = view.full;
    s.tradeIn = std::max(1, view.tradeIn);

    if (view.placesFound != placesFound_) {
        placesFound_ = view.placesFound;
        std::vector<Reach> was = std::move(reach_);
        reach_.clear();
        for (const LevelView::Place& p : view.places) {
            auto before = std::find_if(was.begin(), was.end(), [&p](const Reach& r) {
                return r.facility.Get() == p.facility.Get();
            });
            reach_.push_back(before != was.end() ? *before : Reach{p.facility});
        }
    }
    // A bridge just finished opens new ways: look again now, not up to a second later (the
    // marker would point at a bridge off the way meanwhile).
    int bridgesDone = 0;
    for (const LevelView::Place& p : view.places)
        if (p.fromLevel && p.profile.IsBridge() && p.profile.done) ++bridgesDone;
    if (bridgesDone != bridgesDone_) {
        bridgesDone_ = bridgesDone;
        reachAt_ = -1e9;
    }
    UpdateReach(GetScene(), view, s, now);
    int campOutstanding = 0;
    // One place per facility that came with the level, in the view's order (a hidden one counts
    // as out of reach).
    placeOf_.clear();
    for (size_t i = 0; i < view.places.size(); ++i) {
        const LevelView::Place& v = view.places[i];
        const Facility* f = v.facility.Get();
        if (!v.fromLevel || !f) continue;
        GuideState::Place p;
        p.profile = v.profile;
        p.completed = v.status == Facility::Status::Completed;
        p.abandoned = v.status == Facility::Status::Abandoned;
        p.remain = v.remain;
        p.area = v.area;
        p.reachable = reach_[i].reachable && v.shown;
        if (p.profile.role == FacilityProfile::Role::Portal)
            campOutstanding = p.profile.Outstanding();
        if (target_.Get() == f) s.current = int(s.places.size());
        s.places.push_back(std::move(p));
        placeOf_.push_back(int(i));
    }
    s.portalOpen = view.portalOpen;
    s.portalReachable = portalReachable_;

    upgrade_ = -1;
    if (view.hasUpgrades) {
        costs_.clear();
        for (const LevelView::Upgrade& u : view.upgrades) costs_.push_back(u.next);
        upgrade_ = GuidePlan::WorthBuying(costs_, s.coins, campOutstanding);
        s.upgradeCost = upgrade_ >= 0 ? costs_[size_t(upgrade_)] : -1;
    }
}

void Guide::UpdateReach(engine::Scene& scene, const LevelView& view, const GuideState& s,
                        double now) {
    const engine::NavMesh* mesh = LevelView::MeshOf(scene);
    if (mesh && now - reachAt_ >= kReachSeconds) {
        engine::NavMeshHit here;
        // Off the mesh (on a half-built bridge, whose deck the mesh leaves out until it is
        // finished) the last answers stand: the nearest mesh may lie across the water.
        if (mesh->SamplePosition(s.player, LevelView::kSnap, here) &&
            Flat(here.position, s.player) <= kOnMesh) {
            reachAt_ = now;
            engine::NavMeshPath& path = path_;  // reused: a query then allocates nothing
            auto reaches = [&](const Vec3& to) {
                return LevelView::Reaches(*mesh, here.position, to, LevelView::kReach, path);
            };
            // A scrap of mesh cut off from the rest (the end of a half-built bridge) reaches
            // nothing: then too the last answers stand.
            bool any = false;
            for (size_t i = 0; i < view.places.size(); ++i) {
                const LevelView::Place& p = view.places[i];
                if (!p.fromLevel || !p.facility.Get()) continue;
                reach_[i].answer = reaches(p.profile.IsBridge() ? p.entry : p.area);
                any = any || reach_[i].answer;
            }
            if (any) {
                for (size_t i = 0; i < view.places.size(); ++i)
                    if (view.places[i].fromLevel) reach_[i].reachable = reach_[i].answer;
                portalReachable_ = !view.hasPortal || reaches(view.portal);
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
        if (corners_.empty() || Flat(corners_.back(), to) > LevelView::kReach)
            corners_.push_back(to);
    }
    for (const Vec3& c : corners_)
        if (Flat(from, c) >= kCornerPassed) return c;
    return to;
}

// A strength of 1 gives the part's own colour and 0 gives pale; the mix covers alpha as well.
void Guide::Tint(engine::SceneObject& part, const engine::Vec4& own, float strength) {
    if (auto* r = part.GetComponent<engine::MeshRenderer>())
        r->color = glm::mix(pale, own, strength);
}

void Guide::ShowButtonHint(const LevelView& view, bool want) {
    engine::RectTransform* hintRt = buttonHint.Get();
    if (!hintRt) return;
    engine::Button* button = nullptr;
    if (want && upgrade_ >= 0 && view.hasUpgrades)
        button = view.upgrades[size_t(upgrade_)].button.Get();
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

// Tells whether an active image of a higher-sorted root canvas overlaps the part on the screen. A
// part without a canvas or RectTransform counts as uncovered.
bool Guide::Covered(const engine::SceneObject& part) {
    const engine::Canvas* own = part.GetComponentInParent<engine::Canvas>();
    const auto* rt = part.GetComponent<engine::RectTransform>();
    if (!own || !rt) return false;
    if (!aboveFound_) {  // the panels come with the level; look once
        // above_ is gathered relative to the canvas of the first part asked about, so later calls
        // must pass parts of that same canvas. Inactive images are included, since panels open
        // later; whether they show is tested below.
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
        // The rectangles must overlap on both axes; the strict comparisons mean that edges which
        // merely touch do not cover.
        if (o.x < mine.x + mine.width && mine.x < o.x + o.width && o.y < mine.y + mine.height &&
            mine.y < o.y + o.height)
            return true;
    }
    return false;
}

void Guide::Show(const LevelView& view, const GuideState& s, double now) {
    engine::Scene& scene = GetScene();
    const bool firstLevel = engine::Settings::GetInt(SettingsKeys::kLevel, 1) <= 1;
    const float strength = firstLevel ? 1.0f : std::clamp(fadedStrength, 0.0f, 1.0f);
    const GuideState::Place* place = s.current >= 0 ? &s.places[size_t(s.current)] : nullptr;

    Vec3 target(0);
    bool haveTarget = false;
    float radius = 0;  // of the target area's own ring (none round the portal)
    if (step_ == Step::EnterPortal) {
        if (view.hasPortal) target = view.portal, haveTarget = true;
    } else if (place && step_ != Step::None) {
        target = place->area;
        haveTarget = true;
        radius = view.places[size_t(placeOf_[size_t(s.current)])].radius;
    }

    engine::SceneObject* ring = ring_.Get();
    if (ring) {
        ring->SetActive(haveTarget);
        if (haveTarget) {
            ring->GetTransform().SetPosition(target + Vec3(0, 0.06f, 0));
            // Round an area the marker lies on the area's ring and pulses inward only: it never
            // shows more ground than acts.
            const float wave = std::sin(float(now) * 5.0f);
            const float pulse =
                radius > 0 ? radius / kRingOuter * (0.94f + 0.06f * wave) : 1.0f + 0.12f * wave;
            ring->GetTransform().SetLocalScale(Vec3(pulse, 1, pulse));
            Tint(*ring, ringColor_, strength);
        }
    }

    // Standing in an area that does not answer: point out of it, then back in.
    const bool answers = place && place->profile.answering;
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

    ShowButtonHint(view, step_ == Step::BuyUpgrade && answers);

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
    if (!HintsOn()) {
        HideAll();
        return;
    }
    const LevelView& view = LevelView::Read(GetScene());
    if (!view.hasPlayer) {  // arriving or leaving
        HideAll();
        return;
    }
    const double now = engine::Time::Now();
    GuideState& s = state_;
    Read(view, now, s);
    const GuidePlan::Choice c = GuidePlan::Choose(s, step_);
    Facility* chosen = c.place >= 0 && c.place < int(placeOf_.size())
                           ? view.places[size_t(placeOf_[size_t(c.place)])].facility.Get()
                           : nullptr;
    if (c.step != step_ || chosen != target_.Get()) {
        step_ = c.step;
        target_ = chosen;
        s.current = c.place;
        plannedAt_ = -1e9;
        stepOut_ = false;
        unansweredSince_ = -1;
    }
    Show(view, s, now);
}

}  // namespace game
