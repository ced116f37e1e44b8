// The physics sync looks closely only at what moved, pairs that did not move keep their
// contacts without a narrow phase, still kinematic bodies sleep, and a controller repeating a
// move reuses its result: each case here is a change that must still be seen.
#include <cmath>
#include <functional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestContext.h"

namespace engine::test {
namespace {

class PhysicsSyncTest : public PhysicsTest {
  protected:
    bool RayHits(const Vec3& from, const char* name) {
        Physics::RaycastHit hit;
        return Physics::Raycast(S(), from, Vec3(0, -1, 0), hit, 50) &&
               hit.collider->GetObject().name == name;
    }
};

TEST_F(PhysicsSyncTest, StaticCollidersFollowTheirParentsAndTheirData) {
    SceneObject* holder = Object("Holder", Vec3(0));
    BoxCollider* pad = Box("Pad", Vec3(0), Vec3(1, 1, 1), false, holder);
    Start();
    Steps(2);
    EXPECT_TRUE(RayHits(Vec3(0, 10, 0), "Pad"));
    // The parent moves: the child's world placement changed although its own values did not.
    holder->GetTransform().SetPosition(Vec3(10, 0, 0));
    Steps(1);
    EXPECT_FALSE(RayHits(Vec3(0, 10, 0), "Pad"));
    EXPECT_TRUE(RayHits(Vec3(10, 10, 0), "Pad"));
    // Its data changes in place: a wider box reaches further.
    EXPECT_FALSE(RayHits(Vec3(12, 10, 0), "Pad"));
    pad->size = Vec3(6, 1, 1);
    Steps(1);
    EXPECT_TRUE(RayHits(Vec3(12, 10, 0), "Pad"));
    // The parent's scale.
    holder->GetTransform().SetLocalScale(Vec3(0.1f));
    Steps(1);
    EXPECT_FALSE(RayHits(Vec3(12, 10, 0), "Pad"));
}

// A step visits only what changed, so every kind of change must reach a world that has been
// still (and asleep) for a long while: a crate kept by its holder and an area that hears it.
TEST_F(PhysicsSyncTest, EveryKindOfChangeReachesAStillWorld) {
    struct Parts {
        SceneObject* holder;
        BoxCollider* crate;
        Rigidbody* body;  // kinematic, on the crate
        BoxCollider* area;
    };
    struct Case {
        const char* name;
        bool inside;    // the crate starts in the area
        bool withBody;  // the crate has its kinematic body
        std::function<void(Parts&, Scene&)> change;
        const char* heard;  // the event the area must hear, once, within 40 steps
    };
    const std::vector<Case> cases = {
        // (A static area that grows or moves over the crate asleep is not heard: Bullet skips
        // pairs of two sleepers. What moves or changes is the crate.)
        {"the crate grows", false, true, [](Parts& p, Scene&) { p.crate->size = Vec3(14); },
         "TriggerEnter:Crate"},
        {"the crate's holder moves", false, true,
         [](Parts& p, Scene&) { p.holder->GetTransform().SetPosition(Vec3(-6, 0, 0)); },
         "TriggerEnter:Crate"},
        {"the crate is asked to move", false, true,
         [](Parts& p, Scene&) { p.body->MovePosition(Vec3(0)); }, "TriggerEnter:Crate"},
        {"the area stops being a trigger", true, true,
         [](Parts& p, Scene&) { p.area->isTrigger = false; }, "TriggerExit:Crate"},
        {"the crate's centre moves out", true, true,
         [](Parts& p, Scene&) { p.crate->center = Vec3(20, 0, 0); }, "TriggerExit:Crate"},
        {"a body comes to the crate's holder", true, false,
         [](Parts& p, Scene&) { p.holder->AddComponent<Rigidbody>()->isKinematic = true; },
         "TriggerEnter:Crate"},
        {"the crate's body turns dynamic and falls away", true, true,
         [](Parts& p, Scene&) {
             p.body->useGravity = true;
             p.body->isKinematic = false;
         },
         "TriggerExit:Crate"},
        {"the crate is destroyed", true, true,
         [](Parts& p, Scene& s) { s.Destroy(&p.crate->GetObject()); }, "TriggerExit:Crate"},
        {"the crate's holder moves and is destroyed at once", true, true,
         [](Parts& p, Scene& s) {
             p.holder->GetTransform().SetPosition(Vec3(1, 0, 0));
             s.Destroy(p.holder);
         },
         "TriggerExit:Crate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh scene for each case
        Parts p{};
        p.holder = Object("Holder", Vec3(0));
        p.crate = Box("Crate", Vec3(c.inside ? 0.0f : 6.0f, 0, 0), Vec3(0.5f), false, p.holder);
        p.body = c.withBody ? Body(*p.crate, true, false) : nullptr;
        p.area = Box("Area", Vec3(0), Vec3(2), true);
        ContactRecorder* heard = Listen(*p.area);
        Start();
        Steps(30);
        if (c.inside && c.withBody) {
            EXPECT_GE(heard->Count("TriggerStay:Crate"), 20);
        } else {
            EXPECT_EQ(heard->Count("TriggerEnter:Crate"), 0);
        }
        heard->Clear();
        c.change(p, S());
        Steps(40);
        EXPECT_EQ(heard->Count(c.heard), 1);
    }
}

TEST_F(PhysicsSyncTest, AColliderWhoseBodyIsDestroyedStandsOnItsOwn) {
    Floor();
    BoxCollider* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Rigidbody* body = Body(*crate, true, false);
    auto* area = Box("Area", Vec3(0, 3, 0), Vec3(3, 3, 3), true);
    ContactRecorder* heard = Listen(*area);
    Start();
    Steps(3);
    EXPECT_GE(heard->Count("TriggerStay:Crate"), 1) << "a kinematic body in a trigger";
    S().Destroy(body);
    Steps(3);
    heard->Clear();
    Steps(2);
    // A static collider does not meet a static trigger; it is still in the world, alone.
    EXPECT_TRUE(heard->events.empty());
    EXPECT_TRUE(crate->InWorld());
    EXPECT_EQ(crate->AttachedRigidbody(), nullptr);
}

TEST_F(PhysicsSyncTest, ASleepingKinematicBodyWakesWhenMoved) {
    BoxCollider* crate = Box("Crate", Vec3(10, 0, 0), Vec3(1, 1, 1));
    Body(*crate, true, false);
    auto* area = Box("Area", Vec3(0, 0, 0), Vec3(2, 2, 2), true);
    ContactRecorder* heard = Listen(*area);
    Start();
    Steps(20);  // long still: asleep
    crate->GetTransform().SetPosition(Vec3(0, 0, 0));
    Steps(1);
    EXPECT_EQ(heard->events, (std::vector<std::string>{"TriggerEnter:Crate"}));
    Steps(5);  // still again, inside: the contact stays every step, asleep or not
    EXPECT_EQ(heard->Count("TriggerStay:Crate"), 5);
    crate->GetTransform().SetPosition(Vec3(10, 0, 0));
    Steps(1);
    EXPECT_EQ(heard->events.back(), "TriggerExit:Crate");
}

// Bullet's broad phase drops pairs whose bounds parted only now and then; a contact point of a
// pair that jumped apart must not outlive the jump, whatever else the world holds.
TEST_F(PhysicsSyncTest, APartnerThatJumpsAwayLeavesAtOnce) {
    auto* area = Box("Area", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
    ContactRecorder* heard = Listen(*area);
    // Capsules: a refresh keeps their deep points. A still crate asleep in the area too.
    std::vector<Collider*> visitors;
    for (int i = 0; i < 4; ++i) {
        // (string + string: GCC 12 warns of a false overlap in "V" + std::to_string(i) at -O3)
        auto* c = Object(std::string("V") + std::to_string(i), Vec3(0.3f * i, 0, 0))
                      ->AddComponent<CapsuleCollider>();
        visitors.push_back(c);
        Body(*c, true, false);
    }
    Body(*Box("Crate", Vec3(-1, 0, 0), Vec3(0.5f)), true, false);
    Start();
    Steps(5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        heard->Clear();
        visitors[i]->GetTransform().SetPosition(Vec3(50, 0, 0));
        Steps(1);
        EXPECT_EQ(heard->Count("TriggerExit:V" + std::to_string(i)), 1);
        EXPECT_EQ(heard->Count("TriggerStay:V" + std::to_string(i)), 0);
    }
}

// OverlapSphere answers height fields it surely cuts without Bullet; what it answers must be
// what Bullet's own test finds, above, below and at the rim of a bumpy terrain.
TEST_F(PhysicsSyncTest, OverlapSphereOverATerrainAgreesWithBullet) {
    auto* terrain = Object("Ground", Vec3(-10, 0, -10))->AddComponent<TerrainCollider>();
    terrain->size = Vec3(20, 4, 20);
    terrain->resolution = 11;
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 11; ++i)
            terrain->heights.push_back(0.5f + 0.5f * std::sin(0.9f * i) * std::cos(0.7f * j));
    Start();
    Steps(1);
    btCollisionWorld& bullet = World().BulletWorld();
    std::vector<Collider*> found;
    int checked = 0, cut = 0;
    for (float x = -12; x <= 12; x += 1.37f)
        for (float z = -12; z <= 12; z += 1.61f)
            for (float y : {-1.0f, 0.3f, 1.0f, 2.0f, 3.0f, 4.5f})
                for (float r : {0.3f, 1.0f}) {
                    Physics::OverlapSphere(S(), Vec3(x, y, z), r, found);
                    const bool ours = !found.empty();
                    btSphereShape sphere(r);
                    btCollisionObject probe;
                    probe.setCollisionShape(&sphere);
                    probe.setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)));
                    struct Touch : btCollisionWorld::ContactResultCallback {
                        bool touched = false;
                        btScalar addSingleResult(btManifoldPoint& cp,
                                                 const btCollisionObjectWrapper*, int, int,
                                                 const btCollisionObjectWrapper*, int,
                                                 int) override {
                            if (cp.getDistance() <= 0) touched = true;
                            return 0;
                        }
                    } touch;
                    bullet.contactTest(&probe, touch);
                    EXPECT_EQ(ours, touch.touched) << x << " " << y << " " << z << " r " << r;
                    ++checked;
                    cut += ours;
                }
    EXPECT_GT(cut, checked / 10) << "the cases include many cuts";
    EXPECT_LT(cut, checked) << "and many misses";
}

TEST_F(PhysicsSyncTest, OverlapSphereFindsTheCollidersOfBodies) {
    BoxCollider* single = Box("Single", Vec3(0, 0, 0), Vec3(1));
    Body(*single, true, false);
    SceneObject* pair = Object("Pair", Vec3(5, 0, 0));
    Box("Near", Vec3(5, 0, 0), Vec3(1), false, pair);
    Box("Far", Vec3(8, 0, 0), Vec3(1), false, pair);
    pair->AddComponent<Rigidbody>()->isKinematic = true;
    Start();
    Steps(1);
    std::vector<Collider*> found;
    Physics::OverlapSphere(S(), Vec3(0, 0.8f, 0), 0.5f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], single);
    Physics::OverlapSphere(S(), Vec3(5, 0.8f, 0), 0.5f, found);
    ASSERT_EQ(found.size(), 1u) << "one child of a compound, not the other";
    EXPECT_EQ(found[0]->GetObject().name, "Near");
}

TEST_F(PhysicsSyncTest, AControllerStandingStillFallsWhenTheGroundGoes) {
    BoxCollider* ground = Floor();
    CharacterController* cc = Controller(Vec3(0, 0.05f, 0));
    Start();
    for (int i = 0; i < 10; ++i) {
        cc->Move(Vec3(0, -0.1f, 0));
        Steps(1);
    }
    EXPECT_TRUE(cc->isGrounded);
    const float standing = cc->GetTransform().Position().y;
    cc->Move(Vec3(0, -0.1f, 0));  // the very same move again: the kept result
    EXPECT_TRUE(cc->isGrounded);
    EXPECT_FLOAT_EQ(cc->GetTransform().Position().y, standing);
    ground->GetTransform().SetPosition(Vec3(0, -10, 0));
    Steps(1);
    cc->Move(Vec3(0, -0.1f, 0));
    EXPECT_FALSE(cc->isGrounded) << "the ground moved away: the move is swept again";
    EXPECT_LT(cc->GetTransform().Position().y, standing - 0.05f);
}

}  // namespace
}  // namespace engine::test
