/*
 * Steps a focus through the controls that can be reached, and clicks the focused one or the shade.
 * Focused, Move, Back and Modal each call Reachable first, which refills controls_ from what is
 * shown at that moment. Its raw pointers are read only right after a refill; focused_ lasts
 * between calls as a Handle.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// A control this much of the screen wide and high is a shade over everything below it.
constexpr float kShade = 0.95f;
}  // namespace

void UiFocus::Reachable(Selectable** shade) {
    std::vector<Selectable*>& out = controls_;
    out.clear();
    if (shade) *shade = nullptr;
    const Vec2 size = Screen::Size();
    UiSystem::CollectGraphics(scene_, graphics_);
    // Graphics come bottom first, so a shade drops what was gathered before it: A, shade, B leaves
    // only B.
    for (Graphic* g : graphics_) {
        auto* s = g->GetComponent<Selectable>();
        const auto* rt = g->GetComponent<RectTransform>();
        if (!s || !rt || !s->IsInteractable()) continue;
        if (std::find(out.begin(), out.end(), s) != out.end()) continue;
        const Rect r = rt->ScreenRect();
        // Only size is tested, not position: a 1920 by 1080 screen needs at least 1824 by 1026.
        if (r.width >= size.x * kShade && r.height >= size.y * kShade) {
            out.clear();  // what lies under the shade waits for its question
            if (shade) *shade = s;
            continue;
        }
        out.push_back(s);
    }
}

Selectable* UiFocus::Focused() {
    Selectable* f = focused_.Get();
    if (!f) return nullptr;
    Reachable(nullptr);
    if (std::find(controls_.begin(), controls_.end(), f) == controls_.end()) {
        focused_ = {};
        return nullptr;
    }
    return f;
}

void UiFocus::Set(Selectable* control) {
    focused_ = control;
}

void UiFocus::Move(int delta) {
    Reachable(nullptr);
    const int n = int(controls_.size());
    if (n == 0) {
        focused_ = {};
        return;
    }
    // A negative % stays negative in C++, hence the added n: from index 0 of 3, delta -1 gives -1,
    // then 2, the last.
    const auto at = std::find(controls_.begin(), controls_.end(), focused_.Get());
    int i = 0;
    if (at == controls_.end())
        i = delta >= 0 ? 0 : n - 1;
    else
        i = ((int(at - controls_.begin()) + delta) % n + n) % n;
    focused_ = controls_[size_t(i)];
}

bool UiFocus::Press() {
    Selectable* f = Focused();
    if (!f) {
        // Focused has already dropped a control out of reach, so this starts at the first.
        Move(1);  // the first press shows where the focus is
        return false;
    }
    return f->Click();
}

bool UiFocus::Back() {
    Selectable* shade = nullptr;
    Reachable(&shade);
    return shade && shade->Click();
}

bool UiFocus::Modal() {
    Selectable* shade = nullptr;
    Reachable(&shade);
    return shade != nullptr;
}

}  // namespace engine
