/*
 * Turns the finishing of a facility into a banner, a sound and a burst of sparks, driven from
 * LateUpdate. A pass compares the finished places in the LevelView with done_ and queues the new
 * ones; Begin starts the front one and Animate then works out its look from its age alone. The
 * clock is unscaled time, so a paused game doesn't hold a banner up. Preview takes the banner over
 * and suspends these passes while its text is set.
 */
#include "game/ui/Successes.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Context.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ambient/AudioHolder.h"
#include "game/facilities/Facility.h"
#include "game/levels/LevelView.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(Successes, Successes::kExecutionOrder);

namespace {

constexpr size_t kLogSize = 1000;

// The run's banners, for the state summary at its end.
constinit engine::ContextSlot<std::deque<Successes::Record>> log{"game/ui Successes log",
                                                                 engine::Context::Order::Above};
FM_CONTEXT_SLOT(log);

std::deque<Successes::Record>& Log() {
    return *log;
}

// 0..1 -> 0..1, fast at first.
float EaseOut(float t) {
    const float u = 1 - std::clamp(t, 0.0f, 1.0f);
    // Cubic ease: halfway (t 0.5) u is 0.5, so 1 - 0.125 gives 0.875 of the way.
    return 1 - u * u * u;
}

}  // namespace

// Must return string literals: Pending keeps only a view of the text while it waits in the queue.
std::string_view Successes::BannerOf(FacilityProfile::Role role) {
    switch (role) {
        case FacilityProfile::Role::Bridge:
            return "Bridge built";
        case FacilityProfile::Role::Shop:
            return "Igloo open";
        case FacilityProfile::Role::Portal:
            return "Portal open";
        case FacilityProfile::Role::None:
        case FacilityProfile::Role::Mine:
        case FacilityProfile::Role::Exchange:
            break;
    }
    return "";
}

// Compares character counts, not drawn widths: "Bridge built" wins with 12. A role given a banner
// text must be added to this list too.
std::string_view Successes::LongestBanner() {
    std::string_view longest;
    for (auto role : {FacilityProfile::Role::Bridge, FacilityProfile::Role::Shop,
                      FacilityProfile::Role::Portal})
        if (BannerOf(role).size() > longest.size()) longest = BannerOf(role);
    return longest;
}

const std::deque<Successes::Record>& Successes::ProcessLog() {
    return Log();
}

void Successes::Start() {
    audio_ = GetScene().FindObjectOfType<AudioHolder>();
    if (engine::RectTransform* b = banner.Get()) b->GetObject().SetActive(false);
    HideBurst();
}

// Also runs each frame once the sparks have ended but the banner still shows, hence the check that
// skips sparks already off.
void Successes::HideBurst() {
    engine::RectTransform* b = burst.Get();
    if (!b) return;
    for (engine::Transform* spark : b->GetTransform().Children())
        if (spark->GetObject().ActiveSelf()) spark->GetObject().SetActive(false);
}

// Reads the banner itself, so a preview's text counts too. The view points into the text component
// and goes stale when that text changes.
std::string_view Successes::Shown() const {
    const engine::RectTransform* b = banner.Get();
    const engine::Text* t = bannerText.Get();
    return b && t && b->GetObject().ActiveInHierarchy() ? std::string_view(t->text)
                                                        : std::string_view();
}

int Successes::SparksShown() const {
    const engine::RectTransform* b = burst.Get();
    if (!b) return 0;
    int n = 0;
    for (const engine::Transform* spark : b->GetTransform().Children())
        n += spark->GetObject().ActiveInHierarchy();
    return n;
}

void Successes::Preview(std::string text) {
    preview_ = std::move(text);
    engine::RectTransform* b = banner.Get();
    if (!b) return;
    if (engine::Text* t = bannerText.Get(); t && !preview_.empty()) t->text = preview_;
    b->GetObject().SetActive(!preview_.empty());
    // Animate may have left the banner half faded, so full alpha is put back.
    b->GetObject().GetComponentsInChildren<engine::Graphic>(graphics_, true);
    for (engine::Graphic* g : graphics_) g->SetAlpha(1);
}

void Successes::Begin(const Pending& p, double now) {
    showing_ = true;
    shownAt_ = now;
    burstAt_ = p.at;
    if (engine::Text* t = bannerText.Get()) t->text = p.text;
    if (engine::RectTransform* b = banner.Get()) b->GetObject().SetActive(true);
    if (AudioHolder* a = audio_.Get())
        if (engine::AudioSource* source = a->player.Get(); source && sound)
            source->PlayOneShot(sound);
    std::deque<Record>& log = Log();
    log.push_back({GetScene().Name(), std::string(p.text), now});
    // Drops the oldest record once the push has made 1,001.
    if (log.size() > kLogSize) log.pop_front();
}

void Successes::Animate(double now) {
    // Subtracted as doubles first, so a long-running clock doesn't cost the age its precision.
    const float age = float(now - shownAt_);
    engine::RectTransform* b = banner.Get();
    // Ends the burst as well, even if burstSeconds is longer than seconds.
    if (age >= seconds) {
        showing_ = false;
        if (b) b->GetObject().SetActive(false);
        HideBurst();
        return;
    }
    if (b) {
        const float in = fadeSeconds > 0 ? age / fadeSeconds : 1.0f;
        const float out = fadeSeconds > 0 ? (seconds - age) / fadeSeconds : 1.0f;
        // The smaller ramp wins. With 2.6 s and fades of 0.35 s, age 0.07 gives 0.2 and age 2.46
        // gives 0.4; between the fades both exceed 1 and are clamped.
        const float alpha = std::clamp(std::min(in, out), 0.0f, 1.0f);
        b->GetObject().GetComponentsInChildren<engine::Graphic>(graphics_, true);
        for (engine::Graphic* g : graphics_) g->SetAlpha(alpha);
    }

    engine::RectTransform* sparks = burst.Get();
    if (!sparks) return;
    const bool flying = age < burstSeconds;
    if (!camera_.Get()) camera_ = engine::Camera::Main(GetScene());
    const engine::Camera* cam = camera_.Get();
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Projected anew each frame, so the burst stays on its place in the world as the camera moves.
    // Without a camera, z is -1 and the test below hides the sparks.
    const engine::Vec3 s = cam ? cam->WorldToScreenPoint(burstAt_) : engine::Vec3(0, 0, -1);
    if (!flying || s.z <= 0) {
        HideBurst();
        return;
    }
    const float t = age / burstSeconds;
    const auto& children = sparks->GetTransform().Children();
    const size_t n = children.size();
    for (size_t k = 0; k < n; ++k) {
        engine::SceneObject& spark = children[k]->GetObject();
        auto* rt = spark.GetComponent<engine::RectTransform>();
        if (!rt) continue;
        // Evenly round, every other one farther and a little later.
        const float angle = 6.2831853f * (float(k) + 0.5f * float(k % 2)) / float(n);
        // With a reach of 230, even sparks go 161 units and odd ones 230; at t 0.5 they are about
        // 141 and 192 out.
        const float reach = burstReach * (k % 2 ? 1.0f : 0.7f);
        const float d = reach * EaseOut(t * (k % 2 ? 0.9f : 1.0f));
        const engine::Vec2 at =
            engine::Vec2(s.x, s.y) / scale + engine::Vec2(std::cos(angle), std::sin(angle)) * d;
        rt->anchorMin = rt->anchorMax = engine::Vec2(0);
        rt->anchoredPosition = at;
        const float grow = 1.0f - 0.6f * t;
        spark.GetTransform().SetLocalScale(engine::Vec3(grow, grow, 1));
        if (!spark.ActiveSelf()) spark.SetActive(true);
        spark.GetComponentsInChildren<engine::Graphic>(graphics_, true);
        // Stays opaque until t 0.375, where 1.6 * 0.625 is 1, then fades evenly to nothing.
        for (engine::Graphic* g : graphics_) g->SetAlpha(std::clamp(1.6f * (1 - t), 0.0f, 1.0f));
    }
}

void Successes::LateUpdate() {
    // Facilities finished during a preview aren't lost: the first pass after it finds them.
    if (!preview_.empty()) return;
    const double now = engine::Time::UnscaledNow();
    const LevelView& view = LevelView::Read(GetScene());
    for (const LevelView::Place& p : view.places) {
        const Facility* f = p.facility.Get();
        if (!f || !p.profile.done || BannerOf(p.profile.role).empty()) continue;
        if (std::any_of(done_.begin(), done_.end(),
                        [f](const engine::Handle<Facility>& h) { return h.Get() == f; }))
            continue;
        // Recorded even when nothing is queued, so a facility already done at the start isn't
        // announced on a later pass.
        done_.push_back(p.facility);
        // Done before the level's first frame ends: brought back, not built now.
        if (primed_)
            queue_.push_back({BannerOf(p.profile.role), p.area + engine::Vec3(0, kBurstHeight, 0)});
    }
    // Set after the loop, so the whole first pass stays silent.
    primed_ = true;
    // One at a time: the next begins on the pass after Animate clears showing_.
    if (!showing_ && !queue_.empty()) {
        Begin(queue_.front(), now);
        queue_.pop_front();
    }
    // Runs in the same pass as Begin, so with a fade the banner's first frame has alpha 0 rather
    // than flashing at full strength.
    if (showing_) Animate(now);
}

}  // namespace game
