// SdlAudioDevice: the desktop's sound. Mixes one-shot clips through SDL_mixer on an SDL2 audio
// device: clips load once by name (from their file, or made by ClipSynth when they have none),
// each play gets a free channel at its own volume. Muting stops what plays and skips new plays.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace frontend {

class SdlAudioDevice : public engine::AudioDevice {
  public:
    ~SdlAudioDevice() override;
    /// The device, or nullptr with a one-line `reason` when there is no audio output here
    /// (then the game plays silent; that is not an error).
    static std::unique_ptr<SdlAudioDevice> Open(std::string& reason);

    /// Plays `clip` once at `volume` (clamped to 0..1). A clip that cannot load is logged once
    /// and stays silent.
    void PlayOneShot(const engine::AudioClip& clip, float volume) override;
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

  private:
    SdlAudioDevice() = default;
    Mix_Chunk* Load(const engine::AudioClip& clip);

    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        std::vector<int16_t> samples;  // owns the memory of a synthesised chunk
    };
    std::map<std::string, std::unique_ptr<Loaded>> clips_;
    int rate_ = 44100;
    bool muted_ = false;
};

/// Where sounds go when there is no audio device: nowhere (and nothing is kept).
class SilentAudioDevice : public engine::AudioDevice {
  public:
    void PlayOneShot(const engine::AudioClip&, float) override {}
};

}  // namespace frontend
