// WebAudioDevice: the browser's sound. Plays one-shot clips through Web Audio (web/js): a clip
// with a file is decoded by the browser from the packaged data, one without is made by ClipSynth.
// Browsers start sound only after the first touch or key; plays before that are silent.
// Muting stops what plays and skips new plays, as on the desktop.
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

    void PlayOneShot(const engine::AudioClip& clip, float volume) override;
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

  private:
    WebAudioDevice() = default;
    // Synthesised clips, kept so the page can read their samples on each first play.
    std::map<std::string, std::vector<int16_t>> synthesised_;
    bool muted_ = false;
};

}  // namespace frontend
