// UiFocus: the control a gamepad's D-pad or the keyboard's Tab points at, for a player without
// a pointer. The controls it can reach are the scene's interactable buttons and toggles in draw
// order. A control that covers the whole screen (a question's shade, whose click cancels it)
// makes the question modal: only what is drawn above the shade can be reached, and "back"
// (the gamepad's B, Escape) clicks the shade. The focus follows its control, not a place in
// the list, so it stays put while other controls come and go.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Graphic;
class Scene;
class Selectable;
}  // namespace engine

namespace frontend {

class UiFocus {
  public:
    /// Moves the focus `delta` controls on (wrapping); with none shown, shows the first
    /// (forward) or the last (back).
    void Move(engine::Scene& scene, engine::Vec2 size, int delta);
    /// Clicks the focused control; with none shown, shows the first instead. True on a click.
    bool Press(engine::Scene& scene, engine::Vec2 size);
    /// Clicks the modal shade on top (cancelling its question); false when there is none.
    bool Back(engine::Scene& scene, engine::Vec2 size);
    /// The focused control while it can still be reached, else nullptr (and the focus goes).
    engine::Selectable* Focused(engine::Scene& scene, engine::Vec2 size);
    void Clear() { focused_ = {}; }

  private:
    /// The controls of `scene` that can be reached on a screen of `size` pixels, in draw
    /// order, into `controls_`; `shade` (may be null) gets the modal shade on top, or nullptr.
    void Reachable(engine::Scene& scene, engine::Vec2 size, engine::Selectable** shade);

    engine::Handle<engine::Selectable> focused_;
    std::vector<engine::Selectable*> controls_;  // reused, as is the next
    std::vector<engine::Graphic*> graphics_;
};

}  // namespace frontend
