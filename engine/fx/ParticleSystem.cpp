/*
 * Keeps the playback state of the effects: Play restarts a clock that Update advances until
 * duration ends it, while Emit only adds to a running total.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(ParticleSystem);
FM_REGISTER_COMPONENT(TrailRenderer);

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    ++plays_;
    sincePlay_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) emitted_ += count;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    sincePlay_ += Time::DeltaTime();
    // A duration of zero or less therefore ends at the first Update after Play.
    if (sincePlay_ >= duration) playing_ = false;
}

}  // namespace engine
