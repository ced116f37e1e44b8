// UiSystem: scene-wide UI queries and pointer routing. Draw order: root canvases by
// sortingOrder (ties in hierarchy order), and within a canvas depth-first, so later siblings
// and children draw above earlier ones and their parents. Only shown objects take part; a
// disabled canvas hides its subtree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class Scene;
class Graphic;
class Selectable;

class UiSystem {
  public:
    /// The top-most interactable Button or Toggle whose rectangle holds `screenPoint` (pixels,
    /// origin bottom left), or nullptr. Controls that are not interactable do not block.
    static Selectable* HitTest(Scene& scene, Vec2 screenPoint);
    /// Clicks the Button or Toggle on the object at `objectPath` (as the input timeline does).
    /// False with a one-line `error` when the object is missing, hidden, has no such control or
    /// is not interactable.
    static bool ClickPath(Scene& scene, std::string_view objectPath, std::string& error);
    /// Routes one pointer event: a Down on a control presses it, an Up over the same control
    /// clicks it (per pointer id). Returns true when the event belongs to the UI (it pressed,
    /// moved or released a control), so the on-screen joystick should ignore it.
    static bool DispatchPointer(Scene& scene, const Input::PointerEvent& event);
    /// True while a pointer that went down on `control` is still down (drawn pressed). What
    /// each pointer pressed is kept by the scene.
    static bool IsPressed(const Selectable& control);
    /// Every enabled image and text in draw order (for the renderer); `out` is cleared first.
    static void CollectGraphics(Scene& scene, std::vector<Graphic*>& out);
};

}  // namespace engine
