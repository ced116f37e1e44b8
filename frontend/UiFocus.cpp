/*
 * Keeps a focus on one control of the scene and moves it, clicks it or cancels through the shade.
 * Move, Focused and Back rebuild the list of reachable controls from the scene on each use, and
 * Press does so through Focused. The focus is held apart from that list and looked up in it again.
 */
#include "frontend/UiFocus.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace frontend {

namespace {
// A control this much of the screen wide and high is a shade over everything below it.
constexpr float kShade = 0.95f;
}  // namespace

void UiFocus::Reachable(engine::Scene& scene, engine::Vec2 size, engine::Selectable** shade) {
    std::vector<engine::Selectable*>& out = controls_;
    out.clear();
    if (shade) *shade = nullptr;
    engine::UiSystem::CollectGraphics(scene, graphics_);
    for (engine::Graphic* g : graphics_) {
        auto* s = g->GetComponent<engine::Selectable>();
        const auto* rt = g->GetComponent<engine::RectTransform>();
        if (!s || !rt || !s->IsInteractable()) continue;
        // A control found through more than one graphic is listed once, at its first place.
        if (std::find(out.begin(), out.end(), s) != out.end()) continue;
        const engine::Rect r = rt->ScreenRect();
        // On a 1000 x 500 screen this takes about 950 x 475 or more. A later shade replaces an
        // earlier one and clears the list again.
        if (r.width >= size.x * kShade && r.height >= size.y * kShade) {
            out.clear();  // what lies under the shade waits for its question
            if (shade) *shade = s;
            continue;
        }
        out.push_back(s);
    }
}

engine::Selectable* UiFocus::Focused(engine::Scene& scene, engine::Vec2 size) {
    engine::Selectable* f = focused_.Get();
    if (!f) return nullptr;
    Reachable(scene, size, nullptr);
    if (std::find(controls_.begin(), controls_.end(), f) == controls_.end()) {
        focused_ = {};
        return nullptr;
    }
    return f;
}

void UiFocus::Move(engine::Scene& scene, engine::Vec2 size, int delta) {
    Reachable(scene, size, nullptr);
    const int n = int(controls_.size());
    if (n == 0) {
        focused_ = {};
        return;
    }
    // A focus that is gone or out of reach is not found, so the move starts from one end.
    // Otherwise the added n keeps a backward step in range: with 3 controls, -1 from place 0 gives
    // (-1 + 3) % 3 = 2.
    const auto at = std::find(controls_.begin(), controls_.end(), focused_.Get());
    int i = 0;
    if (at == controls_.end())
        i = delta >= 0 ? 0 : n - 1;
    else
        i = ((int(at - controls_.begin()) + delta) % n + n) % n;
    focused_ = controls_[size_t(i)];
}

bool UiFocus::Press(engine::Scene& scene, engine::Vec2 size) {
    engine::Selectable* f = Focused(scene, size);
    if (!f) {
        Move(scene, size, 1);  // the first press shows where the focus is
        return false;
    }
    return f->Click();
}

bool UiFocus::Back(engine::Scene& scene, engine::Vec2 size) {
    engine::Selectable* shade = nullptr;
    Reachable(scene, size, &shade);
    return shade && shade->Click();
}

}  // namespace frontend
