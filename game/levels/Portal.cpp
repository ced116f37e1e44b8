#include "game/levels/Portal.h"

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/tween/Tween.h"
#include "game/core/IdleEngine.h"
#include "game/core/Utils.h"
#include "game/facilities/PlayerLink.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/StoredSettings.h"
#include "game/ui/Notices.h"

namespace game {

FM_REGISTER_COMPONENT(Portal);

void Portal::Awake() {
    engine::Scene& scene = GetScene();
    player = PlayerLink::Find(scene);
    id = scene.FindObjectOfType<IdleEngine>();
    cam = engine::Camera::Main(scene);
}

void Portal::MoveLevel() {
    if (moving) return;
    moving = true;
    Utils::HapticImpact(2);
    StartCoroutine(MoveLevelCoroutine());
}

engine::Routine Portal::MoveLevelCoroutine() {
    IdleEngine* manager = id.Get();
    if (manager) manager->Save();
    if (engine::Component* p = player.Get()) p->GetObject().SetActive(false);

    engine::Transform* globalCam = manager ? manager->globalCam.Get() : nullptr;
    if (engine::Camera* c = cam.Get(); c && globalCam) {
        engine::Tween::Move(c->GetTransform(), globalCam->Position(), 1);
        engine::Tween::Rotate(c->GetTransform(), globalCam->EulerAngles(), 1);
    }
    engine::Tween::Scale(GetTransform(), engine::Vec3(0.1f), 2);
    engine::Image* curtain = manager ? manager->curtain.Get() : nullptr;
    if (curtain) {
        curtain->GetObject().SetActive(true);
        engine::TweenHandle fade = engine::Tween::Fade(*curtain, 1, 2);
        while (fade.IsPlaying()) co_yield engine::Wait::Seconds(0.1f);
    } else {
        // No curtain to wait for: give the portal's own shrink its time instead.
        co_yield engine::Wait::Seconds(2);
    }

    // One commit: this level's save gone and the counter raised (with the coins and upgrades
    // the save above staged, should it have failed), or neither: a stop in between must not
    // reopen this level with its progress lost. Saturating: a counter at the top of its range
    // stays there instead of wrapping negative.
    const int level = StoredSettings::Read(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    engine::Settings::Stage(SettingsKeys::kLevel, level == INT_MAX ? level : level + 1);
    const engine::Files::Result changed = SaveFile::DeleteWithSettings();
    // The run goes on to the next level all the same (the counter holds in memory, and a save
    // left behind is not loaded there: it belongs to this scene); say so rather than go quietly.
    if (!changed) {
        engine::Log::Error("Portal: cannot store the level change: " + changed.error);
        Notices::ShowOnce(SaveNotices::kCannotSave, SaveNotices::CannotSave(changed));
    } else {
        Notices::Settle(SaveNotices::kCannotSave);
    }
    engine::SceneManager::LoadScene("Load");
}

}  // namespace game
