// Toggles: the info panel behind a UI toggle. It fades its background with the toggle and
// shows the five upgrades (level and current value) on five labels brought to one font size,
// the tightest automatic fit among them.
#pragma once

#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"
#include "game/upgrades/TogglesBase.h"

namespace game {

class Toggles : public TogglesBase {
  public:
    engine::Handle<engine::Text> textSpeed;
    engine::Handle<engine::Text> textStrength;
    engine::Handle<engine::Text> textCapacity;
    engine::Handle<engine::Text> textCount;
    engine::Handle<engine::Text> textPrice;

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
};

}  // namespace game
