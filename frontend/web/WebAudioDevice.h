// WebAudioDevice: the browser's sound. Plays one-shot clips through Web Audio (web/js): a clip
// with a file is decoded by the browser from the packaged data, one without is made by ClipSynth.
// Browsers start sound only after the first touch or key; plays before that are silent.
// Each group (sound, ambience) plays through a gain node of its own, which the mix sets; muting
// stops what plays and skips new plays, as on the desktop.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace frontend {

class WebAudioDevice : public engine::AudioDevice {
  public:
    /// Always a device: the page makes its AudioContext on the first gesture. `reason` unused.
    static std::unique_ptr<WebAudioDevice> Open(std::string& reason);

    void PlayOneShot(const engine::AudioClip& clip, float volume,
                     engine::AudioGroup group) override;
    void SetMix(const engine::AudioMix& mix) override;

  private:
    WebAudioDevice() = default;
    // Synthesised clips, kept so the page can read their samples on each first play.
    std::map<std::string, std::vector<int16_t>> synthesised_;
    bool muted_ = false;
};

}  // namespace frontend
