// Contact events on a real Bullet world: which pairs report, enter / stay / exit order, and
// contacts ended by disabling, hiding or destroying a collider.
#include <gmock/gmock.h>

#include "PhysicsTestContext.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Mover {
    StaticSolid,
    StaticTrigger,
    KinematicSolid,
    KinematicTrigger,
    DynamicSolid,
    Controller
};

struct PairCase {
    const char* name;
    bool aTrigger;  // A is a static box at the origin, trigger or not
    Mover b;        // B is placed overlapping A
    bool reports;
};

class ContactRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ContactRules, PairReportsOnlyWhenTheRulesSaySo) {
    const PairCase& pc = GetParam();
    auto* a = Box("A", Vec3(0), Vec3(2), pc.aTrigger);
    auto* recA = Listen(*a);
    Collider* b = nullptr;
    switch (pc.b) {
        case Mover::StaticSolid:
            b = Box("B", Vec3(0.5f, 0, 0), Vec3(1));
            break;
        case Mover::StaticTrigger:
            b = Box("B", Vec3(0.5f, 0, 0), Vec3(1), true);
            break;
        case Mover::KinematicSolid:
            b = Box("B", Vec3(0.5f, 0, 0), Vec3(1));
            Body(*b, true);
            break;
        case Mover::KinematicTrigger:
            b = Box("B", Vec3(0.5f, 0, 0), Vec3(1), true);
            Body(*b, true);
            break;
        case Mover::DynamicSolid:
            b = Box("B", Vec3(0.5f, 1.4f, 0), Vec3(1));
            Body(*b);
            break;
        case Mover::Controller: {
            auto* cc = Controller(Vec3(0.5f, -0.5f, 0));
            cc->GetObject().name = "B";
            b = cc;
            break;
        }
    }
    auto* recB = Listen(*b);
    Start();
    Steps(3);
    const bool trigger =
        pc.aTrigger || pc.b == Mover::StaticTrigger || pc.b == Mover::KinematicTrigger;
    const std::string kind = trigger ? "Trigger" : "Collision";
    if (!pc.reports) {
        EXPECT_THAT(recA->events, IsEmpty());
        EXPECT_THAT(recB->events, IsEmpty());
        return;
    }
    EXPECT_THAT(recA->events, ElementsAre(kind + "Enter:B", kind + "Stay:B", kind + "Stay:B"));
    EXPECT_THAT(recB->events, ElementsAre(kind + "Enter:A", kind + "Stay:A", kind + "Stay:A"));
    // Apart: one Exit on each side, then silence.
    recA->Clear();
    recB->Clear();
    b->GetObject().GetTransform().SetPosition(Vec3(10, 10, 10));
    if (auto* rb = b->GetComponent<Rigidbody>(); rb && !rb->isKinematic) rb->useGravity = false;
    Steps(3);
    EXPECT_THAT(recA->events, ElementsAre(kind + "Exit:B"));
    EXPECT_THAT(recB->events, ElementsAre(kind + "Exit:A"));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactRules,
    ::testing::Values(PairCase{"TriggerDynamic", true, Mover::DynamicSolid, true},
                      PairCase{"TriggerKinematic", true, Mover::KinematicSolid, true},
                      PairCase{"TriggerController", true, Mover::Controller, true},
                      PairCase{"TriggerKinematicTrigger", true, Mover::KinematicTrigger, true},
                      PairCase{"TriggerStaticSolid", true, Mover::StaticSolid, false},
                      PairCase{"TriggerStaticTrigger", true, Mover::StaticTrigger, false},
                      PairCase{"SolidKinematicTrigger", false, Mover::KinematicTrigger, true},
                      PairCase{"SolidDynamic", false, Mover::DynamicSolid, true},
                      PairCase{"SolidKinematic", false, Mover::KinematicSolid, false},
                      PairCase{"SolidController", false, Mover::Controller, false},
                      PairCase{"SolidStatic", false, Mover::StaticSolid, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SolidContactCarriesTheOtherSideAndNormals) {
    auto* floor = Floor();
    auto* recFloor = Listen(*floor);
    auto* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    Body(*crate);
    auto* recCrate = Listen(*crate);
    Start();
    Steps(2);
    ASSERT_THAT(recCrate->events, ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor"));
    ASSERT_FALSE(recCrate->collisionNormals.empty());
    EXPECT_GT(recCrate->collisionNormals[0].y, 0.99f);  // from the floor toward the crate
    ASSERT_FALSE(recFloor->collisionNormals.empty());
    EXPECT_LT(recFloor->collisionNormals[0].y, -0.99f);
}

TEST_F(PhysicsTest, DisablingHidingOrDestroyingAColliderEndsItsContactsAtOnce) {
    auto* area = Box("Area", Vec3(0), Vec3(4), true);
    auto* recArea = Listen(*area);
    auto* a = Box("A", Vec3(-1, 0, 0), Vec3(1));
    Body(*a, true);
    auto* recA = Listen(*a);
    auto* b = Box("B", Vec3(0, 0, 0), Vec3(1));
    Body(*b, true);
    auto* c = Box("C", Vec3(1, 0, 0), Vec3(1));
    Body(*c, true);
    Start();
    Steps(1);
    EXPECT_THAT(recArea->events, ElementsAre("TriggerEnter:A", "TriggerEnter:B", "TriggerEnter:C"));
    recArea->Clear();
    recA->Clear();

    a->SetEnabled(false);  // the other side hears Exit right away; A's own listener nothing
    EXPECT_THAT(recArea->events, ElementsAre("TriggerExit:A"));
    EXPECT_THAT(recA->events, IsEmpty());
    b->GetObject().SetActive(false);
    EXPECT_THAT(recArea->events, ElementsAre("TriggerExit:A", "TriggerExit:B"));
    S().Destroy(&c->GetObject());  // gone for physics at the next step, deleted at frame end
    Steps(1);
    EXPECT_THAT(recArea->events, ElementsAre("TriggerExit:A", "TriggerExit:B", "TriggerExit:C"));
    EXPECT_EQ(World().ContactCount(), 0u);
    recArea->Clear();
    Steps(2);
    EXPECT_THAT(recArea->events, IsEmpty());

    a->SetEnabled(true);  // back in: a new contact begins
    Steps(1);
    EXPECT_THAT(recArea->events, ElementsAre("TriggerEnter:A"));
}

/// Destroys the other party's object from inside the event.
class Destroyer : public Component, public ContactListener {
  public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        GetScene().Destroy(&other.GetObject());
    }
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST_F(PhysicsTest, ObjectDestroyedMidContactGetsNoMoreEventsAndOthersHearExit) {
    auto* area = Box("Area", Vec3(0), Vec3(4), true);
    auto* d = area->GetObject().AddComponent<Destroyer>();
    auto* coin = Box("Coin", Vec3(0), Vec3(1));
    Body(*coin, true);
    auto* recCoin = Listen(*coin);
    Start();
    World().FixedStep(Time::kFixedDeltaTime);  // a physics step alone: the coin is not deleted yet
    EXPECT_EQ(d->enters, 1);
    // The area's listener ran first and destroyed the coin: the coin's own listener is
    // already on its way out and hears nothing.
    EXPECT_THAT(recCoin->events, IsEmpty());
    World().FixedStep(Time::kFixedDeltaTime);
    EXPECT_THAT(recCoin->events, IsEmpty());
    EXPECT_EQ(d->exits, 1);  // the area heard the end at the next step, before the deletion
    Steps(3);
    EXPECT_EQ(d->exits, 1);
    EXPECT_EQ(d->enters, 1);
    EXPECT_EQ(S().Find("Coin"), nullptr);
}

/// Counts its stay events in a counter that outlives it.
class StayCounter : public Component, public ContactListener {
  public:
    int* count = nullptr;
    void OnTriggerStay(Collider&) override { ++*count; }
};

TEST_F(PhysicsTest, DestroyedListenerHearsNothingEvenInALaterStepOfTheSameFrame) {
    auto* area = Box("Area", Vec3(0), Vec3(4), true);
    int stays = 0, keptStays = 0;
    auto* doomed = area->GetObject().AddComponent<StayCounter>();
    doomed->count = &stays;
    area->GetObject().AddComponent<StayCounter>()->count = &keptStays;
    auto* coin = Box("Coin", Vec3(0), Vec3(1));
    Body(*coin, true);
    Start();
    Steps(2);
    EXPECT_EQ(stays, 1);
    S().Destroy(doomed);
    engine.Frame(0.06f);  // three physics steps before the frame's destruction
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(keptStays, 4);
    EXPECT_EQ(area->GetObject().GetComponents<StayCounter>().size(), 1u);
}

TEST_F(PhysicsTest, ChangingTheTriggerFlagEndsOneKindOfContactAndBeginsTheOther) {
    auto* area = Box("Area", Vec3(0), Vec3(2), true);
    auto* rec = Listen(*area);
    auto* crate = Box("Crate", Vec3(0, 0, 0), Vec3(1));
    Body(*crate, false, false);
    Start();
    Steps(1);
    EXPECT_THAT(rec->events, ElementsAre("TriggerEnter:Crate"));
    rec->Clear();
    crate->isTrigger = true;  // trigger against trigger, the crate still has its body
    Steps(1);
    EXPECT_THAT(rec->events, ElementsAre("TriggerStay:Crate"));  // still a trigger contact
    rec->Clear();
    area->isTrigger = false;  // solid area vs trigger crate with a body: trigger events go on
    crate->GetComponent<Rigidbody>()->isKinematic = true;
    Steps(1);
    EXPECT_THAT(rec->events, ElementsAre("TriggerStay:Crate"));
}

TEST_F(PhysicsTest, ChildTriggerOfABodyReportsToTheBodyObjectToo) {
    Box("Zone", Vec3(0), Vec3(2), true);
    auto* player = Object("Player", Vec3(0));
    auto* body = player->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* recPlayer = player->AddComponent<ContactRecorder>();
    auto* sensor = Box("Sensor", Vec3(0), Vec3(1), true, player);
    auto* recSensor = Listen(*sensor);
    Start();
    Steps(1);
    EXPECT_THAT(recSensor->events, ElementsAre("TriggerEnter:Zone"));
    EXPECT_THAT(recPlayer->events, ElementsAre("TriggerEnter:Zone"));
}

TEST_F(PhysicsTest, ControllerCarriesChildTriggerAreasIntoOtherTriggers) {
    Box("Facility", Vec3(0, 1, 3), Vec3(2), true);
    auto* cc = Controller(Vec3(0, 0, -5));
    auto* dig = Box("DigArea", Vec3(0, 1, -4), Vec3(1), true, &cc->GetObject());
    auto* rec = Listen(*dig);
    Start();
    Steps(2);
    EXPECT_THAT(rec->events, IsEmpty());
    cc->GetTransform().SetPosition(Vec3(0, 0, 2));  // the area (1 ahead) now overlaps the facility
    Steps(2);
    EXPECT_THAT(rec->events, ElementsAre("TriggerEnter:Facility", "TriggerStay:Facility"));
    cc->Move(Vec3(0, 0, -5));
    Steps(1);
    EXPECT_THAT(rec->events, ElementsAre("TriggerEnter:Facility", "TriggerStay:Facility",
                                         "TriggerExit:Facility"));
}

TEST_F(PhysicsTest, NothingIsSentWhileTheSceneUnloads) {
    auto* area = Box("Area", Vec3(0), Vec3(4), true);
    auto* coin = Box("Coin", Vec3(0), Vec3(1));
    Body(*coin, true);
    static int exits = 0;
    struct Counter : Component, ContactListener {
        void OnTriggerExit(Collider&) override { ++exits; }
    };
    area->GetObject().AddComponent<Counter>();
    Start();
    Steps(2);
    exits = 0;
    engine.SetScene(std::make_unique<Scene>("Next"));
    EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace engine::test
