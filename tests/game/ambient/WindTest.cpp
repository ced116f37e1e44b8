/*
 * Drives a Wind component through a scene built in code and reads the outcome back from the
 * headless audio device's list of plays. Make has to come first, since it builds the scene and
 * hands it to the engine; PlayFrames then steps the frames and turns new list entries into frame
 * numbers. The cases cover the repeat timing and volume, a time scale of zero, and a scene without
 * a holder.
 */
#include "game/ambient/Wind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

class WindTest : public GameTest {
  protected:
    /// A scene with an AudioHolder (its source at `sourceVolume`) listing a "wind" clip, and Wind.
    void Make(bool withHolder, float sourceVolume = 1) {
        auto scene = std::make_unique<engine::Scene>("Wind");
        if (withHolder) {
            engine::SceneObject* audio = scene->CreateObject("Audio");
            auto* source = audio->AddComponent<engine::AudioSource>();
            source->volume = sourceVolume;
            auto* holder = audio->AddComponent<AudioHolder>();
            holder->player = source;
            auto clip = std::make_shared<engine::SoundClip>();
            clip->clip.name = "wind";
            holder->sfx.push_back({"wind", clip});
        }
        wind = scene->CreateObject("Wind")->AddComponent<Wind>();
        engine.SetScene(std::move(scene));
    }
    /// Frame numbers (1-based) at which the wind played, over `frames` frames of `dt`.
    std::vector<int> PlayFrames(int frames, float dt) {
        std::vector<int> at;
        // Starting from the current count leaves out plays from an earlier call; two plays in one
        // frame would list that frame twice.
        size_t seen = engine::AudioDevice::Headless().Plays().size();
        for (int f = 1; f <= frames; ++f) {
            engine.Frame(dt);
            for (; seen < engine::AudioDevice::Headless().Plays().size(); ++seen) at.push_back(f);
        }
        return at;
    }
    Wind* wind = nullptr;
};

TEST_F(WindTest, PlaysOnTheFirstFrameThenWhenTheCountdownDropsBelowZero) {
    Make(true, 0.4f);
    // Quarter-second frames: 1 -> 0.75 -> 0.5 -> 0.25 -> 0 (not below) -> -0.25 plays.
    EXPECT_THAT(PlayFrames(12, 0.25f), ElementsAre(1, 6, 11));
    const auto play = engine::AudioDevice::Headless().Plays().front();
    EXPECT_EQ(play.clip, "wind");
    EXPECT_FLOAT_EQ(play.volume, 0.8f) << "volume 2 scales the source's 0.4";
}

TEST_F(WindTest, CountsGameTimeSoFrozenTimeIsSilent) {
    Make(true);
    // Uses up the play of the first frame, so that the frozen frames start in mid-countdown.
    PlayFrames(1, 0.25f);
    engine::Time::SetTimeScale(0);
    EXPECT_TRUE(PlayFrames(20, 0.25f).empty());
}

TEST_F(WindTest, NoAudioHolderIsReportedOnce) {
    Make(false);
    // Long enough for plays at frames 1, 6 and 11, so a report per play would give three lines.
    PlayFrames(12, 0.25f);
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("Wind: no AudioHolder in the scene; the wind is silent"));
}

}  // namespace
}  // namespace game::test
