/*
 * Plays a wind clip on a repeating countdown: Awake looks the AudioHolder up once, and each Update
 * resolves that handle again before using its player and clip.
 */
#include "game/ambient/Wind.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace game {

FM_REGISTER_COMPONENT(Wind);

void Wind::Awake() {
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

void Wind::Update() {
    tRemain -= engine::Time::DeltaTime();
    if (tRemain >= 0) return;
    // Overshoot is dropped, so a 3 second frame with tInterval 1 plays one sound, not three.
    tRemain = tInterval;
    AudioHolder* holder = ah.Get();
    engine::AudioSource* source = holder ? holder->player.Get() : nullptr;
    const auto* clip = holder ? holder->Clip(AudioHolder::SFX::wind) : nullptr;
    if (!source || !clip) {
        if (!warned)
            engine::Log::Warning(
                !holder   ? "Wind: no AudioHolder in the scene; the wind is silent"
                : !source ? "Wind: the AudioHolder has no player; the wind is silent"
                          : "Wind: the AudioHolder lists no wind clip; the wind is silent");
        // The countdown keeps running, so sound starts if a player or clip turns up later.
        warned = true;
        return;
    }
    source->PlayOneShot(*clip, volume, engine::AudioGroup::Ambience);
}

}  // namespace game
