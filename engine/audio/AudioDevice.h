// AudioDevice: where sound one-shots go. The front end installs a real device; headless runs and
// tests use the recording one, which keeps the newest plays for reading back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/platform/RecentList.h"

namespace engine {

class HeadlessAudioDevice;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// Plays `clip` once at `volume` (0..1) on top of whatever is playing.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;

    /// The device of the context in use: the one installed with SetCurrent, else Headless().
    static AudioDevice& Current();
    /// Installs `device` (not owned; it must outlive its use); nullptr means Headless().
    static void SetCurrent(AudioDevice* device);
    /// The recording device used when none is installed.
    static HeadlessAudioDevice& Headless();
    /// Back to the headless device, with its record emptied.
    static void ResetForTests();
};

/// Plays nothing; records the newest kKeptPlays plays in order, and how often each clip was
/// played in all.
class HeadlessAudioDevice : public AudioDevice {
  public:
    /// Plays kept in order: a long run plays without end.
    static constexpr size_t kKeptPlays = 10000;

    struct Play {
        std::string clip;
        float volume = 1.0f;
    };

    /// Records the clip's name and the volume.
    void PlayOneShot(const AudioClip& clip, float volume) override;
    /// The plays kept, oldest first.
    std::vector<Play> Plays() const { return plays.Items(); }
    /// Clip name -> times played since the last Clear (every play, kept or not).
    const std::map<std::string, uint64_t, std::less<>>& Counts() const { return counts; }
    /// Forgets the plays.
    void Clear() {
        plays.Clear();
        counts.clear();
    }

  private:
    RecentList<Play> plays{kKeptPlays};
    std::map<std::string, uint64_t, std::less<>> counts;
};

}  // namespace engine
