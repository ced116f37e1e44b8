// Rigid bodies on a real Bullet world: falling, landing, kinematic bodies, forces, frozen
// axes, colliders following their objects, and the overlap query.
#include <gmock/gmock.h>

#include "PhysicsTestContext.h"
#include "engine/physics/Physics.h"
#include "engine/terrain/Terrain.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

TEST_F(PhysicsTest, FallingBodyLandsOnBox) {
    Floor();
    auto* ball = Ball("Ball", Vec3(0, 3, 0), 0.5f);
    auto* rb = Body(*ball);
    Start();
    // 25 steps of free fall drop the ball by 0.5 * 9.81 * 0.25 = 1.23, to about 1.77, so the upper
    // bound of 1.97 leaves 0.2 to spare. It cannot have landed yet, since it comes to rest with
    // its centre one radius, 0.5, above the floor.
    Run(0.5f);
    const float midAir = ball->GetTransform().Position().y;
    EXPECT_LT(midAir, 3.0f - 0.5f * 9.81f * 0.25f + 0.2f);  // free fall: about 1.8 m after 0.5 s
    EXPECT_GT(midAir, 1.0f);
    EXPECT_LT(rb->velocity.y, -3.5f);
    Run(2.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity.y, 0.0f, 0.2f);
}

TEST_F(PhysicsTest, FallingBodyLandsOnTerrain) {
    // A 10 x 10 slab of terrain 2 high at its far corner, flat 1 high in the middle.
    auto* ground = Object("Ground", Vec3(-5, 0, -5));
    // Heights are fractions of size.y: 0.5 * 2 puts the surface at 1. The three samples per side
    // lie 5 apart, so with the object at (-5, 0, -5) the middle one is at the world origin, under
    // the crate. The data is set on the Terrain only; the collider added beside it is given none.
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->size = Vec3(10, 2, 10);
    terrain->resolution = 3;
    terrain->heights = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
    ground->AddComponent<TerrainCollider>();
    auto* box = Box("Crate", Vec3(0, 4, 0), Vec3(1));
    Body(*box);
    Start();
    Run(2.5f);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.5f, 0.06f);  // surface 1 + half the crate
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Floor();
    auto* pusher = Box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1));
    auto* krb = Body(*pusher, true);
    auto* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    Body(*crate);
    Start();
    // The target advances 0.05 per step from -3, so it ends at -3 + 100 * 0.05 = 2. The two boxes
    // meet when the pusher's centre reaches -1, after 40 steps. At the end its front face is at
    // 2.5, which the crate's centre must have passed.
    for (int i = 0; i < 100; ++i) {
        krb->MovePosition(Vec3(-3 + 0.05f * static_cast<float>(i + 1), 0.5f, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 2.0f, 1e-4f);  // kinematic: exactly where told
    EXPECT_GT(crate->GetTransform().Position().x, 2.5f);            // pushed ahead of it
}

TEST_F(PhysicsTest, ContinuousForceGravityAndFrozenAxes) {
    auto* a = Ball("A", Vec3(0, 10, 0), 0.5f);
    auto* ra = Body(*a, false, false);
    auto* b = Ball("B", Vec3(10, 10, 0), 0.5f);
    auto* rb = Body(*b);
    rb->constraints =
        Rigidbody::Constraints::FreezePositionY | Rigidbody::Constraints::FreezeRotation;
    rb->mass = 2;
    Start();
    for (int i = 0; i < 50; ++i) {
        // A force lasts one step, so it has to be added again before each of the 50 steps to act
        // for the full second.
        ra->AddForce(Vec3(2, 0, 0));  // 2 N on 1 kg for 1 s: v = 2, x = 1
        rb->AddForce(Vec3(0, 0, 4));  // 4 N on 2 kg, y frozen
        Steps(1);
    }
    EXPECT_NEAR(ra->velocity.x, 2.0f, 1e-3f);
    // The expected value is 1.02 and not the exact 1 because each step first updates the velocity,
    // then moves by it: 0.02 * 0.04 * (1 + 2 + ... + 50) = 0.0008 * 1275 = 1.02.
    EXPECT_NEAR(a->GetTransform().Position().x, 1.02f, 0.03f);
    EXPECT_NEAR(a->GetTransform().Position().y, 10.0f, 1e-4f);  // no gravity
    EXPECT_NEAR(rb->velocity.z, 2.0f, 1e-3f);
    EXPECT_NEAR(b->GetTransform().Position().y, 10.0f, 1e-4f);  // gravity on, y frozen
    // Impulse and velocity change act at once; Force lasts a single step.
    ra->AddForce(Vec3(0, 3, 0), Rigidbody::ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(ra->velocity.y, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, ScriptMovedDynamicBodyTeleportsAndVelocityWritesThrough) {
    auto* a = Ball("A", Vec3(0, 0, 0), 0.5f);
    auto* ra = Body(*a, false, false);
    Start();
    Steps(2);
    // Both writes happen between steps, and the next step has to take them over. One second at 1
    // m/s then leads from x = 5 to 6; had the simulation kept its own position, x would end near
    // 1.
    a->GetTransform().SetPosition(Vec3(5, 5, 5));
    ra->velocity = Vec3(1, 0, 0);
    Steps(50);
    EXPECT_NEAR(a->GetTransform().Position().x, 6.0f, 0.03f);
    EXPECT_NEAR(a->GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, CollidersFollowParentMovesScaleAndActivation) {
    auto* parent = Object("Parent", Vec3(0));
    auto* child = Box("Child", Vec3(0), Vec3(1), false, parent);
    Start();
    Steps(1);
    auto overlaps = [&](const Vec3& p) { return !Physics::OverlapSphere(S(), p, 0.1f).empty(); };
    EXPECT_TRUE(overlaps(Vec3(0)));
    parent->GetTransform().SetPosition(Vec3(10, 0, 0));
    Steps(1);
    EXPECT_FALSE(overlaps(Vec3(0)));
    EXPECT_TRUE(overlaps(Vec3(10, 0, 0)));
    // At scale 1 the box spans x = 9.5..10.5, while the probe of radius 0.1 reaches down only to
    // 11.1.
    EXPECT_FALSE(overlaps(Vec3(11.2f, 0, 0)));
    parent->GetTransform().SetLocalScale(Vec3(3));  // the box now reaches x = 8.5..11.5
    Steps(1);
    EXPECT_TRUE(overlaps(Vec3(11.2f, 0, 0)));
    parent->SetActive(false);
    EXPECT_FALSE(overlaps(Vec3(10, 0, 0)));  // hidden: out at once
    parent->SetActive(true);
    EXPECT_TRUE(overlaps(Vec3(10, 0, 0)));  // shown: back before the next step
    // Here the component alone is switched off while its object stays active; this too must show
    // without a step in between.
    child->SetEnabled(false);
    EXPECT_FALSE(overlaps(Vec3(10, 0, 0)));
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersAndTriggersByLayer) {
    auto* solid = Box("Solid", Vec3(0), Vec3(1));
    auto* trigger = Box("Trigger", Vec3(1.2f, 0, 0), Vec3(1), true);
    trigger->GetObject().layer = 3;
    auto* body = Ball("Body", Vec3(-1.2f, 0, 0), 0.5f);
    Body(*body, false, false);
    Box("Far", Vec3(20, 0, 0), Vec3(1));
    Start();
    Steps(1);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->GetObject().name);
        return out;
    };
    // The trigger and the ball both begin 0.7 from the centre, inside the radius of 1. ElementsAre
    // also fixes the order of the results, which here is the order in which the objects were
    // created.
    EXPECT_THAT(names(Physics::OverlapSphere(S(), Vec3(0), 1.0f)),
                ElementsAre("Solid", "Trigger", "Body"));
    EXPECT_THAT(names(Physics::OverlapSphere(S(), Vec3(0), 1.0f, 1 << 3)), ElementsAre("Trigger"));
    EXPECT_THAT(names(Physics::OverlapSphere(S(), Vec3(0), 1.0f, ~(1 << 3))),
                ElementsAre("Solid", "Body"));
    EXPECT_TRUE(Physics::OverlapSphere(S(), Vec3(0, 5, 0), 1.0f).empty());
    // A negative radius is refused with one log line.
    Log::Clear();
    EXPECT_TRUE(Physics::OverlapSphere(S(), Vec3(0), -1.0f).empty());
    EXPECT_EQ(Log::Lines().size(), 1u);
    (void)solid;
}

TEST_F(PhysicsTest, BadShapeDataIsLoggedOnceAndLeftOut) {
    auto* s = Ball("Bad", Vec3(0), 1.0f);
    Start();
    Steps(1);
    // The bad value is seen by three steps but may leave only one log line. Meanwhile the collider
    // is out of the queries, and a valid radius brings it back within one step.
    s->radius = -1;
    Log::Clear();
    Steps(3);
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(S(), Vec3(0), 0.5f).empty());
    s->radius = 1;
    Steps(1);
    EXPECT_EQ(Physics::OverlapSphere(S(), Vec3(0), 0.5f).size(), 1u);
}

TEST_F(PhysicsTest, BodyCarriesChildCollidersAsOneAndReportsToBothObjects) {
    Floor();
    auto* cart = Object("Cart", Vec3(0, 2, 0));
    auto* rb = cart->AddComponent<Rigidbody>();
    auto* recCart = cart->AddComponent<ContactRecorder>();
    // Object sets the world position after parenting, so (1, 1.5, 0) under a cart at y = 2 is a
    // local offset of (1, -0.5, 0). With a half size of 0.25 the wheel rests at y = 0.25 and the
    // cart at 0.75.
    auto* wheel =
        Box("Wheel", Vec3(1, 1.5f, 0), Vec3(0.5f), false, cart);  // hangs 0.5 below, to the side
    auto* recWheel = Listen(*wheel);
    // The only support is 1 unit to the side of the cart, so a body free to rotate could tip, and
    // the offsets checked below would no longer hold.
    rb->constraints = Rigidbody::Constraints::FreezeRotation;
    Start();
    Run(2.0f);
    // The wheel's bottom rests on the floor; the cart object (no collider of its own) above it.
    EXPECT_NEAR(wheel->GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(cart->GetTransform().Position().y, 0.75f, 0.05f);
    EXPECT_NEAR(wheel->GetTransform().Position().x - cart->GetTransform().Position().x, 1.0f,
                1e-4f);
    ASSERT_FALSE(recWheel->events.empty());
    EXPECT_EQ(recWheel->events.front(), "CollisionEnter:Floor");
    ASSERT_FALSE(recCart->events.empty());
    EXPECT_EQ(recCart->events.front(), "CollisionEnter:Floor");
}

TEST_F(PhysicsTest, DestroyedBodyLeavesItsCollidersStaticWhereTheyAre) {
    auto* ball = Ball("Ball", Vec3(0, 5, 0), 0.5f);
    auto* rb = Body(*ball);
    Start();
    Run(0.2f);
    const float y = ball->GetTransform().Position().y;
    S().Destroy(rb);
    Run(0.5f);
    // The comparison is exact on purpose: once the body is gone no step may write to the
    // transform. A ball still falling would drop about 2.2 further in this half second.
    EXPECT_EQ(ball->GetTransform().Position().y, y);
    EXPECT_EQ(Physics::OverlapSphere(S(), Vec3(0, y, 0), 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, ScalingABodyRebuildsItsShape) {
    Floor();
    auto* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    Body(*crate);
    Start();
    Run(0.5f);
    // Doubling the scale about the centre puts the crate's bottom at -0.5, inside the floor.
    // Contacts have to push it up until the centre is at 1; with the old shape it would stay at
    // 0.5.
    crate->GetTransform().SetLocalScale(Vec3(2));
    Run(1.5f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f);  // half of the 2-unit box
}

TEST_F(PhysicsTest, RaycastHitsTheNearestColliderOnTheMask) {
    Box("Near", Vec3(0, 0, 5), Vec3(1), true);
    auto* far = Box("Far", Vec3(0, 0, 10), Vec3(1));
    far->GetObject().layer = 4;
    Start();
    Steps(1);
    Physics::RaycastHit hit;
    // Near spans z = 4.5..5.5, hence the distance of 4.5 and a normal facing back along the ray.
    // It is a trigger, and the default arguments let triggers be hit; the next call passes false
    // to skip them and reaches Far behind it.
    ASSERT_TRUE(Physics::Raycast(S(), Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->GetObject().name, "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(
        Physics::Raycast(S(), Vec3(0), Vec3(0, 0, 1), hit, 100, Physics::kAllLayers, false));
    EXPECT_EQ(hit.collider->GetObject().name, "Far");
    EXPECT_FALSE(Physics::Raycast(S(), Vec3(0), Vec3(0, 0, 1), hit, 100, 0));
    // Far is on layer 4 but begins at z = 9.5, past the length of 8. Near is within reach but not
    // on the mask. The call before it has a mask of 0, which matches no layer.
    EXPECT_FALSE(Physics::Raycast(S(), Vec3(0), Vec3(0, 0, 1), hit, 8, 1 << 4));
}

}  // namespace
}  // namespace engine::test
