/*
 * Follows the guidance with a delay, as a person would, and records the stretches in which nothing
 * moves forward. In each frame of a level, Watch first compares the game's readings and the
 * distance to the ring with the last progress, then Play queues what the marker shows and acts on
 * a sample at least kReaction old. Play bends the way round other circles with AroundRings and
 * hands it to Push. A stretch is closed by progress, by the level's end or by Finish, and is kept
 * as a Stall if it lasted long enough.
 */
#include "app/autoplay/NewcomerBot.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/autoplay/Steering.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/LevelView.h"
#include "game/ui/Guide.h"

namespace app::autoplay {

namespace {

using engine::Vec2;
using engine::Vec3;

// A ring this near the target ring's centre is the target's own circle.
constexpr float kSameRing = 0.6f;
// A facility this far from its circle's centre stands to one side of it.
constexpr float kBodyOffset = 0.3f;
// Coming this much nearer the target ring than ever since the last progress is progress.
constexpr float kNearer = 0.5f;

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The result's y holds world z; height is left out of the distances and directions built on this.
Vec2 Flat(const Vec3& v) {
    return Vec2(v.x, v.z);
}

}  // namespace

nlohmann::json NewcomerBot::Stall::Json() const {
    return {{"at", at},
            {"seconds", seconds},
            {"place", {place.x, place.z}},
            {"step", step},
            {"target", target}};
}

std::string NewcomerBot::LevelRecord::Line() const {
    std::string line =
        "level " + std::to_string(level) + ", scene " + scene + ", " + Fixed(seconds) + " s, ";
    const Stall* longest = nullptr;
    // Among equally long stalls the earliest is reported, because only a strictly longer one
    // replaces it.
    for (const Stall& s : stalls)
        if (!longest || s.seconds > longest->seconds) longest = &s;
    if (!longest) {
        line += "no stall over " + Fixed(kStallSeconds) + " s";
    } else {
        line += std::to_string(stalls.size()) + (stalls.size() == 1 ? " stall" : " stalls") +
                " over " + Fixed(kStallSeconds) + " s, longest " + Fixed(longest->seconds) +
                " s at (" + Fixed(longest->place.x) + ", " + Fixed(longest->place.z) + "), " +
                longest->step;
        if (!longest->target.empty()) line += " " + longest->target;
    }
    if (!finished) line += " (in progress)";
    return line;
}

nlohmann::json NewcomerBot::LevelRecord::Json() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Stall& s : stalls) list.push_back(s.Json());
    return {{"level", level},
            {"scene", scene},
            {"seconds", seconds},
            {"finished", finished},
            {"stalls", std::move(list)}};
}

// Returns a unit direction that passes the nearest circle in the way, or dir unchanged when none
// is. dir must have length 1, since the dot and cross products below are read as distances. Only
// one circle is handled per call; the next one comes up as the player moves on.
Vec2 NewcomerBot::AroundRings(Vec2 from, Vec2 dir, const std::vector<Circle>& others) {
    const Circle* nearest = nullptr;
    float nearestAlong = 0;
    for (const Circle& c : others) {
        const float keep = c.radius + kClearance;
        const Vec2 to = c.at - from;
        const float dist = glm::length(to);
        if (dist <= c.radius) continue;  // in it already: out the way the arrow points
        const float along = glm::dot(to, dir);
        if (along <= 0 || along > kLookAhead + keep) continue;
        // The cross product with a unit direction is the distance from the circle's centre to the
        // line walked, so a circle is in the way only when that line cuts into its kept distance.
        const float aside = std::fabs(to.x * dir.y - to.y * dir.x);
        if (aside >= keep) continue;
        if (!nearest || along < nearestAlong) nearest = &c, nearestAlong = along;
    }
    if (!nearest) return dir;
    // Along the tangent past the circle: the way to its centre turned aside by the angle at
    // which the kept distance is seen, on the side away from its facility (a crystal, an igloo
    // stands behind its circle), else on the side the arrow leans to.
    const Vec2 to = nearest->at - from;
    const float dist = glm::length(to);
    // A centre 5 away with a kept distance of 2.5 gives asin(0.5), a turn of 30 degrees. Between
    // the circle's edge and the kept distance the ratio exceeds 1, where asin has no value; the
    // cap makes that a turn of 90 degrees.
    const float turn = std::asin(std::min(1.0f, (nearest->radius + kClearance) / dist));
    auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    const Vec2 body = nearest->body - nearest->at;
    // A positive angle turns from x toward z. With the centre at (0, 5) from the player and the
    // body offset by (1, 0), the cross product is -5, so left holds and the way swings toward
    // negative x, away from the body.
    const bool left = glm::length(body) > kBodyOffset ? cross(to, body) < 0 : cross(to, dir) > 0;
    const float a = left ? turn : -turn;
    const Vec2 u = to / dist;
    return glm::normalize(
        Vec2(u.x * std::cos(a) - u.y * std::sin(a), u.x * std::sin(a) + u.y * std::cos(a)));
}

NewcomerBot::NewcomerBot(std::ostream& out) : tally_(out) {}

void NewcomerBot::Release() {
    engine::Input::SetAxis(engine::Input::kVertical, 0);
    engine::Input::SetAxis(engine::Input::kHorizontal, 0);
}

void NewcomerBot::Push(const engine::Engine& eng, Vec2 dir, float stick) {
    const engine::Scene* scene = eng.ActiveScene();
    const engine::Camera* cam = scene ? engine::Camera::Main(*scene) : nullptr;
    if (!cam) {
        Release();
        return;
    }
    const Vec2 axes =
        Steering::AxesFor(cam->GetTransform().Forward(), cam->GetTransform().Right(), dir) * stick;
    engine::Input::SetAxis(engine::Input::kVertical, axes.x);
    engine::Input::SetAxis(engine::Input::kHorizontal, axes.y);
}

void NewcomerBot::SceneLoaded(const std::string& name, double now) {
    Release();
    // What was seen in the previous scene must not be acted on in this one.
    seen_.clear();
    onRingSince_ = -1;
    // The callback closes the last stretch before the finished record is stored and its line
    // written. It measures from the old since_, so this call has to come before since_ is reset
    // below.
    const bool fresh =
        tally_.SceneLoaded(name, now, [this](LevelRecord& r, double at) { CloseStall(r, at); });
    // Loading the level in progress again keeps the last readings, step and target; a new record
    // or a scene outside the levels starts with none.
    if (fresh || !tally_.InLevel()) {
        progress_.clear();
        step_.clear();
        target_.clear();
    }
    nearest_ = 1e9f;
    since_ = now;
    stretchBegins_ = true;
}

void NewcomerBot::CloseStall(LevelRecord& r, double now) {
    const double stalled = now - since_;
    // The stall's start is counted from the level's start: a level begun at 100 with a stretch
    // from 130 to 150 gives at 30 and seconds 20, provided 20 is over kStallSeconds.
    if (stalled > kStallSeconds)
        r.stalls.push_back({since_ - r.start, stalled, stallPlace_, stallStep_, stallTarget_});
    since_ = now;
    stretchBegins_ = true;
}

void NewcomerBot::Watch(engine::Scene& scene, double now) {
    LevelRecord& r = tally_.Current();
    const game::Guide* guide = scene.FindObjectOfType<game::Guide>(true);
    const game::LevelView& view = game::LevelView::Read(scene);
    // The readings go into one list in a fixed order, so a single comparison with progress_ finds
    // a change in whichever of them moved.
    reading_.clear();
    reading_.push_back(view.gems);
    reading_.push_back(view.coins);
    for (const game::LevelView::Place& p : view.places) reading_.push_back(p.profile.paid);
    for (const game::LevelView::Upgrade& u : view.upgrades) reading_.push_back(u.level);

    const std::string step = guide ? game::GuidePlan::Name(guide->Step()) : "None";
    const std::string target = guide ? guide->TargetPath() : std::string();
    if (step != step_ || target != target_) {
        step_ = step;
        target_ = target;
        nearest_ = 1e9f;  // a new way: coming nearer counts from here
    }
    bool progress = reading_ != progress_;
    const engine::SceneObject* ring = guide ? guide->ShownRing() : nullptr;
    if (ring && view.hasPlayer) {
        const float d = game::LevelView::Flat(view.player, ring->GetTransform().Position());
        // From a nearest of 10, a distance of 9.6 changes nothing and 9.4 counts. nearest_ stays
        // at 10 until then, so slow steps add up, and walking away and back earns nothing.
        if (d < nearest_ - kNearer) {
            // The first distance after a reset only sets the mark to beat; it is not progress in
            // itself.
            progress = progress || nearest_ < 1e9f;
            nearest_ = d;
        }
    }
    if (progress) {
        progress_ = reading_;
        CloseStall(r, now);
    }
    // Comes after CloseStall, which raises the flag, so a new stretch takes its place, step and
    // target from the very frame it begins in.
    if (stretchBegins_) {
        stretchBegins_ = false;
        stallPlace_ = view.player;
        stallStep_ = step_;
        stallTarget_ = target_;
    }
}

void NewcomerBot::BeforeFrame(engine::Engine& eng, double now) {
    engine::Scene* scene = eng.ActiveScene();
    if (!scene || !tally_.InLevel()) {
        Release();
        return;
    }
    LevelRecord& current = tally_.Current();
    current.seconds = now - current.start;
    Watch(*scene, now);
    Play(eng, *scene, now);
}

void NewcomerBot::Play(engine::Engine& eng, engine::Scene& scene, double now) {
    const game::Guide* guide = scene.FindObjectOfType<game::Guide>(true);
    if (!guide) {
        Release();
        return;
    }
    // What the marker shows now reaches the player kReaction later.
    Seen shown;
    shown.t = now;
    if (guide->ShownArrow()) {
        shown.arrow = true;
        shown.aim = Flat(guide->ArrowAim());
    }
    if (const engine::SceneObject* ring = guide->ShownRing()) {
        shown.ring = true;
        shown.ringAt = ring->GetTransform().Position();
        shown.ringRadius = guide->ShownRingRadius();
    }
    if (const engine::RectTransform* b = guide->ShownButtonHint()) {
        shown.button = true;
        shown.buttonAt = b->ScreenRect().Center();
    }
    // The trimming that follows looks at the second sample, so the front ends up as the newest one
    // old enough. With the cutoff at 5.0 and samples at 4.8, 4.9 and 5.1, the first is dropped and
    // 4.9 is acted on.
    seen_.push_back(shown);
    while (seen_.size() > 1 && seen_[1].t <= now - kReaction) seen_.pop_front();
    if (seen_.front().t > now - kReaction) {  // nothing seen long enough ago yet
        Release();
        return;
    }
    const Seen& s = seen_.front();

    if (s.button && now - lastClick_ >= kReaction) {
        lastClick_ = now;
        // The point is the remembered one but the hit test runs on the current scene, so a button
        // that has since gone is not pressed.
        if (engine::Selectable* sel = engine::UiSystem::HitTest(scene, s.buttonAt))
            if (sel->Click()) ++clicks_;
    }

    const game::LevelView& view = game::LevelView::Read(scene);
    if (!view.hasPlayer) {
        Release();
        return;
    }
    const Vec2 feet = Flat(view.player);
    // Compares the player's present position with the ring as it was seen, so arriving is judged
    // with the same delay as the arrow.
    const bool onRing = s.ring && glm::length(feet - Flat(s.ringAt)) <= s.ringRadius;
    if (onRing) {
        if (onRingSince_ < 0) onRingSince_ = now;
    } else {
        onRingSince_ = -1;
    }
    // On the ring the player stands still for up to kPatience even if the arrow shows; after that
    // the arrow is followed again.
    if (!s.arrow || (onRing && now - onRingSince_ < kPatience)) {
        Release();
        return;
    }
    // The other facilities' circles, as drawn.
    others_.clear();
    for (const game::LevelView::Place& p : view.places) {
        if (!p.shown || p.areaRadius <= 0) continue;
        // Without this the target's own circle would be among those to avoid, and the player would
        // be steered round the goal.
        if (s.ring && glm::length(Flat(p.area) - Flat(s.ringAt)) < kSameRing) continue;
        const game::Facility* f = p.facility.Get();
        // Without a facility object the centre stands in for the body, so AroundRings picks the
        // side by the arrow's lean.
        others_.push_back(
            {Flat(p.area), p.areaRadius, f ? Flat(f->GetTransform().Position()) : Flat(p.area)});
    }
    // Toward the spot the arrow pointed at, from where the player is now.
    const Vec2 toAim = s.aim - feet;
    // Returning here also keeps a near-zero vector from being normalized below.
    if (glm::length(toAim) < kAimReached) {
        Release();
        return;
    }
    // Going round a circle takes a second or two; one that takes longer leads nowhere (a ring
    // drawn across a bridge's deck, between its rails): then it walks through, as a person would.
    const Vec2 dir = glm::normalize(toAim);
    Vec2 way = now < throughUntil_ ? dir : AroundRings(feet, dir, others_);
    // A cosine under 0.999 is a bend of more than about 2.6 degrees; less than that counts as
    // walking straight.
    if (glm::dot(way, dir) < 0.999f) {
        if (roundSince_ < 0) roundSince_ = now;
        if (now - roundSince_ > kRoundPatience) {
            // In the following frames way equals dir, which clears roundSince_, so once
            // kThroughSeconds have passed circles are avoided again with the full patience.
            throughUntil_ = now + kThroughSeconds;
            way = dir;
        }
    } else {
        roundSince_ = -1;
    }
    Push(eng, way, kStick);
}

void NewcomerBot::Finish(double now) {
    Release();
    // Has to come before the tally's Finish, whose line already lists the stalls.
    if (tally_.InLevel()) CloseStall(tally_.Current(), now);
    tally_.Finish(now);
}

nlohmann::json NewcomerBot::Report() const {
    nlohmann::json j = {{"mode", "newcomer"}, {"clicks", clicks_}};
    tally_.AddTo(j);
    return j;
}

}  // namespace app::autoplay
