// UiFocus: the control a gamepad's D-pad or the keyboard's Tab points at, for a player without
// a pointer; one per scene (a scene system), so the front end that moves it and the game that
// puts it on a screen's first control share it. The controls it can reach are the scene's
// interactable buttons and toggles in draw order. A control that covers the whole screen (a
// question's or a menu's shade, whose click cancels it) makes what is above it modal: only what
// is drawn above the shade can be reached, and "back" (the gamepad's B, Escape) clicks the
// shade. The focus follows its control, not a place in the list, so it stays put while other
// controls come and go.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {
class Graphic;
class Selectable;

class UiFocus : public SceneSystem {
  public:
    explicit UiFocus(Scene& scene) : scene_(scene) {}
    /// The focus of `scene`.
    static UiFocus& Of(Scene& scene) { return scene.System<UiFocus>(); }

    /// Moves the focus `delta` controls on (wrapping); with none shown, shows the first
    /// (forward) or the last (back).
    void Move(int delta);
    /// Clicks the focused control; with none shown, shows the first instead. True on a click.
    bool Press();
    /// Clicks the modal shade on top (cancelling its question); false when there is none.
    bool Back();
    /// True while a shade makes what is above it modal.
    bool Modal();
    /// The focused control while it can still be reached, else nullptr (and the focus goes).
    Selectable* Focused();
    /// Puts the focus on `control` (nullptr: none shown).
    void Set(Selectable* control);
    void Clear() { focused_ = {}; }

  private:
    /// The controls that can be reached on the screen, in draw order, into `controls_`;
    /// `shade` (may be null) gets the modal shade on top, or nullptr.
    void Reachable(Selectable** shade);

    Scene& scene_;
    Handle<Selectable> focused_;
    std::vector<Selectable*> controls_;  // reused, as is the next
    std::vector<Graphic*> graphics_;
};

}  // namespace engine
