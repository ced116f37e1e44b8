#include "engine/data/RegisterComponent.h"
#include "game/facilities/Facility.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "tests/game/facilities/FacilityLevel.h"

namespace game::test {

FM_REGISTER_COMPONENT(TestFacility);

namespace {

using ::testing::ElementsAre;
using Status = Facility::Status;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class FacilityTest : public FacilityScene {
  protected:
    FacilityTest() : FacilityScene("Base") {}
    TestFacility& Ticker() { return Get<TestFacility>("Ticker"); }
    TestFacility& Shop() { return Get<TestFacility>("Shop"); }
};

TEST_F(FacilityTest, InitialStatusIsSetUpBeforeTheFirstFrame) {
    TestFacility& t = Ticker();
    EXPECT_EQ(engine::Time::FrameCount(), 0u);
    EXPECT_EQ(t.GetStatus(), Status::Completed);
    EXPECT_EQ(t.Remain(), 3);
    EXPECT_FLOAT_EQ(t.TimeRemaining(), 1.0f);
    ASSERT_TRUE(t.objHolder);
    engine::Transform& h = t.objHolder->GetTransform();
    EXPECT_EQ(t.objHolder->name, "ObjHolder");
    EXPECT_EQ(h.Parent(), &t.GetTransform());
    ExpectNear(h.LocalScale(), Vec3(2), "the template's own scale, not the old holder's");
    ExpectNear(h.LocalPosition(), Vec3(1, 0, 2), "the old holder's place");
    EXPECT_EQ(Scene().Find("Ticker/House"), nullptr);

    TestFacility& s = Shop();
    EXPECT_EQ(s.GetStatus(), Status::Constructing);
    EXPECT_FALSE(s.enableOperate);
    ExpectNear(s.objHolder->GetTransform().LocalScale(), Vec3(1), "constructing model");
    ExpectNear(s.objHolder->GetTransform().LocalEulerAngles(), Vec3(0, 90, 0),
               "the old holder's turn");
    Frames(1);
    EXPECT_EQ(Obj("Shop").GetTransform().ChildCount(), 1)
        << "the old holder is gone after the frame";
}

TEST_F(FacilityTest, OperationTicksFollowMineSpeedAndDropTheOvershoot) {
    Id().mineSpeed = 1.5f;
    TestFacility& t = Ticker();
    t.Tap();
    EXPECT_TRUE(t.enableOperate);
    // 0.3 s frames count down 0.45 a frame: 1 -> 0.55 -> 0.1 -> tick. A kept overshoot would
    // tick again after two frames; dropping it makes every interval three frames.
    FramesOf(12, 0.3f);
    EXPECT_THAT(t.operated, ElementsAre(3u, 6u, 9u, 12u));

    // At 30 frames a second the interval is tInterval / mineSpeed = 2/3 s (20 frames, or 21
    // when rounding leaves the countdown a hair above zero), the same every time.
    t.operated.clear();
    Frames(300);
    ASSERT_GE(t.operated.size(), 14u);
    const uint64_t gap = t.operated[1] - t.operated[0];
    EXPECT_TRUE(gap == 20 || gap == 21) << gap;
    for (size_t i = 1; i < t.operated.size(); ++i)
        EXPECT_EQ(t.operated[i] - t.operated[i - 1], gap);
}

TEST_F(FacilityTest, LeavingTheAreaPausesTheCountdownAndReturningResumesIt) {
    TestFacility& t = Ticker();
    t.Tap();
    FramesOf(3, 0.25f);  // 0.25 left
    t.TapStop();
    EXPECT_FALSE(t.enableOperate);
    FramesOf(10, 0.25f);
    EXPECT_TRUE(t.operated.empty());
    EXPECT_FLOAT_EQ(t.TimeRemaining(), 0.25f);
    t.Tap();
    FramesOf(1, 0.25f);
    EXPECT_EQ(t.operated.size(), 1u);
}

TEST_F(FacilityTest, ConstructionTicksStartAtOnceThenFollowTConstruct) {
    TestFacility& s = Shop();
    Frames(5);
    EXPECT_TRUE(s.constructed.empty()) << "no ticks before the player comes";
    s.enableConstruct = true;  // what a subclass's TapComplete does
    FramesOf(5, 0.25f);
    // The countdown starts at 0: the first frame ticks, then every 0.5 s; mine speed does not
    // act on construction.
    Id().mineSpeed = 3;
    FramesOf(4, 0.25f);
    EXPECT_THAT(s.constructed, ElementsAre(6u, 8u, 10u, 12u, 14u));
}

TEST_F(FacilityTest, ExhaustionShrinksWaitsAndRespawnsWithoutOperating) {
    TestFacility& t = Ticker();
    t.exhaust = true;
    t.Tap();
    engine::Transform* h = &t.objHolder->GetTransform();
    FramesOf(4, 0.25f);  // at 1 s: first tick
    EXPECT_EQ(t.Remain(), 2);
    FramesOf(8, 0.25f);  // ticks at 2 s and 3 s: exhausted at frame 12
    EXPECT_EQ(t.GetStatus(), Status::Abandoned);
    EXPECT_FALSE(t.enableOperate);
    EXPECT_EQ(t.operated.size(), 3u);
    t.Tap();  // taps do nothing while abandoned
    EXPECT_FALSE(t.enableOperate);
    FramesOf(5, 0.25f);  // the shrink lasts 1 s (it starts moving one frame late)
    ExpectNear(h->LocalScale(), Vec3(0.5f), "shrunk to a quarter");
    EXPECT_NEAR(h->LocalEulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(h->LocalEulerAngles().z, 0, 1e-3);

    // tRecycle (5 s) after the exhaustion it comes back, grows back in 1 s, and waits for a tap.
    FramesOf(14, 0.25f);  // frame 31
    EXPECT_EQ(t.GetStatus(), Status::Abandoned);
    FramesOf(1, 0.25f);
    EXPECT_EQ(t.GetStatus(), Status::Completed);
    EXPECT_EQ(t.Remain(), 3);
    EXPECT_EQ(&t.objHolder->GetTransform(), h) << "a respawn keeps the model";
    FramesOf(5, 0.25f);
    ExpectNear(h->LocalScale(), Vec3(2), "back to its size");
    FramesOf(8, 0.25f);
    EXPECT_EQ(t.operated.size(), 3u) << "the player must enter again";
    t.Tap();
    FramesOf(4, 0.25f);
    EXPECT_EQ(t.operated.size(), 4u);
}

TEST_F(FacilityTest, TapPaysTheWholeCostInOneGoOrNothing) {
    TestFacility& s = Shop();
    SetWallet(2, 4);
    s.Tap();
    EXPECT_EQ(s.GetStatus(), Status::Constructing) << "one gem short";
    EXPECT_EQ(Wallet(Resource::Type::Gem), 4);
    EXPECT_EQ(Wallet(Resource::Type::Coin), 2);

    SetWallet(3, 5);
    s.Tap();
    EXPECT_EQ(s.GetStatus(), Status::Completed);
    EXPECT_EQ(Wallet(Resource::Type::Gem), 0);
    EXPECT_EQ(Wallet(Resource::Type::Coin), 1);
    EXPECT_THAT(s.RemainCosts(),
                ElementsAre(std::pair(Resource::Type::Gem, 0), std::pair(Resource::Type::Coin, 0)));
    ExpectNear(s.objHolder->GetTransform().LocalScale(), Vec3(2), "completed model");
    EXPECT_FALSE(s.enableOperate) << "completion does not start operating";
    EXPECT_FLOAT_EQ(s.TimeRemaining(), 1.0f);

    SetWallet(10, 10);
    s.Tap();  // completed now: a tap operates, it does not pay again
    EXPECT_TRUE(s.enableOperate);
    EXPECT_EQ(Wallet(Resource::Type::Gem), 10);
}

TEST_F(FacilityTest, TapWithoutACompletedModelIsIgnored) {
    Facility& bare = Get<Facility>("Bare");
    SetWallet(0, 3);
    bare.Tap();
    EXPECT_EQ(bare.GetStatus(), Status::Constructing);
    EXPECT_EQ(Wallet(Resource::Type::Gem), 3);
}

TEST_F(FacilityTest, StatusChangesOnlyWhenForcedOrNew) {
    TestFacility& t = Ticker();
    engine::SceneObject* holder = t.objHolder.Get();
    t.SetStatus(Status::Completed, false, false, false);
    EXPECT_EQ(t.objHolder.Get(), holder) << "same status, not forced: nothing";
    t.SetStatus(Status::Completed, true, true, false);
    EXPECT_NE(t.objHolder.Get(), holder) << "forced: a fresh model";
}

TEST_F(FacilityTest, ModelSwapKeepsPlaceAndOptionallyScale) {
    TestFacility& t = Ticker();
    engine::Transform& old = t.objHolder->GetTransform();
    old.SetLocalPosition(Vec3(4, 5, 6));
    old.SetLocalEulerAngles(Vec3(0, 45, 0));
    old.SetLocalScale(Vec3(0.5f));
    const engine::TemplateRef build{"ModelBuild",
                                    engine::AssetDatabase::FindTemplate("ModelBuild")};
    t.UpdateObjHolder(build, true);
    engine::Transform& kept = t.objHolder->GetTransform();
    ExpectNear(kept.LocalPosition(), Vec3(4, 5, 6), "position follows the holder");
    ExpectNear(kept.LocalEulerAngles(), Vec3(0, 45, 0), "rotation follows the holder");
    ExpectNear(kept.LocalScale(), Vec3(0.5f), "useHolder keeps the holder's scale");
    t.UpdateObjHolder(build, false);
    ExpectNear(t.objHolder->GetTransform().LocalScale(), Vec3(1), "otherwise the template's");
    ExpectNear(t.objHolder->GetTransform().LocalPosition(), Vec3(4, 5, 6),
               "position still follows");
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The game manager's level start restores saved progress into the facilities, so every
// facility's first-frame step (which forces its initial status) must run before it, wherever
// the objects sit in the hierarchy.
TEST(FacilityStartOrderTest, EveryFacilityStartsBeforeTheGameManager) {
    const engine::TypeInfo* manager = engine::TypeRegistry::Find("IdleEngine");
    ASSERT_NE(manager, nullptr);
    int facilities = 0;
    for (const auto& [name, info] : engine::TypeRegistry::All()) {
        if (!info.create) continue;
        const std::unique_ptr<engine::Component> probe = info.create();
        if (!dynamic_cast<Facility*>(probe.get())) continue;
        ++facilities;
        EXPECT_LT(info.executionOrder, manager->executionOrder) << name;
    }
    EXPECT_GE(facilities, 10) << "every facility kind is registered";
}

}  // namespace
}  // namespace game::test
