// DebugOnly: shows what only developers are to see (the debug panel's toggle) when the debug
// tools are on (--debug, or ?debug=1 in the page: engine::Application::DebugTools), and hides
// it otherwise, as the level starts. The objects stay in the scene either way, so what writes
// to them (the player's debug line) keeps working.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class DebugOnly : public engine::Component {
  public:
    std::vector<engine::Handle<engine::SceneObject>> objects;

    template <class B>
    static void Reflect(B& b) {
        b.Field("objects", &DebugOnly::objects);
    }

    void Awake() override;
    bool ReceivesFrameSteps() const override { return false; }
};

}  // namespace game
