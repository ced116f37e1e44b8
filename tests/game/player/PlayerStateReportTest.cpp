// The player's, the carts' and the flights' keys of the headless state summary.
#include "engine/core/StateReport.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

// Builds a small train with one flight under way and checks that the JSON state summary agrees
// with the live objects. The summary is a snapshot, so it is compared with values read before
// another frame runs.
class PlayerStateReportTest : public PlayerFixture {};

TEST_F(PlayerStateReportTest, ThePlayerTheTrainAndTheFlightsInProgressAreReported) {
    Load();
    Player().AddCart();
    Player().AddCart();
    Fill(1, 2);
    // Fill only parents the gems to the cart; this refreshes the fill level that is reported
    // below.
    Player().UpdateCart();
    engine::SceneObject* piece = Scene().CreateObject("Piece");
    Flights().AddAnim(*piece, CartAt(1).GetObject(), 3);
    // Three frames leave the flight unfinished, so it is still listed and its piece is not yet
    // among the cart's 2 gems.
    Frames(3);

    const nlohmann::json s = engine::StateReport::Build();
    const auto& p = s["player"];
    const engine::Vec3 at = Player().GetTransform().Position();
    EXPECT_EQ(p["position"], nlohmann::json({at.x, at.y, at.z}));
    EXPECT_EQ(p["euler"].size(), 3u);
    EXPECT_EQ(p["shown"], true);
    EXPECT_EQ(p["followers"], 2);
    ASSERT_EQ(s["carts"].size(), 2u);
    EXPECT_EQ(s["carts"][0]["gems"], 0);
    // An empty cart reports -1, since 0 is already the first fill level.
    EXPECT_EQ(s["carts"][0]["fill"], -1);
    EXPECT_EQ(s["carts"][1]["gems"], 2);
    EXPECT_EQ(s["carts"][1]["fill"], 1);
    ASSERT_EQ(s["flights"].size(), 1u);
    EXPECT_EQ(s["flights"][0]["object"], "Piece");
    EXPECT_EQ(s["flights"][0]["destination"], CartAt(1).GetObject().Path());
    EXPECT_NEAR(s["flights"][0]["t"].get<float>(), 3 * kStep, 1e-4f);

    Player().GetObject().SetActive(false);  // hidden (arriving, leaving): still reported
    EXPECT_EQ(engine::StateReport::Build()["player"]["shown"], false);
}

}  // namespace
}  // namespace game::test
