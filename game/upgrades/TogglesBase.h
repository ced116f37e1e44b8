// TogglesBase: what the info panel (Toggles) and the debug panel (TogglesDebug) behind a UI
// toggle share: the toggle on their own object, the scene's game parts (UpgradeLinks, the
// upgrades found on a hidden panel too) and a background faded with the toggle.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/upgrades/UpgradeLinks.h"

namespace game {

class TogglesBase : public engine::Component, protected UpgradeLinks {
  public:
    engine::Handle<engine::Image> background;

    /// Finds the toggle on this object and the scene's game manager, upgrades (hidden too),
    /// player and cargo ship.
    void Awake() override;
    /// Background alpha 0 while the toggle is on, 1 while off, at once.
    void FadeBackground();

  protected:
    engine::Handle<engine::Toggle> toggle;
};

}  // namespace game
