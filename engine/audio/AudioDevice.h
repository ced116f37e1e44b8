// AudioDevice: where sound one-shots go. The front end installs a real device; headless runs and
// tests use the recording one, which keeps every play for reading back.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Assets.h"

namespace engine {

class HeadlessAudioDevice;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// Plays `clip` once at `volume` (0..1) on top of whatever is playing.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;

    /// The process-wide device: the one installed with SetCurrent, else Headless().
    static AudioDevice& Current();
    /// Installs `device` (not owned; it must outlive its use); nullptr means Headless().
    static void SetCurrent(AudioDevice* device);
    /// The recording device used when none is installed.
    static HeadlessAudioDevice& Headless();
    /// Back to the headless device, with its record emptied.
    static void ResetForTests();
};

/// Plays nothing; records every call in order.
class HeadlessAudioDevice : public AudioDevice {
  public:
    struct Play {
        std::string clip;
        float volume = 1.0f;
    };

    /// Records the clip's name and the volume.
    void PlayOneShot(const AudioClip& clip, float volume) override;
    /// Every play so far, oldest first.
    const std::vector<Play>& Plays() const { return plays; }
    /// Forgets the plays.
    void Clear() { plays.clear(); }

  private:
    std::vector<Play> plays;
};

}  // namespace engine
