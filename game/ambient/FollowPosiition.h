// FollowPosiition: copies chosen coordinates of a target's position every frame (a shadow that
// keeps to the ground's height, a marker that rides along one axis).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace game {

// The class name keeps the spelling the scene data uses ("FollowPosiition"); renaming it would
// break every scene that names it. Deliberate: do not copy it into new names.
class FollowPosiition : public engine::Component {
  public:
    /// The transform to follow; none (or destroyed) leaves the object where it is.
    engine::Handle<engine::Transform> transTarget;
    bool copyX = false;
    bool copyY = false;
    bool copyZ = false;

    /// Moves to the target's x, y and z where copied, keeping its own elsewhere.
    void Update() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("transTarget", &FollowPosiition::transTarget);
        b.Field("copyX", &FollowPosiition::copyX);
        b.Field("copyY", &FollowPosiition::copyY);
        b.Field("copyZ", &FollowPosiition::copyZ);
    }
};

}  // namespace game
