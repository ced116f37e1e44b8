// The shipped levels in play, each of them through the real loader: the arrival keeps the
// player on the ground while input is held, the cargo ship's coin flies before the traded gems
// leave the carts, the footprints turn with the player, and thrown gems ride in the carts, taken
// by walking near them.
#include <gtest/gtest.h>

#include "engine/data/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "game/ambient/Footprint.h"
#include "game/animation/PlayBezier.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Crystal.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"
#include "tests/game/levels/ShippedLevel.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using engine::Vec3;
using Type = Resource::Type;

class LevelPlayTest : public ShippedLevel {
  protected:
    void Load(int level) { LoadScene(LevelName(level)); }
    PlayerCTRL& Player() { return *Scene().FindObjectOfType<PlayerCTRL>(true); }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
    int Gems() { return *Id().resources.Find(Type::Gem); }
    bool Flying() { return !Scene().FindObjectOfType<PlayBezier>()->Flights().empty(); }
    /// Height of the solid ground under the player (nothing of the player's own layer).
    float GroundUnderPlayer() {
        const engine::SceneObject& p = Player().GetObject();
        engine::Physics::RaycastHit hit;
        const Vec3 from = p.GetTransform().Position() + Vec3(0, 3, 0);
        if (!engine::Physics::Raycast(Scene(), from, Vec3(0, -1, 0), hit, 50, ~(1 << p.layer),
                                      false))
            return -1000;
        return hit.point.y;
    }
    /// Puts `n` gems into the train as a restored save does, with the wallet to match.
    void Carry(int n) {
        PlayerCTRL& p = Player();
        for (int carried = 0; carried < n;) {
            engine::SceneObject* cart = p.AddCart();
            ASSERT_NE(cart, nullptr);
            for (int k = 0; k < p.cartCapacity && carried < n; ++k, ++carried) {
                engine::SceneObject* gem = engine::Instantiate(Scene(), Id().collectedGem);
                gem->GetTransform().SetParent(cart->GetComponent<Cart>()->resources.Get(), true);
                gem->SetActive(false);
            }
        }
        Id().resources[Type::Gem] = n;
    }
};

// Input held from the first second: the ten arrival steps and the walk after them stay on
// the ground instead of climbing into the air.
TEST_F(LevelPlayTest, TheArrivalWithInputHeldStaysOnTheGround) {
    for (int level : ShippedLevels()) {
        SCOPED_TRACE(LevelName(level));
        Load(level);
        Run(1.0);
        engine::Input::SetAxis("Vertical", 1);
        float worst = 0;
        int shown = 0;
        for (int f = 0; f < 45; ++f) {
            Frames(1);
            if (!Player().GetObject().ActiveSelf()) continue;
            ++shown;
            worst = std::max(worst,
                             std::fabs(Player().GetTransform().Position().y - GroundUnderPlayer()));
        }
        engine::Input::SetAxis("Vertical", 0);
        EXPECT_GT(shown, 20) << "the player came out of the portal and walked";
        EXPECT_LE(worst, 0.2f);
    }
}

TEST_F(LevelPlayTest, TheShipsCoinFliesBeforeTheTradedGemsLeaveTheCarts) {
    for (int level : ShippedLevels()) {
        SCOPED_TRACE(LevelName(level));
        Load(level);
        Run(3);  // the arrival
        auto& ship = *Scene().FindObjectOfType<Facility_CargoShip>();
        ship.UpdateResourceIn();
        const int price = ship.resourceIn.second;
        Carry(price);
        engine::Canvas* canvas = Facility_CargoShip::CanvasOf(Id());
        ASSERT_NE(canvas, nullptr) << "a canvas under the game manager";
        const int icons = canvas->GetTransform().ChildCount();

        FacilityHolder& area = *ship.GetObject().GetComponentInChildren<FacilityHolder>();
        area.TapParent();
        int paidAt = -1, leftAt = -1;
        bool coin = false;
        for (int f = 0; f < 150 && leftAt < 0; ++f) {
            Frames(1);
            if (paidAt < 0 && Gems() < price) {
                paidAt = f;
                area.TapStopParent();  // one exchange
            }
            coin = coin || canvas->GetTransform().ChildCount() > icons;
            if (leftAt < 0 && Player().CarriedGems() < price) leftAt = f;
        }
        ASSERT_GE(paidAt, 0) << "the ship traded";
        EXPECT_EQ(Gems(), 0);
        EXPECT_TRUE(coin) << "a coin image flew on the canvas";
        ASSERT_GE(leftAt, 0) << "the traded gems left the carts";
        EXPECT_GE((leftAt - paidAt) * kStep, 0.5f - 1e-4f) << "after the coin's flight";
        EXPECT_EQ(Player().CarriedGems(), 0);
    }
}

TEST_F(LevelPlayTest, ThePlayersFootprintsTurnWithIt) {
    for (int level : ShippedLevels()) {
        SCOPED_TRACE(LevelName(level));
        Load(level);
        Run(3);
        TrailScript* trail = Player().footPrints.Get();
        ASSERT_NE(trail, nullptr);
        engine::Input::SetAxis("Horizontal", 1);
        Frames(10);
        engine::Input::SetAxis("Horizontal", 0);
        const float heading = Player().GetTransform().EulerAngles().y;
        EXPECT_GT(heading, 45.0f) << "turned toward the camera's right";
        for (engine::ParticleSystem* ps : {trail->leftPs.Get(), trail->rightPs.Get()}) {
            ASSERT_NE(ps, nullptr);
            EXPECT_NE(ps->GetComponent<Footprint>(), nullptr) << ps->GetObject().Path();
            EXPECT_NEAR(ps->startRotation, heading, 1e-3f) << ps->GetObject().Path();
        }
    }
}

// Thrown gems go into the carts as mined ones do, collected by themselves (Level3's
// auto-collect), so the wallet never holds gems the carts lack.
TEST_F(LevelPlayTest, ThrownGemsRideInTheCarts) {
    Load(3);
    Run(3);
    auto& thrower = *Scene().FindObjectOfType<Facility_Crystal>();
    ASSERT_TRUE(Id().autoCollect);
    FacilityHolder& area = *thrower.GetObject().GetComponentInChildren<FacilityHolder>();
    area.TapParent();
    Run(thrower.tInterval + 0.1);
    area.TapStopParent();
    Run(2);  // thrown, landed, collected and flown
    EXPECT_GT(Gems(), 0) << "the thrown gems were collected";
    EXPECT_FALSE(Flying());
    EXPECT_EQ(Player().CarriedGems(), Gems());
}

// A gem left lying (Level4 throws without auto-collect) is taken by walking at it with the
// movement axes, as a person does: the controller stops short of solid things, so only the
// pickup ball round the gem can notice the player; and the player walks on over where the
// gems lay instead of being stopped by them.
TEST_F(LevelPlayTest, ThrownGemsLyingAboutAreTakenByWalkingAtThem) {
    Load(4);
    Run(3);
    auto& thrower = *Scene().FindObjectOfType<Facility_Crystal>();
    FacilityHolder& area = *thrower.GetObject().GetComponentInChildren<FacilityHolder>();
    area.TapParent();
    Run(thrower.tInterval * 2 + 0.1);
    area.TapStopParent();
    Run(2);  // thrown and landed
    ASSERT_EQ(Gems(), 0) << "nothing collected them yet";
    // North past the thrower's foot, beside its area (which would set it throwing again).
    const Vec3 at = thrower.GetTransform().Position();
    Player().GetTransform().SetPosition(at + Vec3(1.4f, 0, -4));
    Frames(2);
    engine::Input::SetAxis("Vertical", 1);
    Run(1.2);
    engine::Input::SetAxis("Vertical", 0);
    Run(1.5);
    EXPECT_GT(Gems(), 0) << "walking at the thrown gems took them";
    EXPECT_GT(Player().GetTransform().Position().z, at.z + 2) << "and nothing stopped the walk";
    EXPECT_FALSE(Flying());
    EXPECT_EQ(Player().CarriedGems(), Gems());
}

}  // namespace
}  // namespace game::test
