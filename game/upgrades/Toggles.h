// Toggles: the info panel behind a UI toggle. It fades its background with the toggle and
// shows the five upgrades (level and current value) on five labels brought to one font size,
// the tightest automatic fit among them.
#pragma once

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

class Toggles : public engine::Component {
  public:
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Text> textSpeed;
    engine::Handle<engine::Text> textStrength;
    engine::Handle<engine::Text> textCapacity;
    engine::Handle<engine::Text> textCount;
    engine::Handle<engine::Text> textPrice;

    /// Finds the toggle on this object and the scene's game manager, upgrades (hidden too),
    /// player and cargo ship.
    void Awake() override;
    /// Background alpha 0 while the toggle is on, 1 while off, at once.
    void FadeBackground();
    /// Writes the five labels and gives them all the smallest font size their texts fit at.
    void UpdateTexts();

    template <class B>
    static void Reflect(B& b) {
        b.Field("background", &Toggles::background);
        b.Field("textSpeed", &Toggles::textSpeed);
        b.Field("textStrength", &Toggles::textStrength);
        b.Field("textCapacity", &Toggles::textCapacity);
        b.Field("textCount", &Toggles::textCount);
        b.Field("textPrice", &Toggles::textPrice);
        b.Method("FadeBackground", &Toggles::FadeBackground);
        b.Method("UpdateTexts", &Toggles::UpdateTexts);
    }

  private:
    engine::Handle<engine::Toggle> toggle;
    engine::Handle<IdleEngine> id;
    engine::Handle<Upgrades> upgrades;
    engine::Handle<PlayerCTRL> player;
    engine::Handle<Facility_CargoShip> cargoShip;
};

}  // namespace game
