// FacilityLevel: loads the small facility scenes under tests/fixtures/facilities through the
// real scene loader, with a fixed frame step, and finds their objects by path. TestFacility is
// a facility that records its construction and operation ticks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "tests/game/GameTest.h"

namespace game::test {

/// A facility that records its ticks; with `exhaust` each operation uses one unit of capacity.
class TestFacility : public Facility {
  public:
    bool exhaust = false;
    std::vector<uint64_t> operated;     // frame numbers of operation ticks
    std::vector<uint64_t> constructed;  // frame numbers of construction ticks

    using Facility::SetStatus;
    using Facility::UpdateObjHolder;

    void Operate() override {
        operated.push_back(engine::Time::FrameCount());
        if (exhaust && --remain <= 0) SetStatus(Status::Abandoned, false, false, false);
    }
    void Construct() override { constructed.push_back(engine::Time::FrameCount()); }

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("exhaust", &TestFacility::exhaust);
    }
};

class FacilityLevel : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::AssetDatabase::SetRoot(std::string(FROSTMINE_TEST_FIXTURES) + "/facilities");
        engine.SetSceneSource(engine::SceneLoader::Source());
    }

    /// Loads and starts a fixture scene (creation and first-frame steps run here).
    void Load(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(name, error)) << error;
    }
    /// The load errors of a fixture scene that must not load.
    static std::vector<std::string> LoadErrors(const std::string& name) {
        std::vector<std::string> errors;
        EXPECT_EQ(engine::SceneLoader::Load(name, errors), nullptr);
        return errors;
    }

    engine::SceneObject& Obj(const std::string& path) {
        engine::SceneObject* o = Scene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Obj(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
    int Wallet(Resource::Type t) { return *Id().resources.Find(t); }
    void SetWallet(int coins, int gems) {
        Id().resources[Resource::Type::Coin] = coins;
        Id().resources[Resource::Type::Gem] = gems;
    }
    /// Times `clip` was played so far.
    static int Played(const std::string& clip) {
        int n = 0;
        for (auto& p : engine::AudioDevice::Headless().Plays()) n += p.clip == clip;
        return n;
    }
    /// Haptic calls so far described as `what` ("impact Light", "notification Warning", ...).
    static int Felt(const std::string& what) {
        int n = 0;
        for (auto& d : engine::Haptics::Headless().Describe()) n += d == what;
        return n;
    }
    /// Runs frames of `dt` seconds.
    void FramesOf(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    /// Runs whole seconds at 0.25 s a frame (exact in binary, so ticks land on whole seconds).
    void Seconds(int s) { FramesOf(4 * s, 0.25f); }
};

/// A FacilityLevel that loads one fixture scene before each test.
class FacilityScene : public FacilityLevel {
  protected:
    explicit FacilityScene(std::string scene) : scene_(std::move(scene)) {}
    void SetUp() override {
        FacilityLevel::SetUp();
        Load(scene_);
    }

  private:
    std::string scene_;
};

}  // namespace game::test
