/*
 * Plays clips through an AudioSource, or directly on the headless audio device, and reads back
 * what that device recorded: plays, counts per clip and mixes. The fixture builds a scene with one
 * source and a loaded clip, so a test needs only to set volumes and play. Expected sizes are
 * exact, so each test relies on the record, the log and the stored settings being empty when it
 * begins.
 */
#include "engine/audio/AudioSource.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetScene(std::make_unique<Scene>("Sound"));
        source = engine.ActiveScene()->CreateObject("AudioHolder")->AddComponent<AudioSource>();
        // The loaded data is what sets this clip apart from one that has only a name, which cannot
        // be played.
        clip.name = "levelup";
        auto data = std::make_shared<SoundClip>();
        data->name = "levelup";
        data->clip.name = "levelup";
        clip.data = data;
    }
    std::vector<HeadlessAudioDevice::Play> Plays() { return AudioDevice::Headless().Plays(); }

    Engine engine;
    // Not owned here: the component lives in the scene that the engine holds.
    AudioSource* source = nullptr;
    AssetRef<SoundClip> clip;
};

TEST_F(AudioSourceTest, OneShotPlaysAtSourceVolumeTimesScale) {
    source->volume = 0.5f;
    source->PlayOneShot(clip);
    // 0.5 * 2 gives 1; cutting the scale to 1 first would give 0.5.
    source->PlayOneShot(clip, 2.0f);  // a scale above 1 (the wind) is kept
    source->volume = 3.0f;            // a source is never louder than full
    // The source's volume is limited before the scale applies: 3 becomes 1, and 1 * 0.25 gives
    // 0.25. Limiting only the product would give 0.75.
    source->PlayOneShot(clip, 0.25f);
    ASSERT_EQ(Plays().size(), 3u);
    EXPECT_EQ(Plays()[0].clip, "levelup");
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.5f);
    EXPECT_EQ(Plays()[0].group, AudioGroup::Sound) << "a sound unless told otherwise";
    EXPECT_FLOAT_EQ(Plays()[1].volume, 1.0f);
    EXPECT_FLOAT_EQ(Plays()[2].volume, 0.25f);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AudioSourceTest, NothingToPlayOrNowhereToPlayIsOneLogLine) {
    AssetRef<SoundClip> none;
    AssetRef<SoundClip> unloaded;
    unloaded.name = "puff";
    source->PlayOneShot(none);
    source->PlayOneShot(unloaded);
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_NE(Log::Lines()[1].find("puff"), std::string::npos) << Log::Lines()[1];

    // The clip is good this time, so the third line comes from the source being disabled.
    source->SetEnabled(false);
    source->PlayOneShot(clip);
    EXPECT_EQ(Log::Lines().size(), 3u);
    EXPECT_TRUE(Plays().empty());
}

// The recorder keeps the newest plays in order, and counts every play of each clip.
TEST_F(AudioSourceTest, TheRecorderKeepsTheNewestPlaysAndCountsThemAll) {
    AudioClip ding{"ding", {}}, wind{"wind", {}};
    HeadlessAudioDevice& rec = AudioDevice::Headless();
    rec.PlayOneShot(wind, 0.4f, AudioGroup::Ambience);
    // With the wind this is one play more than is kept, so the oldest, the wind, drops out while
    // its count stays at 1.
    for (size_t i = 0; i < HeadlessAudioDevice::kKeptPlays; ++i)
        rec.PlayOneShot(ding, 1.0f, AudioGroup::Sound);
    ASSERT_EQ(Plays().size(), HeadlessAudioDevice::kKeptPlays);
    EXPECT_EQ(Plays().front().clip, "ding");
    EXPECT_EQ(rec.Counts().at("wind"), 1u);
    EXPECT_EQ(rec.Counts().at("ding"), HeadlessAudioDevice::kKeptPlays);
    rec.Clear();
    EXPECT_TRUE(rec.Counts().empty());
    EXPECT_TRUE(Plays().empty());
}

TEST_F(AudioSourceTest, AmbiencePlaysInItsOwnGroupAndTheStoredMixReachesTheDevice) {
    source->PlayOneShot(clip, 1.0f, AudioGroup::Ambience);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].group, AudioGroup::Ambience);

    AudioSettings::Apply();  // nothing stored: full volumes, sound on
    Settings::SetInt(PreferenceKeys::kSoundVolume, 30);
    Settings::SetInt(PreferenceKeys::kAmbienceVolume, 250);  // a hand-edited file
    Settings::SetInt(PreferenceKeys::kSound, 0);
    AudioSettings::Apply();
    // One mix per Apply: storing a setting does not reach the device by itself.
    const std::vector<AudioMix> mixes = AudioDevice::Headless().Mixes();
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_EQ(mixes[0], (AudioMix{1.0f, 1.0f, false}));
    EXPECT_FLOAT_EQ(mixes[1].sound, 0.3f);
    EXPECT_FLOAT_EQ(mixes[1].ambience, 1.0f) << "read as the nearest end of 0..100";
    EXPECT_TRUE(mixes[1].muted);
    // The mix still holds 0.3 for sounds; muting acts when a group's volume is asked for.
    EXPECT_EQ(mixes[1].Of(AudioGroup::Sound), 0.0f) << "muted hears nothing";
}

}  // namespace
}  // namespace engine
