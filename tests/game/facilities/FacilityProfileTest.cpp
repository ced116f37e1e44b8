// A kind of facility the game has never seen, written in this file only: a beacon, lit a gem at
// a time while the player stands on its pad, with a caption of its own and its progress kept per
// beacon in the save. It describes itself (Facility::Profile) and takes saved progress back
// (RestoreProgress); placed in Level1 by one more object in the level's data, the screen shows its
// pill, the save keeps it and cuts what it cannot take, and the bot sees it for what it says it
// is, none of them naming it.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay/GameReader.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/RegisterComponent.h"
#include "engine/data/SceneLoader.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/levels/LevelView.h"
#include "game/persistence/SaveFile.h"
#include "game/ui/WorldLabels.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

/// A beacon lit a step at a time: a way across once lit.
class Facility_Beacon : public Facility {
  public:
    static constexpr int kSteps = 5;
    int lit = 0;

    FacilityProfile Profile() const override {
        FacilityProfile p = StepwiseProfile(FacilityProfile::Role::Bridge, lit, kSteps, nullptr);
        p.label = FacilityProfile::Label::None;  // its pill tells how far it is lit
        p.done = lit >= kSteps;
        p.caption = p.done ? "" : "Beacon";
        p.save.byInstance = true;
        p.save.progress = lit;
        p.save.most = kSteps;
        return p;
    }
    void RestoreProgress(int paid, IdleEngine& /*manager*/) override { lit = paid; }

  protected:
    void TapComplete() override { AllowConstruction(true); }
    void TapStopComplete() override { AllowConstruction(false); }
    void Construct() override {
        if (PayStep(Resource::Type::Gem, 1, kSteps - lit, lit) > 0 && lit >= kSteps)
            status = Status::Completed;
    }
    // A beacon has no models to swap.
    void SetStatus(Status s, bool, bool, bool) override { status = s; }
};
FM_REGISTER_COMPONENT(Facility_Beacon);

// Level1's data with one more object: the beacon on the home island, near the player's start.
std::string Level1WithABeacon() {
    std::ifstream in(engine::AssetDatabase::Root() / "scenes" / "Level1.json");
    nlohmann::json level = nlohmann::json::parse(in);
    level["objects"].push_back(nlohmann::json::parse(R"({
        "name": "Beacon", "position": [3, 0, -3],
        "components": [{"type": "Facility_Beacon", "initStatus": "Constructing",
                        "interactCircle": "Beacon/Area"}],
        "children": [{"name": "Area"}]})"));
    return level.dump();
}

class FacilityProfileTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.SetSceneSource([](const std::string& name, std::string& error) {
            std::vector<std::string> errors;
            auto scene = engine::SceneLoader::LoadText(
                Level1WithABeacon(), engine::AssetDatabase::Root() / "scenes" / (name + ".json"),
                errors);
            for (const std::string& e : errors) error += e + "\n";
            return scene;
        });
    }
    void Start() {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
        Run(3);  // the arrival
    }
    Facility_Beacon& Beacon() { return *Scene().FindObjectOfType<Facility_Beacon>(); }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
    int BeaconId() { return Beacon().GetObject().GetInstanceID(); }
    // The beacon's pill as the screen shows it ("" caption when it shows none).
    WorldLabels::Shown Pill() {
        for (const WorldLabels::Shown& l : Scene().FindObjectOfType<WorldLabels>()->ShownLabels())
            if (l.owner == "Beacon") return l;
        return {};
    }
};

TEST_F(FacilityProfileTest, ANewKindInTheLevelDataIsShownSavedCutAndSeenWithoutBeingNamed) {
    Start();
    EXPECT_EQ(Pill().caption, "Beacon");
    EXPECT_EQ(Pill().value, "0/5");
    Id().resources[Resource::Type::Gem] = 3;
    Beacon().Tap();
    Run(4);
    ASSERT_EQ(Beacon().lit, 3);
    EXPECT_EQ(Pill().value, "3/5") << "its progress, from what it says of itself";

    // The bot and the guidance read it from the level's view: a way across, 2 gems to go.
    app::autoplay::GameReader reader;
    const app::autoplay::BotState s = reader.Read(Scene(), 10);
    const app::autoplay::FacilityView* seen = nullptr;
    for (const auto& f : s.facilities)
        if (f.path == "Beacon") seen = &f;
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->IsBridge());
    EXPECT_EQ(seen->Outstanding(), 2);
    EXPECT_FALSE(seen->Built());

    // Saved by its instance id, as a bridge is, and lit again after a restart.
    ASSERT_EQ(Id().saved.size(), 5u) << "the igloo, two bridges, the camp and the beacon";
    Id().Save();
    SaveFile::Loaded file = SaveFile::Read();
    ASSERT_TRUE(file.Ok()) << file.error;
    ASSERT_NE(file.data->bridgeProgress.Find(BeaconId()), nullptr);
    EXPECT_EQ(*file.data->bridgeProgress.Find(BeaconId()), 3);
    Start();
    EXPECT_EQ(Beacon().lit, 3);

    // A file asking for more than it can take is cut to its most, with the line that says so.
    *file.data->bridgeProgress.Find(BeaconId()) = 99;
    ASSERT_TRUE(SaveFile::Write(*file.data));
    engine::Log::Clear();
    Start();
    EXPECT_EQ(Beacon().lit, 5);
    EXPECT_THAT(engine::Log::Lines(),
                ::testing::Contains(::testing::HasSubstr("facility " + std::to_string(BeaconId()) +
                                                         "'s payment 99 is outside 0..5")));
    EXPECT_EQ(Pill().caption, "") << "lit: nothing more to say";
}

// The bot reads the level's view, which follows the scene: a facility placed during play shows up
// at once, one destroyed is gone once its destruction took effect, one hidden from the next
// frame's reading on. What the view saw first stays its own: a facility placed in play is not one
// of the level's (the guidance leaves those alone).
TEST_F(FacilityProfileTest, TheViewSeesFacilitiesComeAndGo) {
    Start();
    app::autoplay::GameReader reader;
    const size_t before = reader.Read(Scene(), 0).facilities.size();
    engine::SceneObject* c = Scene().CreateObject("BeaconC");
    c->AddComponent<Facility_Beacon>();
    EXPECT_EQ(reader.Read(Scene(), 0).facilities.size(), before + 1);
    for (const LevelView::Place& p : LevelView::Read(Scene()).places)
        EXPECT_EQ(p.fromLevel, p.path != "BeaconC") << p.path;
    Scene().Destroy(Scene().Find("Beacon"));
    Frames(1);
    EXPECT_EQ(reader.Read(Scene(), 1).facilities.size(), before);
    c->SetActive(false);
    Frames(1);
    EXPECT_EQ(reader.Read(Scene(), 2).facilities.size(), before - 1)
        << "a hidden facility is not shown";
}

}  // namespace
}  // namespace game::test
