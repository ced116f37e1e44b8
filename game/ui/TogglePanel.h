// TogglePanel: shows a toggle's panel only while the toggle is open, so a closed toggle is just
// its small icon on the screen (the info and debug panels). The info and debug toggles start on
// and fade their backgrounds out while on, so for them "open" is off (`openWhenOn` false).
// Bound to the toggle's value-changed hook ("Sync"); also syncs before the first frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Toggle.h"

namespace game {

class TogglePanel : public engine::Component {
  public:
    /// The object shown while the toggle is open.
    engine::Handle<engine::SceneObject> panel;
    /// Open means the toggle is on (true) or off (false).
    bool openWhenOn = false;

    template <class B>
    static void Reflect(B& b) {
        b.Field("panel", &TogglePanel::panel);
        b.Field("openWhenOn", &TogglePanel::openWhenOn);
        b.Method("Sync", &TogglePanel::Sync);
    }

    void Start() override { Sync(); }
    bool ReceivesFrameSteps() const override { return false; }
    /// Shows or hides the panel for the toggle's state (nothing without a toggle or panel).
    void Sync();
    /// Whether the toggle on this object is open now.
    bool IsOpen() const;
};

}  // namespace game
