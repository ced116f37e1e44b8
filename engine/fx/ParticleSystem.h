// ParticleSystem and TrailRenderer: the effect emitters the game switches on and off. The
// engine keeps their state (playing, emitted bursts, emitting flag) for the renderer, which
// draws the particles, and for tests, which read what was asked.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    bool playOnAwake = false;
    /// Rotation of new particles, degrees about the view axis.
    float startRotation = 0;
    float duration = 1;
    float startSize = 0.3f;
    Vec4 startColor{1, 1, 1, 1};

    void Play();
    void Stop();
    /// Emits `count` particles at once (playing or not).
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return plays_; }
    int EmittedCount() const { return emitted_; }
    /// Seconds since the last Play (for the renderer's burst animation).
    float TimeSincePlay() const { return sincePlay_; }

    void Awake() override;
    void Update() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("playOnAwake", &ParticleSystem::playOnAwake);
        b.Field("startRotation", &ParticleSystem::startRotation);
        b.Field("duration", &ParticleSystem::duration);
        b.Field("startSize", &ParticleSystem::startSize);
        b.Field("startColor", &ParticleSystem::startColor);
    }

  private:
    bool playing_ = false;
    int plays_ = 0;
    int emitted_ = 0;
    float sincePlay_ = 0;
};

class TrailRenderer : public Component {
  public:
    /// Whether new trail points are laid down as the object moves.
    bool emitting = true;
    float time = 2;
    float width = 0.2f;
    Vec4 color{1, 1, 1, 1};

    template <class B>
    static void Reflect(B& b) {
        b.Field("emitting", &TrailRenderer::emitting);
        b.Field("time", &TrailRenderer::time);
        b.Field("width", &TrailRenderer::width);
        b.Field("color", &TrailRenderer::color);
    }
};

}  // namespace engine
