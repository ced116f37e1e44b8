// Wind: the level's ambient wind, the wind clip played through the scene's AudioHolder every
// tInterval seconds of game time, the first time on the first frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/ambient/AudioHolder.h"

namespace game {

class Wind : public engine::Component {
  public:
    /// Seconds between two wind sounds.
    float tInterval = 1;
    /// Volume scale of the wind sound (relative to the source's volume; may exceed 1).
    float volume = 2;

    /// Finds the scene's AudioHolder.
    void Awake() override;
    /// Counts down by the frame time; below zero, plays the wind and starts over.
    void Update() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("tInterval", &Wind::tInterval);
        b.Field("volume", &Wind::volume);
    }

  private:
    engine::Handle<AudioHolder> ah;
    float tRemain = 0;
    bool warned = false;  // a silent wind is reported once, not every interval
};

}  // namespace game
