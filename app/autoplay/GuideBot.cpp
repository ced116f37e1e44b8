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
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Guide.h"

namespace app::autoplay {

namespace {

bool IsLevelScene(const std::string& name) {
    return name.rfind("Level", 0) == 0;
}

}  // namespace

std::string GuideBot::LevelRecord::Line() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", this->seconds);
    std::string line = "level " + std::to_string(level) + ", scene " + scene + ", ";
    line.append(seconds).append(" s");
    if (!finished) line += " (in progress)";
    return line;
}

namespace {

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

GuideBot::GuideBot(std::ostream& out) : out_(out) {}

void GuideBot::Release() {
    engine::Input::SetAxis("Vertical", 0);
    engine::Input::SetAxis("Horizontal", 0);
}

void GuideBot::SceneLoaded(const std::string& name, double now) {
    Release();
    const int counter = engine::Settings::GetInt("Level", 1);
    if (inLevel_ && counter > current_.level) {
        current_.finished = true;
        current_.seconds = now - current_.start;
        levels_.push_back(current_);
        out_ << "autoplay: " << current_.Line() << "\n";
        inLevel_ = false;
    }
    if (!IsLevelScene(name) || (inLevel_ && current_.scene == name)) return;
    inLevel_ = true;
    current_ = {};
    current_.level = counter;
    current_.scene = name;
    current_.start = now;
}

void GuideBot::BeforeFrame(engine::Engine& eng, double now) {
    engine::Scene* scene = eng.ActiveScene();
    const game::Guide* guide = scene ? scene->FindObjectOfType<game::Guide>(true) : nullptr;
    if (!scene || !inLevel_ || !guide) {
        Release();
        return;
    }
    current_.seconds = now - current_.start;
    const game::GuidePlan::Step step = guide->Step();
    const std::string name = game::GuidePlan::Name(step);
    if (step != game::GuidePlan::Step::None) First(current_.steps, name, current_.seconds);
    if (step != game::GuidePlan::Step::None && step != game::GuidePlan::Step::Wait &&
        guide->ShownRing() && !guide->ShownArrow())
        First(current_.arrived, name, current_.seconds);

    // A ringed button: click the middle of the ring, as a finger would.
    if (const engine::RectTransform* ring = guide->ShownButtonHint();
        ring && now - lastClick_ >= kClickSeconds) {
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
    const engine::Vec2 axes = Steering::AxesFor(
        cam->GetTransform().Forward(), cam->GetTransform().Right(), engine::Vec2(f.x, f.z));
    engine::Input::SetAxis("Vertical", axes.x);
    engine::Input::SetAxis("Horizontal", axes.y);
}

void GuideBot::Finish(double now) {
    Release();
    if (!inLevel_) return;
    current_.seconds = now - current_.start;
    out_ << "autoplay: " << current_.Line() << "\n";
}

nlohmann::json GuideBot::Report() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelRecord& r : levels_) levels.push_back(r.Json());
    return {{"mode", "guide"},
            {"levels", std::move(levels)},
            {"current", inLevel_ ? current_.Json() : nlohmann::json()},
            {"clicks", clicks_}};
}

}  // namespace app::autoplay
