// A kind of facility the game has never seen, written in its own files only: it describes
// itself (role, price, progress, where the save keeps it), and the game manager's save and
// load, the autoplay bot and the screen (labels, pad lights, guidance) handle it without
// naming it.
#include <optional>

#include <gtest/gtest.h>

#include "app/autoplay/GameReader.h"
#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityInfo.h"
#include "game/persistence/SaveFile.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

/// A beacon lit a step at a time; how far it is lit is kept per beacon in the save file.
class Facility_Beacon : public Facility {
  public:
    int lit = 0;
    static constexpr int kSteps = 5;

    std::optional<int> PaidAmount() const override { return lit; }
    FacilityProfile Profile() const override {
        FacilityProfile p = Facility::Profile();
        p.role = FacilityProfile::Role::Bridge;
        p.payment = FacilityProfile::Payment::Stepwise;
        p.paid = lit;
        p.total = kSteps;
        p.built = lit >= kSteps;
        return p;
    }
    SaveSlot ProgressSlot() const override { return {nullptr, true}; }
    int MostSavedProgress() const override { return kSteps; }
    void RestoreProgress(int paid, IdleEngine& /*manager*/) override { lit = paid; }
};
FM_REGISTER_COMPONENT(Facility_Beacon);

class FacilityProfileTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.SetSceneSource([](const std::string& name, std::string&) {
            auto s = std::make_unique<engine::Scene>(name);
            engine::Scene::BuildScope scope(*s);
            s->CreateObject("GameManager")->AddComponent<IdleEngine>();
            s->CreateObject("BeaconA")->AddComponent<Facility_Beacon>();
            s->CreateObject("BeaconB")->AddComponent<Facility_Beacon>();
            return s;
        });
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Beacons", error)) << error;
    }
    Facility_Beacon& Beacon(const char* name) {
        return *Scene().Find(name)->GetComponent<Facility_Beacon>();
    }
};

TEST_F(FacilityProfileTest, ANewKindIsSavedRestoredAndSeenByTheBotThroughItsProfile) {
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    ASSERT_EQ(id.saved.size(), 2u) << "both beacons keep their progress";
    Beacon("BeaconA").lit = 3;
    Beacon("BeaconB").lit = 5;
    id.Save();
    const SaveFile::Loaded file = SaveFile::Read();
    ASSERT_TRUE(file.Ok()) << file.error;
    EXPECT_EQ(file.data->bridgeProgress.size(), 2u) << "kept by instance id, as brick bridges are";

    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Beacons", error)) << error;
    EXPECT_EQ(Beacon("BeaconA").lit, 3);
    EXPECT_EQ(Beacon("BeaconB").lit, 5);

    app::autoplay::GameReader reader;
    const app::autoplay::BotState s = reader.Read(Scene(), 0);
    ASSERT_EQ(s.facilities.size(), 2u);
    EXPECT_EQ(s.facilities[0].kind, app::autoplay::FacilityView::Kind::Bridge);
    EXPECT_EQ(s.facilities[0].Outstanding(), 2);
    EXPECT_FALSE(s.facilities[0].Built());
    EXPECT_TRUE(s.facilities[1].Built());

    // The screen tells it as a bridge paid in steps: its label shows 3/5, the guidance sees
    // 2 gems still to pay; the finished one has nothing left.
    const FacilityInfo a = FacilityInfo::Of(Beacon("BeaconA"));
    EXPECT_TRUE(a.IsBridge());
    EXPECT_EQ(a.takes, Resource::Type::Gem);
    EXPECT_EQ(a.paid, 3);
    EXPECT_EQ(a.total, 5);
    EXPECT_EQ(a.Outstanding(), 2);
    EXPECT_TRUE(FacilityInfo::Of(Beacon("BeaconB")).done);
}

// The bot reads from what the scene keeps: a facility placed during play shows up in the next
// reading, one destroyed is gone once its destruction took effect.
TEST_F(FacilityProfileTest, TheBotSeesFacilitiesComeAndGo) {
    app::autoplay::GameReader reader;
    EXPECT_EQ(reader.Read(Scene(), 0).facilities.size(), 2u);
    engine::SceneObject* c = Scene().CreateObject("BeaconC");
    c->AddComponent<Facility_Beacon>();
    EXPECT_EQ(reader.Read(Scene(), 0).facilities.size(), 3u);
    Scene().Destroy(Scene().Find("BeaconA"));
    Frames(1);
    const app::autoplay::BotState s = reader.Read(Scene(), 1);
    ASSERT_EQ(s.facilities.size(), 2u);
    EXPECT_EQ(s.facilities[0].path, "BeaconB");
    c->SetActive(false);
    EXPECT_EQ(reader.Read(Scene(), 2).facilities.size(), 1u) << "a hidden facility is not shown";
}

}  // namespace
}  // namespace game::test
