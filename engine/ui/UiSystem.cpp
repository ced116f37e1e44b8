#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Which control each pointer went down on (none when it went down elsewhere): the scene's own,
// so a pointer held over a scene load presses nothing in the next scene.
struct PressedControls : SceneSystem {
    explicit PressedControls(Scene&) {}
    std::vector<std::pair<int, Handle<Selectable>>> pressed;
};

// A layer's own walk leaves out the layers nested in it: they are drawn in their own turn.
void WalkShown(SceneObject& o, const auto& visit, bool layerRoot = true) {
    if (!o.ActiveInHierarchy()) return;
    if (const auto* c = o.GetComponent<Canvas>();
        c && (!c->IsEnabled() || (!layerRoot && c->IsDrawLayer())))
        return;
    visit(o);
    for (Transform* child : o.GetTransform().Children())
        WalkShown(child->GetObject(), visit, false);
}

// A nested layer is drawn only while every canvas above it is enabled.
bool CanvasesAboveEnabled(const Canvas& c) {
    for (const Transform* t = c.GetTransform().Parent(); t; t = t->Parent())
        if (const auto* above = t->GetObject().GetComponent<Canvas>(); above && !above->IsEnabled())
            return false;
    return true;
}

// Visits every shown object of every drawn layer (root canvases and nested ones that sort
// themselves), bottom first.
void ForEachInDrawOrder(Scene& scene, const auto& visit) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->IsEnabled() && c->IsDrawLayer() && CanvasesAboveEnabled(*c)) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) WalkShown(c->GetObject(), visit);
}

}  // namespace

Selectable* UiSystem::HitTest(Scene& scene, Vec2 screenPoint) {
    Selectable* top = nullptr;
    ForEachInDrawOrder(scene, [&](SceneObject& o) {
        const auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        // Each match replaces the one before, which leaves the topmost. Only controls count, so a
        // plain graphic lying over a button does not block it.
        for (Selectable* s : o.GetComponents<Selectable>())
            if (s->IsInteractable() && rt->ScreenRect().Contains(screenPoint)) top = s;
    });
    return top;
}

bool UiSystem::ClickPath(Scene& scene, std::string_view objectPath, std::string& error) {
    const std::string path(objectPath);
    SceneObject* o = scene.Find(objectPath);
    if (!o) {
        error = "No UI element at \"" + path + "\"";
        return false;
    }
    if (!o->ActiveInHierarchy()) {
        error = "UI element \"" + path + "\" is hidden";
        return false;
    }
    auto* s = o->GetComponent<Selectable>();
    if (!s) {
        error = "UI element \"" + path + "\" is not a button or toggle";
        return false;
    }
    if (!s->Click()) {
        error = "UI element \"" + path + "\" is not interactable";
        return false;
    }
    return true;
}

bool UiSystem::DispatchPointer(Scene& scene, const Input::PointerEvent& event) {
    auto& pressed = scene.System<PressedControls>().pressed;
    auto it = std::find_if(pressed.begin(), pressed.end(),
                           [&](const auto& p) { return p.first == event.id; });
    const Vec2 at(event.x, event.y);
    switch (event.kind) {
        case Input::PointerEvent::Down: {
            Selectable* s = HitTest(scene, at);
            // A miss is stored too, as null: a pointer that went down beside a control and slides
            // onto it clicks nothing on release.
            if (it == pressed.end())
                pressed.emplace_back(event.id, s);
            else
                it->second = s;
            return s != nullptr;
        }
        case Input::PointerEvent::Move:
            return it != pressed.end() && it->second;
        case Input::PointerEvent::Up: {
            if (it == pressed.end()) return false;
            Selectable* down = it->second.Get();
            // This pointer's press is dropped before Click runs, so code called by the click no
            // longer finds it in IsPressed.
            pressed.erase(it);
            if (!down) return false;
            // Releasing away from the control cancels the click, but the event still returns true.
            if (HitTest(scene, at) == down) down->Click();
            return true;
        }
    }
    return false;
}

void UiSystem::CollectGraphics(Scene& scene, std::vector<Graphic*>& out) {
    out.clear();
    ForEachInDrawOrder(scene, [&](SceneObject& o) {
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->IsEnabled()) out.push_back(g);
    });
}

bool UiSystem::IsPressed(const Selectable& control) {
    const auto* held = control.GetScene().FindSystem<PressedControls>();
    if (!held) return false;
    for (const auto& [id, s] : held->pressed)
        if (s.Get() == &control) return true;
    return false;
}

}  // namespace engine
