// Engines side by side: each runs on its own context, so its clock, settings, log, random
// sequence and data folder are its own, in its frames and in whatever reads them in its
// context; the first engine runs on what the process set up before it and hands it back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Context.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/TempFolder.h"

namespace engine::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads the services in its engine's frames, and writes to them.
struct Probe : Component {
    std::string label;
    Engine* expected = nullptr;
    // One entry per frame. The suffix for a foreign engine is added only when Engine::Current() is
    // not the expected one, so a plain "frame 1 coin 7" also proves which engine was current.
    std::vector<std::string> seen;

    void Update() override {
        seen.push_back("frame " + std::to_string(Time::FrameCount()) + " coin " +
                       std::to_string(Settings::GetInt("Coin")) +
                       (Engine::Current() == expected ? "" : " in another engine"));
        // One draw per frame: after n frames the list must equal the first n values of the seed,
        // which is what Draws() returns.
        draws.push_back(Random::Value());
        Log::Warning("from " + label);
    }
    void OnDestroy() override { Log::Warning("end of " + label); }

    std::vector<float> draws;
};

// Label and expected are set before the scene is handed over, so they are in place for the first
// frame. The reference points into the scene the engine now holds and must not be used once that
// scene is replaced.
Probe& Start(Engine& engine, const std::string& label) {
    auto scene = std::make_unique<Scene>(label);
    auto* probe = scene->CreateObject("Probe")->AddComponent<Probe>();
    probe->label = label;
    probe->expected = &engine;
    engine.SetScene(std::move(scene));
    return *probe;
}

// The reference sequence, drawn in a throwaway context so that seeding it leaves the caller's own
// sequence alone. The scope is declared after the context, so it ends first and the caller's
// context is current again before the fresh one goes.
std::vector<float> Draws(uint32_t seed, int n) {
    Context fresh;
    Context::Scope in(fresh);
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Value());
    return out;
}

TEST(EngineContextTest, TwoEnginesSideBySideKeepTheirOwnClockSettingsLogAndRandomSequence) {
    Settings::SetInt("Coin", 7);  // what a run sets up before its engine
    Engine first;
    // Made while the first is alive, so it gets services of its own. Nobody sets Coin there, which
    // is why its probe reads 0 and not 7.
    Engine second;
    EXPECT_FALSE(first.OwnsServices()) << "the first runs on what the process set up";
    EXPECT_TRUE(second.OwnsServices());
    Probe& one = Start(first, "first");
    Probe& two = Start(second, "second");
    for (Engine* e : {&first, &second}) {
        // InitState and SetStderr act on the current context, hence the scope. Both engines get
        // the same seed on purpose: with one shared generator the interleaved frames would split a
        // single sequence between them, and neither list would match Draws(42, n).
        Context::Scope in(e->Services());
        Random::InitState(42);
        Log::SetStderr(false);  // read back here, not printed
    }

    // Uneven frames make the clocks differ in both count and time: 3 x 0.1 = 0.3 s for the first,
    // 2 x 0.25 = 0.5 s for the second.
    for (int i = 0; i < 3; ++i) {
        first.Frame(0.1f);
        if (i < 2) second.Frame(0.25f);
    }

    EXPECT_THAT(one.seen, ElementsAre("frame 1 coin 7", "frame 2 coin 7", "frame 3 coin 7"));
    EXPECT_THAT(two.seen, ElementsAre("frame 1 coin 0", "frame 2 coin 0"));
    EXPECT_EQ(one.draws, Draws(42, 3)) << "the second's draws took nothing from the first's";
    EXPECT_EQ(two.draws, Draws(42, 2));
    {
        Context::Scope in(first.Services());
        EXPECT_NEAR(Time::Now(), 0.3, 1e-6);
        EXPECT_EQ(Engine::Current(), &first);
        EXPECT_THAT(Log::Lines(), ElementsAre("from first", "from first", "from first"));
    }
    {
        Context::Scope in(second.Services());
        EXPECT_NEAR(Time::Now(), 0.5, 1e-6);
        // Written after the frames, to be compared with the first engine's Coin, which must still
        // be 7 at the end.
        Settings::SetInt("Coin", 99);
        // OnDestroy runs inside this call, as the last log line shows. The probe behind "two" is
        // gone from here on, so its lists had to be compared earlier.
        second.SetScene(nullptr);  // its objects end reading its own services
        EXPECT_THAT(Log::Lines(), ElementsAre("from second", "from second", "end of second"));
    }
    EXPECT_EQ(Engine::Current(), &second) << "outside their calls: the one made last";
    // The static calls follow the same rule as Engine::Current(): with no scope open they read the
    // second's clock, which gives 2 and not the first's 3.
    EXPECT_EQ(Time::FrameCount(), 2u);
    Context::Scope in(first.Services());
    EXPECT_EQ(Settings::GetInt("Coin"), 7);
    EXPECT_THAT(Log::Lines(), Not(Contains(HasSubstr("second"))));
}

TEST(EngineContextTest, TheFirstEngineHandsTheProcessItsServicesBackAndEitherMayEndFirst) {
    auto first = std::make_unique<Engine>();
    // No scope is needed: the first engine runs on the process's services, so this setting and the
    // frame counted by Advance both land there and are looked for again after both engines are
    // gone.
    Settings::SetInt("Coin", 3);
    Time::Advance(0.1f);
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Time::FrameCount(), 0u) << "the second's clock is its own";

    // The older engine ends first, the less usual order. The second must stay current and keep its
    // own clock, which then counts 1 for its single frame.
    first.reset();
    EXPECT_EQ(Engine::Current(), second.get());
    second->Frame(0.1f);
    EXPECT_EQ(Time::FrameCount(), 1u);
    second.reset();

    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(&Context::Current(), &Context::Process());
    EXPECT_EQ(Settings::GetInt("Coin"), 3) << "what the first engine's run did is the process's";
    // The one frame is the Advance made at the start; the second engine's frame was counted on its
    // own clock.
    EXPECT_EQ(Time::FrameCount(), 1u);
    Engine third;
    EXPECT_FALSE(third.OwnsServices()) << "no engine runs on the process's services any more";
    EXPECT_EQ(Engine::Current(), &third);
}

TEST(EngineContextTest, EachEngineLocksItsOwnDataFolderAndOneFolderOnlyOnce) {
    // The folders are declared before the engines, so they are destroyed after them and still
    // exist while an engine may hold a lock inside.
    TempFolder shared;
    TempFolder other;
    // Set before any engine exists, so it goes to the process's services, which the first engine
    // then runs on.
    DataFolder::SetOverride(shared.path);
    Engine first;
    std::string error;
    ASSERT_TRUE(DataFolder::Lock(error)) << error;
    Engine second;
    Context::Scope in(second.Services());
    EXPECT_NE(DataFolder::Path(), shared.path) << "the second engine has a folder of its own";

    // The same path through another context: the lock belongs to the folder and not to the
    // process, so it is refused even though both engines live in one process.
    DataFolder::SetOverride(shared.path);
    EXPECT_FALSE(DataFolder::Lock(error)) << "the folder the first engine holds, as another run";
    EXPECT_THAT(error, HasSubstr("is in use by another Frostmine"));
    // A refused lock leaves nothing behind: pointing the same context at a free folder is enough
    // for the next attempt to succeed.
    DataFolder::SetOverride(other.path);
    EXPECT_TRUE(DataFolder::Lock(error)) << error;
}

}  // namespace
}  // namespace engine::test
