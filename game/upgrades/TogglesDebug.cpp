/*
 * Replaces the debug label's text with the given line, or drops the line when no label is set.
 */
#include "game/upgrades/TogglesDebug.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(TogglesDebug);

void TogglesDebug::UpdateTexts(std::string txt) {
    if (engine::Text* t = debugText.Get()) t->text = std::move(txt);
}

}  // namespace game
