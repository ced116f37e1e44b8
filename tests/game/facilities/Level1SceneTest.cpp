// The shipped Level1 through the real loader: the game manager finds the facilities, the
// upgrade panel waits hidden in the igloo, and a facility button's type places a working
// mining crystal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/upgrades/Upgrades.h"
#include "tests/game/levels/ShippedLevel.h"

namespace game::test {
namespace {

class Level1SceneTest : public ShippedLevel {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        LoadScene("Level1");
    }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
};

TEST_F(Level1SceneTest, TheGameManagerFindsEveryFacilityItNeeds) {
    IdleEngine& id = Id();
    ASSERT_TRUE(id.igloo);
    EXPECT_EQ(id.igloo->GetObject().name, "Igloo");
    ASSERT_TRUE(id.tent);
    EXPECT_EQ(id.tent->GetObject().name, "TentCamp");
    ASSERT_EQ(id.bridges.size(), 1u);
    EXPECT_EQ(id.bridges[0]->cost, 18) << "one gem per brick";
    ASSERT_TRUE(id.upgrades);
    EXPECT_FALSE(id.upgrades->GetObject().ActiveInHierarchy()) << "the panel opens with the igloo";
    EXPECT_EQ(id.igloo->UpgradeCanvas(), id.upgrades->GetComponent<engine::Canvas>());
}

TEST_F(Level1SceneTest, PlacingACrystalMakesAWorkingOne) {
    Id().TapPlace(Facility::Type::Crystal);
    engine::SceneObject& placed = Scene().Roots().back()->GetObject();
    EXPECT_EQ(placed.name, "Crystal");
    Frames(1);
    auto* crystal = placed.GetComponent<Facility_CrystalPieces>();
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->GetStatus(), Facility::Status::Completed);
    EXPECT_EQ(crystal->objHolder->GetTransform().ChildCount(), 12);
    const engine::Vec3 p = placed.GetTransform().Position();
    EXPECT_GE(std::hypot(p.x, p.z), 5 - 1e-4);
}

}  // namespace
}  // namespace game::test
