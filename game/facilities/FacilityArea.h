// FacilityArea: small helpers the facilities share: restyling a finished facility's
// interaction circle and playing one clip of the scene's sound holder.
#pragma once

#include "engine/core/SceneObject.h"
#include "game/ambient/AudioHolder.h"

namespace game {

class FacilityArea {
  public:
    /// Enables the circle's renderer and hides every direct child (its decorations).
    static void SwitchCircle(engine::SceneObject* circle);
    /// One-shot of clip `s` through the holder's source; nothing when any part is missing.
    static void PlaySound(AudioHolder* holder, AudioHolder::SFX s);
};

}  // namespace game
