/*
 * Drives particle systems through fixed frame steps and checks their playing state and counters.
 */
#include "../core/CoreTestScene.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"

namespace engine::test {
namespace {

class ParticleSystemTest : public CoreTest {};

TEST_F(ParticleSystemTest, RecordsPlaysAndBurstsAndStopsAfterItsDuration) {
    Scene& s = NewScene();
    auto* auto_ = s.CreateObject("Auto")->AddComponent<ParticleSystem>();
    // Set before Start(), so that the system is already playing when the scene has started.
    auto_->playOnAwake = true;
    auto* fx = s.CreateObject("Fx")->AddComponent<ParticleSystem>();
    fx->duration = 0.5f;
    Start();
    EXPECT_TRUE(auto_->IsPlaying());
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    fx->Emit(5);
    fx->Emit(-2);  // nothing
    EXPECT_EQ(fx->EmittedCount(), 5);
    // Four frames make 0.4 s, still under the duration of 0.5 s; two more make 0.6 s and end it.
    Frames(4, 0.1f);
    EXPECT_TRUE(fx->IsPlaying());
    Frames(2, 0.1f);
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    fx->Stop();
    // Stop leaves the count alone, so both Play calls are included.
    EXPECT_EQ(fx->PlayCount(), 2);
    EXPECT_FALSE(fx->IsPlaying());
}

}  // namespace
}  // namespace engine::test
