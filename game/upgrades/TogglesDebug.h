// TogglesDebug: the debug panel behind a UI toggle: one line of diagnostic text that the
// player controller writes every frame, over a background faded with the toggle.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

class IdleEngine;
class Upgrades;
class Facility_CargoShip;
class PlayerCTRL;

class TogglesDebug : public engine::Component {
  public:
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Text> debugText;

    /// Finds the toggle on this object and the scene's single instances.
    void Awake() override;
    /// Background alpha 0 while the toggle is on, 1 while off, at once.
    void FadeBackground();
    /// Shows `txt` as the debug line.
    void UpdateTexts(std::string txt);

    template <class B>
    static void Reflect(B& b) {
        b.Field("background", &TogglesDebug::background);
        b.Field("debugText", &TogglesDebug::debugText);
        b.Method("FadeBackground", &TogglesDebug::FadeBackground);
        b.Method("UpdateTexts", &TogglesDebug::UpdateTexts);
    }

  private:
    engine::Handle<engine::Toggle> toggle;
    engine::Handle<IdleEngine> id;
    engine::Handle<Upgrades> upgrades;
    engine::Handle<PlayerCTRL> player;
    engine::Handle<Facility_CargoShip> cargoShip;
};

}  // namespace game
