// SdlAudioDevice: the desktop's sound. Mixes one-shot clips through SDL_mixer on an SDL2 audio
// device: clips load once by name (from their file, or made by ClipSynth when they have none),
// each play gets a free channel at its own volume times its group's (the mix). A new mix sets
// the channels that play at once; muting stops what plays and skips new plays.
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
    void PlayOneShot(const engine::AudioClip& clip, float volume,
                     engine::AudioGroup group) override;
    void SetMix(const engine::AudioMix& mix) override;

  private:
    SdlAudioDevice() = default;
    Mix_Chunk* Load(const engine::AudioClip& clip);

    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        std::vector<int16_t> samples;  // owns the memory of a synthesised chunk
    };
    // What each channel was last asked to play, so a new mix can set its volume again.
    struct Channel {
        float volume = 0;
        engine::AudioGroup group = engine::AudioGroup::Sound;
    };
    void SetChannelVolume(int channel);

    std::map<std::string, std::unique_ptr<Loaded>> clips_;
    std::vector<Channel> channels_;
    engine::AudioMix mix_;
    int rate_ = 44100;
};

/// Where sounds go when there is no audio device: nowhere (and nothing is kept).
class SilentAudioDevice : public engine::AudioDevice {
  public:
    void PlayOneShot(const engine::AudioClip&, float, engine::AudioGroup) override {}
    void SetMix(const engine::AudioMix&) override {}
};

}  // namespace frontend
