/*
 * Reads the debug switch once, in Awake, and sets the listed objects that still exist active or
 * inactive to match.
 */
#include "game/ui/DebugOnly.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(DebugOnly);

void DebugOnly::Awake() {
    const bool on = engine::Application::DebugTools();
    for (auto& h : objects)
        if (engine::SceneObject* o = h.Get()) o->SetActive(on);
}

}  // namespace game
