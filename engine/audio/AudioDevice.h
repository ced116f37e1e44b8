// AudioDevice: where sound one-shots go. The front end installs a real device; headless runs and
// tests use the recording one, which keeps the newest plays for reading back. Every play belongs
// to a group (the ambience or the other sounds) whose volume the device's mix sets; a change of
// the mix reaches what plays already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/platform/RecentList.h"

namespace engine {

/// The two groups a player sets a volume for: the ambience (the wind and the level's ambient
/// clips) and every other sound of the game.
enum class AudioGroup { Sound, Ambience };

/// What the player chose for the mixer: each group's volume (0..1) and whether all is muted.
struct AudioMix {
    float sound = 1;
    float ambience = 1;
    bool muted = false;
    bool operator==(const AudioMix&) const = default;
    /// The volume of `group`, or 0 while muted.
    float Of(AudioGroup group) const {
        return muted ? 0.0f : group == AudioGroup::Ambience ? ambience : sound;
    }
};

class HeadlessAudioDevice;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// Plays `clip` once at `volume` (0..1) in `group`, on top of whatever is playing; what is
    /// heard is `volume` times the group's volume in the mix.
    virtual void PlayOneShot(const AudioClip& clip, float volume, AudioGroup group) = 0;
    /// Sets the group volumes and the mute: what plays follows at once; muting stops it.
    virtual void SetMix(const AudioMix& mix) = 0;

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
        AudioGroup group = AudioGroup::Sound;
    };

    /// Records the clip's name, the volume and the group.
    void PlayOneShot(const AudioClip& clip, float volume, AudioGroup group) override;
    /// Records the mix asked for.
    void SetMix(const AudioMix& mix) override;
    /// Every mix asked for since the last Clear, oldest first (a player moves a volume a step
    /// at a time, so there are few).
    std::vector<AudioMix> Mixes() const { return mixes.Items(); }
    /// The plays kept, oldest first.
    std::vector<Play> Plays() const { return plays.Items(); }
    /// Clip name -> times played since the last Clear (every play, kept or not).
    const std::map<std::string, uint64_t, std::less<>>& Counts() const { return counts; }
    /// Forgets the plays.
    void Clear() {
        plays.Clear();
        mixes.Clear();
        counts.clear();
    }

  private:
    RecentList<Play> plays{kKeptPlays};
    RecentList<AudioMix> mixes{kKeptPlays};
    std::map<std::string, uint64_t, std::less<>> counts;
};

}  // namespace engine
