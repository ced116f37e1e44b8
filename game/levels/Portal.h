// Portal: the way out of a level. The tent camp shows it once paid; walking into it (a contact
// hook bound to MoveLevel in the scene data) saves, closes the level with a camera flight and a
// curtain fade, deletes the level's save file and raises the stored level counter in one commit,
// and goes back to the "Load" scene, which picks the next level.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"

namespace game {

class IdleEngine;

class Portal : public engine::Component {
  public:
    /// Finds the player, the game manager and the main camera.
    void Awake() override;
    /// Heavy haptic impact, then the level-change sequence on this component. A second call
    /// while the sequence runs is ignored (the player may touch the portal twice).
    void MoveLevel();
    /// The level change: save, hide the player, fly the camera to the game manager's
    /// globalCam, shrink the portal, fade the curtain in, delete the save file and raise the
    /// stored Level (one commit, SaveFile::DeleteWithSettings), load "Load".
    engine::Routine MoveLevelCoroutine();

    template <class B>
    static void Reflect(B& b) {
        b.Method("MoveLevel", &Portal::MoveLevel);
    }

  private:
    engine::Handle<engine::Component> player;  // the scene's PlayerCTRL
    engine::Handle<IdleEngine> id;
    engine::Handle<engine::Camera> cam;
    bool moving = false;
};

}  // namespace game
