/*
 * Turns each frame's reading of the level into two movement axes and an occasional click.
 * BeforeFrame reads a fresh BotState, books totals and milestones, ends or chooses a goal, checks
 * for progress and then acts on the target. The goal, its target and the arrival and re-entry
 * fields form one plan, which EndGoal and SceneLoaded clear together. Outside a level the bot only
 * releases the axes, so SceneLoaded has to come before the frames of a level. The deadlines are
 * points on the clock passed in as `now`, so callers must use one clock throughout.
 */
#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/LevelView.h"

namespace app::autoplay {

namespace {

using engine::Vec2;
using engine::Vec3;
using Role = FacilityView::Role;

// Indexed like LevelRecord::upgrades, so the order must match that of BotState::upgrades; the
// names also serve as JSON keys.
constexpr const char* kUpgradeNames[BotState::kUpgrades] = {"speed", "strength", "capacity",
                                                            "count", "price"};

float FlatDistance(const Vec3& a, const Vec3& b) {
    return game::LevelView::Flat(a, b);
}

std::string Fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The result points into `s.facilities` and lasts no longer than that state. Targets are therefore
// kept as paths and looked up again in each frame's state.
const FacilityView* FindView(const BotState& s, const std::string& path) {
    for (const FacilityView& f : s.facilities)
        if (f.path == path) return &f;
    return nullptr;
}

void Debug(const std::string& line) {
    engine::Log::Debug("autoplay: " + line);
}

}  // namespace

// --- LevelRecord ----------------------------------------------------------------------------

bool AutoplayBot::LevelRecord::Has(const std::string& milestone) const {
    for (const auto& [name, t] : milestones)
        if (name == milestone) return true;
    return false;
}

std::string AutoplayBot::LevelRecord::Line() const {
    std::string line = "level " + std::to_string(level) + ", scene " + scene + ", " +
                       Fixed1(seconds) + " s, " + std::to_string(coins) + " coins, upgrades";
    for (int i = 0; i < BotState::kUpgrades; ++i)
        line += std::string(" ") + kUpgradeNames[i] + " " + std::to_string(upgrades[i]);
    if (!finished) line += " (in progress)";
    return line;
}

nlohmann::json AutoplayBot::LevelRecord::Json() const {
    nlohmann::json j;
    j["level"] = level;
    j["scene"] = scene;
    j["seconds"] = seconds;
    j["coins"] = coins;
    nlohmann::json ups = nlohmann::json::object();
    for (int i = 0; i < BotState::kUpgrades; ++i) ups[kUpgradeNames[i]] = upgrades[i];
    j["upgrades"] = std::move(ups);
    nlohmann::json ms = nlohmann::json::object();
    // A JSON object holds one value per name; nothing is lost because Milestone adds a name only
    // once per level.
    for (const auto& [name, t] : milestones) ms[name] = t;
    j["milestones"] = std::move(ms);
    j["finished"] = finished;
    return j;
}

// --- AutoplayBot ----------------------------------------------------------------------------

AutoplayBot::AutoplayBot(std::ostream& out) : tally_(out) {}

std::string AutoplayBot::DescribeTarget() const {
    return target_.portal ? std::string("the portal") : target_.facility;
}

std::string AutoplayBot::CurrentGoal() const {
    return goal_ ? std::string(goal_->Name()) : std::string();
}

void AutoplayBot::SceneLoaded(const std::string& name, double now) {
    // Whatever was planned belongs to the scene that is gone.
    goal_ = nullptr;
    target_ = {};
    reentry_ = false;
    arrivedAt_ = -1;
    steering_.Reset();
    reader_.Reset();
    setAside_.clear();
    avoid_.clear();
    blockedUntil_ = -1;
    signature_.clear();
    lastProgress_ = now;
    // -1 means nothing seen yet: the first reading of the new scene only sets the baseline, so
    // coins or gems carried in do not count as a gain.
    coinsSeen_ = gemsSeen_ = -1;
    Release();

    // Left through the portal (the counter rose): the level's last milestone.
    if (!tally_.SceneLoaded(name, now, [this](LevelRecord&, double t) { Milestone("portal", t); }))
        return;
    // Makes NoteMilestones take the upgrade levels of its next reading as the new base.
    upgradeBase_ = -1;
    Debug("playing " + name + " at level " + std::to_string(tally_.Current().level));
}

void AutoplayBot::BeforeFrame(engine::Engine& eng, double now) {
    engine::Scene* scene = eng.ActiveScene();
    if (!scene || !tally_.InLevel() || !Tally::IsLevelScene(scene->Name())) {
        Release();
        return;
    }
    BotState s = reader_.Read(*scene, now);
    // This mark comes from the bot's own history, not from the scene, and has to be set before the
    // planner judges the state.
    s.blocked = now < blockedUntil_;
    UpdateCurrent(s, now);
    NoteMilestones(s, now);
    if (!s.hasPlayer) {  // arriving or leaving: nothing to steer
        Release();
        // Time without a visible player must not count towards the stuck limit.
        lastProgress_ = now;
        return;
    }
    // The end time itself counts as expired: an entry that runs until 40 is gone at now = 40.
    // Entries go before the marking below, so a facility is free again in that same frame.
    const auto expired = [now](const auto& e) { return e.second <= now; };
    setAside_.erase(std::remove_if(setAside_.begin(), setAside_.end(), expired), setAside_.end());
    avoid_.erase(std::remove_if(avoid_.begin(), avoid_.end(), expired), avoid_.end());
    for (FacilityView& f : s.facilities)
        for (const auto& e : avoid_)
            if (e.first == f.path) f.avoided = true;

    // Checks the running goal against this frame's state. The lookup comes first, so a facility
    // that has disappeared ends the goal before KeepOn is asked.
    if (goal_) {
        const FacilityView* f = target_.portal ? nullptr : FindView(s, target_.facility);
        if (!target_.portal && !f)
            EndGoal("its facility is gone", now);
        else if (!goal_->KeepOn(s, target_))
            EndGoal("done", now);
        else if (f)
            target_.point = f->area;  // a bridge's area moves with its front
        else
            target_.point = s.portal;
    }
    // Not an else branch: a goal that ended just above is replaced within the same frame.
    if (!goal_) Choose(s, now);
    if (!goal_) {
        if (!idleLogged_) Debug("nothing to do for now");
        idleLogged_ = true;
        Release();
        return;
    }
    idleLogged_ = false;
    TrackProgress(s, now);
    // TrackProgress may have ended the goal, and Act dereferences it.
    if (goal_) Act(*scene, s, now);
}

void AutoplayBot::Finish(double now) {
    Release();
    tally_.Finish(now);
}

// Goals set aside are passed to the planner by name; facilities set aside reach it through their
// `avoided` flag in `s`. Pick runs on the same state the goal was chosen from.
void AutoplayBot::Choose(const BotState& s, double now) {
    std::vector<std::string> aside;
    for (const auto& e : setAside_) aside.push_back(e.first);
    goal_ = planner_.Choose(s, aside);
    if (!goal_) return;
    target_ = goal_->Pick(s);
    goalSince_ = now;
    arrivedAt_ = -1;
    reentry_ = false;
    // Larger than any real distance, so the first TrackProgress call counts as progress and stores
    // the true distance.
    bestDistance_ = 1e9f;
    lastProgress_ = now;
    steering_.Reset();
    ++decisions_;
    Debug(std::string(goal_->Name()) + " at " + DescribeTarget() + " (gems " +
          std::to_string(s.gems) + "/" + std::to_string(s.CartLimit()) + ", coins " +
          std::to_string(s.coins) + ")");
}

// Logs before clearing, since the line needs the goal's name. Does nothing harmful without a goal:
// the fields are simply reset.
void AutoplayBot::EndGoal(const char* why, double now) {
    if (goal_)
        Debug(std::string(goal_->Name()) + " ends: " + why + " after " + Fixed1(now - goalSince_) +
              " s");
    goal_ = nullptr;
    target_ = {};
    reentry_ = false;
    arrivedAt_ = -1;
}

// Progress is a changed signature or a gain of more than 0.5 on the best distance so far. With a
// best of 10, a distance of 9.6 is not enough, while 9.4 is and becomes the new best. Small steps
// still add up, because on a normal walk the best stays put until the margin is beaten.
void AutoplayBot::TrackProgress(const BotState& s, double now) {
    const std::string sig = Signature(s);
    const float d = FlatDistance(s.player, reentry_ ? awayPoint_ : target_.point);
    if (sig != signature_ || d < bestDistance_ - 0.5f) {
        signature_ = sig;
        bestDistance_ = std::min(bestDistance_, d);
        lastProgress_ = now;
        return;
    }
    if (reentry_) bestDistance_ = std::min(bestDistance_, d);
    // Waiting counts only after arrival, as recorded by Act in an earlier frame; it restarts the
    // clock without touching the best distance.
    if (arrivedAt_ >= 0 && goal_->Waiting(s, target_)) lastProgress_ = now;
    if (now - lastProgress_ < kStuckSeconds) return;
    ++stuck_;
    // Read before EndGoal resets arrivedAt_. Stepping out for a re-entry also counts as walking,
    // because arrivedAt_ is -1 then. Such a failure marks the way as blocked for 60 s, twice the
    // time the target is set aside.
    const bool walking = arrivedAt_ < 0;
    const std::string what = target_.portal ? std::string(goal_->Name()) : target_.facility;
    Debug(std::string(goal_->Name()) + " made no progress for " + Fixed1(now - lastProgress_) +
          " s; setting " + what + " aside for " + Fixed1(kSetAsideSeconds) + " s");
    if (target_.portal)
        setAside_.emplace_back(std::string(goal_->Name()), now + kSetAsideSeconds);
    else
        avoid_.emplace_back(target_.facility, now + kSetAsideSeconds);
    // Stuck on the way: maybe a bridge is missing; count the way as blocked for a while.
    if (walking) blockedUntil_ = now + 2 * kSetAsideSeconds;
    lastProgress_ = now;
    EndGoal("stuck", now);
}

// Handles one of three phases per frame: stepping out for a re-entry, walking to the target, or
// standing there and clicking. The caller must have a goal set.
void AutoplayBot::Act(engine::Scene& scene, const BotState& s, double now) {
    const FacilityView* f = target_.portal ? nullptr : FindView(s, target_.facility);
    if (reentry_) {
        // The step out ends 5.5 away from the target (6 less 0.5) or at the deadline, which covers
        // an away point that the mesh lookup moved closer. Control then falls through, so the walk
        // back starts in the same frame.
        if (FlatDistance(s.player, target_.point) >= kReentryDistance - 0.5f ||
            now >= reentryUntil_) {
            reentry_ = false;
            bestDistance_ = 1e9f;
            steering_.Reset();
        } else {
            WalkTo(scene, s, awayPoint_, now);
            return;
        }
    }
    const float d = FlatDistance(s.player, target_.point);
    // An answering facility counts as reached even outside the arrival radius. The portal has no
    // view here, so for it the radius alone decides.
    const bool there = d <= kArriveRadius || (f && f->Engaged());
    if (!there) {
        // Leaving the spot ends the visit; the re-entry timer starts afresh on the next arrival.
        arrivedAt_ = -1;
        WalkTo(scene, s, target_.point, now);
        return;
    }
    Release();
    if (arrivedAt_ < 0) arrivedAt_ = now;
    if (f && !f->Engaged() && f->status != FacilityView::Status::Abandoned &&
        now - arrivedAt_ >= kReentrySeconds) {
        // The area did not answer this visit: step out and in again.
        Vec2 away(s.player.x - target_.point.x, s.player.z - target_.point.z);
        // Almost on the centre there is no usable direction, so the bot backs off against the
        // camera's view instead.
        if (glm::length(away) < 0.1f) {
            engine::Camera* cam = engine::Camera::Main(scene);
            const Vec3 back = cam ? -cam->GetTransform().Forward() : Vec3(0, 0, -1);
            away = Vec2(back.x, back.z);
        }
        // A camera looking straight down leaves no horizontal part either, and normalizing a zero
        // vector would give NaN.
        if (glm::length(away) < 1e-4f) away = Vec2(0, -1);
        // For example, an offset of (0.3, 0.4) has length 0.5, becomes (0.6, 0.8) and then (3.6,
        // 4.8), six units out on the side where the player stands.
        away = glm::normalize(away) * kReentryDistance;
        awayPoint_ = Vec3(target_.point.x + away.x, s.player.y, target_.point.z + away.y);
        // Moves the point onto the navigation mesh; if no mesh position is found within range, the
        // raw point is kept.
        if (const engine::NavMesh* mesh = game::LevelView::MeshOf(scene)) {
            engine::NavMeshHit hit;
            if (mesh->SamplePosition(awayPoint_, kReentryDistance, hit)) awayPoint_ = hit.position;
        }
        reentry_ = true;
        reentryUntil_ = now + 8;
        arrivedAt_ = -1;
        steering_.Reset();
        Debug("stepping out of " + target_.facility + " to enter it again");
        return;
    }
    // An empty path means there is nothing to click now. The time is stored before the attempt, so
    // a failed click also waits for the interval before it is repeated.
    const std::string click = goal_->Click(s);
    if (!click.empty() && now - lastClick_ >= kClickSeconds) {
        lastClick_ = now;
        std::string error;
        if (engine::UiSystem::ClickPath(scene, click, error))
            Debug("clicked " + click);
        else
            Debug("click on " + click + " failed: " + error);
    }
}

void AutoplayBot::WalkTo(engine::Scene& scene, const BotState& s, const Vec3& point, double now) {
    const float height = s.player.y;
    const Vec3 next = steering_.Waypoint(
        game::LevelView::MeshOf(scene), s.player, point, now,
        [&scene, height](const Vec3& p) { return GameReader::HasGround(scene, p, height); });
    // Logs only when holding starts; without the remembered state the line would come every frame.
    if (steering_.Holding() != holdLogged_) {
        holdLogged_ = steering_.Holding();
        if (holdLogged_)
            Debug("no ground on the way to " + DescribeTarget() + "; waiting at the shore");
    }
    // The axes are relative to the camera, so the world direction is expressed in its forward and
    // right vectors. Forward goes to the vertical axis, right to the horizontal one.
    Vec2 dir(next.x - s.player.x, next.z - s.player.z);
    engine::Camera* cam = engine::Camera::Main(scene);
    const Vec3 fwd = cam ? cam->GetTransform().Forward() : Vec3(0, 0, 1);
    const Vec3 right = cam ? cam->GetTransform().Right() : Vec3(1, 0, 0);
    Vec2 axes = Steering::AxesFor(fwd, right, dir);
    // Ease in on the last stretch so as not to overshoot a small area; stay above the movement
    // step's turning threshold.
    const float left = FlatDistance(s.player, point);
    // Measured to the final point, not the next waypoint: 0.5 left halves the axes, and 0.1 left
    // still gives 0.3 of them.
    if (left < 1.0f) axes *= std::max(left, 0.3f);
    engine::Input::SetAxis(engine::Input::kVertical, axes.x);
    engine::Input::SetAxis(engine::Input::kHorizontal, axes.y);
}

void AutoplayBot::UpdateCurrent(const BotState& s, double now) {
    tally_.Current().seconds = now - tally_.Current().start;
    tally_.Current().coins = s.coins;
    // Without an upgrade reading the last known levels stay in the record.
    if (s.hasUpgrades)
        for (int i = 0; i < BotState::kUpgrades; ++i)
            tally_.Current().upgrades[i] = s.upgrades[i].level;
}

// Runs every frame and reports conditions as long as they hold; Milestone drops the repeats.
void AutoplayBot::NoteMilestones(const BotState& s, double now) {
    if (gemsSeen_ >= 0 && s.gems > gemsSeen_) Milestone("firstGems", now);
    // More coins alone do not prove a trade, so an exchange must also be answering in this frame.
    if (coinsSeen_ >= 0 && s.coins > coinsSeen_) {
        for (const FacilityView& f : s.facilities)
            if (f.Is(Role::Exchange) && f.Engaged()) Milestone("firstTrade", now);
    }
    gemsSeen_ = s.gems;
    coinsSeen_ = s.coins;
    for (const FacilityView& f : s.facilities) {
        if (f.Is(Role::Shop) && f.Built()) Milestone("iglooCompleted", now);
        // The check on the total keeps a portal without a price, where 0 >= 0 holds, from counting
        // as paid.
        if (f.Is(Role::Portal) && f.profile.total > 0 && f.profile.paid >= f.profile.total)
            Milestone("campPaid", now);
        if (f.IsBridge() && f.Built()) Milestone("bridgeBuilt", now);
    }
    static_assert(BotState::kUpgrades == 5);
    if (s.hasUpgrades && !tally_.Current().Has("upgradeBought")) {
        // Upgrades carried in from earlier levels are replayed at the start; count purchases.
        int sum = 0;
        for (const UpgradeView& u : s.upgrades) sum += u.level;
        // Starting with levels 2 and 1 gives a base of 3; the first purchase raises the sum to 4
        // and sets the milestone.
        if (upgradeBase_ < 0) upgradeBase_ = sum;
        if (sum > upgradeBase_) Milestone("upgradeBought", now);
    }
}

void AutoplayBot::Milestone(const std::string& name, double now) {
    if (tally_.Current().Has(name)) return;
    tally_.Current().milestones.emplace_back(name, now - tally_.Current().start);
    Debug("milestone " + name + " in " + tally_.Current().scene + " after " +
          Fixed1(now - tally_.Current().start) + " s");
}

// Packs everything that counts as progress besides distance into one string, so a single
// comparison finds a change. With 5 coins, 3 gems, one answering facility of status 1 with 2 paid,
// no upgrades and the panel closed it reads "5/3|1:2:1,0,0,0,0,0p".
std::string AutoplayBot::Signature(const BotState& s) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
    std::string sig = std::to_string(s.coins);
    sig.append("/").append(std::to_string(s.gems));
    for (const FacilityView& f : s.facilities)
        sig.append("|")
            .append(std::to_string(static_cast<int>(f.status)))
            .append(":")
            .append(std::to_string(f.profile.paid))
            .append(":")
            .append(std::to_string(f.Engaged()));
    for (const UpgradeView& u : s.upgrades) sig.append(",").append(std::to_string(u.level));
    sig += s.panelOpen ? "P" : "p";
    return sig;
}

void AutoplayBot::Release() {
    engine::Input::SetAxis(engine::Input::kVertical, 0);
    engine::Input::SetAxis(engine::Input::kHorizontal, 0);
}

nlohmann::json AutoplayBot::Report() const {
    nlohmann::json j;
    // Without a goal both keys stay present with the value null, so a reader can tell idleness
    // from a missing key.
    j["goal"] = goal_ ? nlohmann::json(std::string(goal_->Name())) : nlohmann::json();
    j["target"] = !goal_           ? nlohmann::json()
                  : target_.portal ? nlohmann::json("portal")
                                   : nlohmann::json(target_.facility);
    tally_.AddTo(j);
    j["decisions"] = decisions_;
    j["stuck"] = stuck_;
    return j;
}

}  // namespace app::autoplay
