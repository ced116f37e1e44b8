// TogglesDebug: the debug panel behind a UI toggle: one line of diagnostic text that the
// player controller writes every frame, over a background faded with the toggle.
#pragma once

#include <string>

#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"
#include "game/upgrades/TogglesBase.h"

namespace game {

class TogglesDebug : public TogglesBase {
  public:
    engine::Handle<engine::Text> debugText;

    /// Shows `txt` as the debug line.
    void UpdateTexts(std::string txt);

    template <class B>
    static void Reflect(B& b) {
        b.Field("background", &TogglesDebug::background);
        b.Field("debugText", &TogglesDebug::debugText);
        b.Method("FadeBackground", &TogglesDebug::FadeBackground);
        b.Method("UpdateTexts", &TogglesDebug::UpdateTexts);
    }
};

}  // namespace game
