// The shipped Level1 through the real loader: the game manager finds the facilities and the
// loose pickups whose progress the save keeps, the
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
    // What the save keeps: the igloo, the tent camp, the brick and the board bridge, and the
    // coins and gems lying on the ground.
    std::vector<std::string> saved;
    for (const auto& f : id.saved) saved.push_back(f->GetObject().name + ":" + f->TypeName());
    EXPECT_THAT(saved, ::testing::UnorderedElementsAre(
                           "Igloo:Facility_Igloo", "TentCamp:Facility_TentCamp",
                           "BrickBridge:BridgeBrick", "BoardBridge:BridgeBoard"));
    std::vector<std::string> pickups;
    for (const auto& p : id.pickups) pickups.push_back(p.resource->GetObject().name);
    EXPECT_THAT(pickups, ::testing::ElementsAre("Coin1", "Coin2", "Coin3", "Gem1", "Gem2"))
        << "only what lies loose: no crystal piece, nothing of the ship";
    auto* bridge = Scene().FindObjectOfType<BridgeBrick>();
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->cost, 18) << "one gem per brick";
    ASSERT_TRUE(id.upgrades);
    EXPECT_FALSE(id.upgrades->GetObject().ActiveInHierarchy()) << "the panel opens with the igloo";
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    ASSERT_TRUE(igloo);
    EXPECT_EQ(igloo->UpgradeCanvas(), id.upgrades->GetComponent<engine::Canvas>());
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
