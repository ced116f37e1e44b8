/*
 * Plays a level by turning the on-screen guidance into input. BeforeFrame stamps the guided step
 * into the current LevelRecord, clicks a ringed button, then converts the arrow's direction into
 * axis values through Steering; without a guide, arrow or camera it zeroes the axes instead.
 * LevelTally holds the records, so SceneLoaded has to begin a level before BeforeFrame does more
 * than let go, and Finish writes the line of a level still open.
 */
#include "app/autoplay/GuideBot.h"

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
#include "game/ui/Guide.h"

namespace app::autoplay {

std::string GuideBot::LevelRecord::Line() const {
    char seconds[32];
    // The local buffer hides the member of the same name, hence the explicit this.
    std::snprintf(seconds, sizeof seconds, "%.1f", this->seconds);
    std::string line = "level " + std::to_string(level) + ", scene " + scene + ", ";
    line.append(seconds).append(" s");
    if (!finished) line += " (in progress)";
    return line;
}

namespace {

// A repeated name would overwrite its earlier time in the object; the lists filled through First
// hold each name once.
nlohmann::json Times(const std::vector<std::pair<std::string, double>>& list) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, t] : list) j[name] = t;
    return j;
}

// Notes `name` at `t` the first time only.
void First(std::vector<std::pair<std::string, double>>& list, const std::string& name, double t) {
    for (const auto& [n, _] : list)
        if (n == name) return;
    list.emplace_back(name, t);
}

}  // namespace

nlohmann::json GuideBot::LevelRecord::Json() const {
    return {{"level", level},       {"scene", scene},        {"seconds", seconds},
            {"finished", finished}, {"steps", Times(steps)}, {"arrived", Times(arrived)}};
}

GuideBot::GuideBot(std::ostream& out) : tally_(out) {}

void GuideBot::Release() {
    engine::Input::SetAxis(engine::Input::kVertical, 0);
    engine::Input::SetAxis(engine::Input::kHorizontal, 0);
}

void GuideBot::SceneLoaded(const std::string& name, double now) {
    Release();
    // Nothing has to be added to a record as its level ends, so the callback is empty.
    tally_.SceneLoaded(name, now, [](LevelRecord&, double) {});
}

void GuideBot::BeforeFrame(engine::Engine& eng, double now) {
    engine::Scene* scene = eng.ActiveScene();
    const game::Guide* guide = scene ? scene->FindObjectOfType<game::Guide>(true) : nullptr;
    if (!scene || !tally_.InLevel() || !guide) {
        Release();
        return;
    }
    LevelRecord& current = tally_.Current();
    // Refreshed before the steps are noted, since their times are taken from it: a level begun at
    // 40 and seen at 52.5 stamps 12.5.
    current.seconds = now - current.start;
    const game::GuidePlan::Step step = guide->Step();
    const std::string name = game::GuidePlan::Name(step);
    if (step != game::GuidePlan::Step::None) First(current.steps, name, current.seconds);
    if (step != game::GuidePlan::Step::None && step != game::GuidePlan::Step::Wait &&
        guide->ShownRing() && !guide->ShownArrow())
        First(current.arrived, name, current.seconds);

    // A ringed button: click the middle of the ring, as a finger would.
    if (const engine::RectTransform* ring = guide->ShownButtonHint();
        ring && now - lastClick_ >= kClickSeconds) {
        // Set before the hit test, so a click that lands on nothing also uses up the interval.
        lastClick_ = now;
        if (engine::Selectable* s = engine::UiSystem::HitTest(*scene, ring->ScreenRect().Center()))
            if (s->Click()) ++clicks_;
    }

    const engine::SceneObject* arrow = guide->ShownArrow();
    const engine::Camera* cam = engine::Camera::Main(*scene);
    if (!arrow || !cam) {
        Release();
        return;
    }
    const engine::Vec3 f = arrow->GetTransform().Forward();
    // The arrow's height component is dropped; the Vec2 holds world x and z. In the result, x is
    // the vertical axis and y the horizontal one.
    const engine::Vec2 axes = Steering::AxesFor(
        cam->GetTransform().Forward(), cam->GetTransform().Right(), engine::Vec2(f.x, f.z));
    engine::Input::SetAxis(engine::Input::kVertical, axes.x);
    engine::Input::SetAxis(engine::Input::kHorizontal, axes.y);
}

void GuideBot::Finish(double now) {
    Release();
    tally_.Finish(now);
}

nlohmann::json GuideBot::Report() const {
    nlohmann::json j = {{"mode", "guide"}, {"clicks", clicks_}};
    tally_.AddTo(j);
    return j;
}

}  // namespace app::autoplay
