// The state summary's device keys: what the headless recorders took while they were the devices,
// and no key at all while real ones play (the browser's page reads the summary as it runs).
#include "app/StateWriter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Haptics.h"

namespace app {
namespace {

// Stand-ins for a window's devices; each keeps what it was asked.
struct CountingSpeaker : engine::AudioDevice {
    std::vector<std::string> played;
    void PlayOneShot(const engine::AudioClip& clip, float, engine::AudioGroup) override {
        played.push_back(clip.name);
    }
    void SetMix(const engine::AudioMix&) override {}
};
struct CountingMotor : engine::HapticView {
    std::vector<int> pulses;
    bool PerformHapticFeedback(int constant) override {
        pulses.push_back(constant);
        return true;
    }
};

TEST(StateWriterTest, SoundsAndHapticsAreTheRecordersOnlyWhileTheyAreInstalled) {
    using namespace engine;
    Haptics::SetView(&Haptics::Headless());
    const AudioClip ding{"ding", {}};
    AudioDevice::Current().PlayOneShot(ding, 1.0f, AudioGroup::Sound);
    AudioDevice::Current().PlayOneShot(ding, 0.5f, AudioGroup::Sound);
    ASSERT_TRUE(Haptics::View()->PerformHapticFeedback(3));

    const nlohmann::json recorded = StateWriter::Build("Level1", 2);
    EXPECT_EQ(recorded["sounds"], nlohmann::json({{"ding", 2}}));
    EXPECT_EQ(recorded["haptics"], Haptics::Headless().Describe());
    EXPECT_EQ(recorded["haptics"].size(), 1u);

    // Real devices play now: the recorders' old lists would report what no longer is.
    CountingSpeaker speaker;
    CountingMotor motor;
    AudioDevice::SetCurrent(&speaker);
    Haptics::SetView(&motor);
    AudioDevice::Current().PlayOneShot(ding, 1.0f, AudioGroup::Sound);
    ASSERT_TRUE(Haptics::View()->PerformHapticFeedback(3));
    const nlohmann::json live = StateWriter::Build("Level1", 3);
    EXPECT_FALSE(live.contains("sounds"));
    EXPECT_FALSE(live.contains("haptics"));
    EXPECT_EQ(live["frames"], 3);
    EXPECT_EQ(speaker.played, std::vector<std::string>{"ding"});
    EXPECT_EQ(motor.pulses, std::vector<int>{3});
    AudioDevice::SetCurrent(nullptr);
    Haptics::SetView(&Haptics::Headless());
}

}  // namespace
}  // namespace app
