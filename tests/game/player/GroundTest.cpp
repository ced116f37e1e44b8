// The player and its carts on real ground (a Bullet world with two terrains and a wall):
// gravity while airborne, the ground material from floor contacts, footprints and cart trails
// on snow only, and the navigation-agent mode's step ahead.
#include <gmock/gmock.h>

#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;

class GroundTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Load("Ground");
    }
    bool Footprints() { return Player().footPrints->IsEnabled(); }
    std::string Material() {
        const engine::Material* m = Player().GroundMaterial();
        return m ? m->name : "";
    }
};

TEST_F(GroundTest, FallingSpeedGrowsBy9Point8PerSecondUntilTheGroundIsReached) {
    PlayerCTRL& p = Player();
    EXPECT_FLOAT_EQ(p.AppliedGravity(), -9.8f) << "reset on every grounded frame";
    p.GetTransform().SetPosition(Vec3(-10, 12, 0));  // lifted well off the ground
    Frames(1);                                       // the last move was still grounded
    double airborne = 0;
    for (int n = 0; n < 20; ++n) {
        const float y = p.GetTransform().Position().y;
        Frames(1);
        airborne += kStep;
        EXPECT_NEAR(p.AppliedGravity(), -9.8 - 9.8 * airborne, 1e-3);
        EXPECT_NEAR(p.GetTransform().Position().y - y, p.AppliedGravity() * kStep, 1e-3f)
            << "falls by it";
        EXPECT_FALSE(Footprints()) << "no footprints in the air";
    }
    Run(2);
    EXPECT_TRUE(p.GetComponent<engine::CharacterController>()->isGrounded);
    EXPECT_FLOAT_EQ(p.AppliedGravity(), -9.8f) << "landed";
    EXPECT_NEAR(p.GetTransform().Position().y, 0, 0.1f) << "standing on the snow, a skin above it";
}

// Off the edge of the world: a fall of more than 25 units ends back where the player last stood
// (this small scene has no navigation mesh to find a better place by).
TEST_F(GroundTest, ALongFallPutsThePlayerBackWhereItLastStood) {
    PlayerCTRL& p = Player();
    const Vec3 stood = p.GetTransform().Position();
    p.GetTransform().SetPosition(Vec3(500, stood.y, 500));  // over nothing
    Run(3);
    EXPECT_LT(glm::distance(p.GetTransform().Position(), stood), 0.2f);
    EXPECT_TRUE(p.GetComponent<engine::CharacterController>()->isGrounded);
}

TEST_F(GroundTest, FootprintsShowOnSnowOnlyAndAWallClearsTheGroundUntilTheNextFloor) {
    EXPECT_EQ(Material(), "snow");
    EXPECT_TRUE(Footprints());
    EXPECT_EQ(Player().DebugLine(), "Footprint enabled: True");

    // Walk right onto the rock.
    engine::Input::SetAxis("Horizontal", 1);
    Run(2);
    EXPECT_GT(Player().GetTransform().Position().x, 1.0f);
    EXPECT_EQ(Material(), "rock");
    EXPECT_FALSE(Footprints());
    EXPECT_EQ(Player().DebugLine(), "Footprint enabled: False");

    // Back on snow, then against the wall ahead.
    engine::Input::SetAxis("Horizontal", -1);
    Run(2);
    EXPECT_TRUE(Footprints());
    // Against the wall in mid-air: the only contacts are the wall's, which clear the ground
    // material; on the ground the floor's contact in the same move sets it again.
    engine::Input::SetAxis("Horizontal", 0);
    engine::Input::SetAxis("Vertical", 1);
    Player().GetTransform().SetPosition(Vec3(-10, 4, 4.8f));
    Frames(6);
    EXPECT_LT(Player().GetTransform().Position().z, 5.1f) << "the wall holds the player back";
    EXPECT_EQ(Material(), "") << "a wall contact clears the ground material";
    EXPECT_FALSE(Footprints());
    Run(1);
    EXPECT_EQ(Material(), "snow") << "until the next floor contact";
    EXPECT_TRUE(Footprints());
}

TEST_F(GroundTest, CartsLayTrailsOnSnowyGroundOnly) {
    PlayerCTRL& p = Player();
    p.cartPrefab = {"Cart", engine::AssetDatabase::FindTemplate("Cart")};
    engine::SceneObject* cart = p.AddCart();
    auto* trail = cart->GetComponentInChildren<engine::TrailRenderer>();
    Frames(1);
    EXPECT_TRUE(trail->emitting) << "on the snow";
    cart->GetTransform().SetPosition(Vec3(10, 0, 0));
    Frames(2);
    EXPECT_FALSE(trail->emitting) << "on the rock";
    cart->GetTransform().SetPosition(Vec3(-10, 30, 0));
    Frames(2);
    EXPECT_FALSE(trail->emitting) << "over nothing";
}

TEST_F(GroundTest, TheAgentModeWalksToAPointOneStepAheadOnTheMesh) {
    PlayerCTRL& p = Player();
    auto* agent = p.GetComponent<engine::NavMeshAgent>();
    p.GetComponent<engine::CharacterController>()->SetEnabled(false);
    agent->SetEnabled(true);
    p.useCtrl = false;
    engine::Input::SetAxis("Vertical", 1);
    Frames(1);
    const Vec3 at = p.GetTransform().Position();
    EXPECT_NEAR(agent->Destination().z - at.z, 1, 0.3f) << "one unit along the camera's heading";
    EXPECT_NEAR(agent->Destination().x, at.x, 0.3f);
    EXPECT_EQ(Material(), "snow") << "sampled where the step lands";
    Run(1);
    EXPECT_GT(p.GetTransform().Position().z, 2.0f) << "the agent walks it";
    EXPECT_TRUE(Footprints());
}

}  // namespace
}  // namespace game::test
