// Level1 played headless through the binary with an input timeline: the player walks into the
// crystal's area and stays, walks on to the cargo ship's pad on the east shore and stays, then
// south and west across the island to the igloo. The state summary must show gems mined into carts,
// coins at the ship's rate and gems paid into the igloo, with the wallet and the carts' gem objects
// in step throughout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/TempFolder.h"
#include "tests/app/BinaryRun.h"

namespace app::test {
namespace {

struct Played {
    nlohmann::json state;
    int exitCode = -1;
};

Played Play(double seconds) {
    engine::test::TempFolder dir;
    // The player steps out of the arrival portal at (2.3, -2.7); the crystal's pad is at
    // (5, 4.8), the ship's pad on the east shore at (13.9, 11), the igloo's pad at (-9, 1.6).
    engine::test::TempFolder::WriteText(dir / "walk.jsonl",
                                        R"({"t": 2.5, "axis": "Vertical", "value": 1}
{"t": 2.5, "axis": "Horizontal", "value": 1}
{"t": 2.881, "axis": "Horizontal", "value": 0}
{"t": 3.567, "axis": "Vertical", "value": 0}
{"t": 12.7, "axis": "Vertical", "value": 1}
{"t": 12.7, "axis": "Horizontal", "value": 1}
{"t": 13.586, "axis": "Vertical", "value": 0}
{"t": 13.971, "axis": "Horizontal", "value": 0}
{"t": 20.2, "axis": "Vertical", "value": -1}
{"t": 21.543, "axis": "Vertical", "value": 0}
{"t": 21.543, "axis": "Horizontal", "value": -1}
{"t": 24.814, "axis": "Horizontal", "value": 0}
)");
    const BinaryRun r = BinaryRun::Of({"--headless", "--data-dir", (dir / "data").string(),
                                       "--scene", "Level1", "--seconds", std::to_string(seconds),
                                       "--input", (dir / "walk.jsonl").string(), "--state-out",
                                       (dir / "state.json").string()});
    Played out;
    out.exitCode = r.exitCode;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    out.state = nlohmann::json::parse(engine::test::TempFolder::ReadText(dir / "state.json"));
    return out;
}

int WalletOf(const nlohmann::json& s, const char* type) {
    for (auto& e : s["wallet"])
        if (e["type"] == type) return e["n"];
    return -1;
}
int CarriedGems(const nlohmann::json& s) {
    int n = 0;
    for (auto& c : s["carts"]) n += c["gems"].get<int>();
    return n;
}
const nlohmann::json& FacilityAt(const nlohmann::json& s, const std::string& path) {
    for (auto& f : s["facilities"])
        if (f["path"] == path) return f;
    static const nlohmann::json none;
    ADD_FAILURE() << "no facility " << path;
    return none;
}

TEST(Level1FacilitiesTest, MineTradeAndBuildAlongOneWalk) {
    // Ten seconds at the crystal: the carts (three of one gem each) fill up.
    const Played mined = Play(12.6);
    EXPECT_EQ(WalletOf(mined.state, "Gem"), 3);
    EXPECT_EQ(CarriedGems(mined.state), 3) << "every mined gem rides in a cart";
    EXPECT_EQ(mined.state["carts"].size(), 3u);
    EXPECT_EQ(FacilityAt(mined.state, "CrystalA")["enableOperate"], true);
    EXPECT_EQ(FacilityAt(mined.state, "CrystalA")["remain"], 7);

    // At the ship: one trade of 2 gems for 3 coins, then too few gems.
    const Played traded = Play(20.1);
    EXPECT_EQ(traded.state["cargoRate"]["in"]["n"], 2);
    EXPECT_EQ(traded.state["cargoRate"]["out"]["n"], 3);
    EXPECT_EQ(WalletOf(traded.state, "Coin"), 3);
    EXPECT_EQ(WalletOf(traded.state, "Gem"), 1);
    EXPECT_EQ(CarriedGems(traded.state), 1) << "the traded gems left the train";
    EXPECT_EQ(FacilityAt(traded.state, "CrystalA")["enableOperate"], false)
        << "left the crystal's area";
    EXPECT_EQ(FacilityAt(traded.state, "CargoShip")["enableOperate"], true);

    // At the igloo: the last gem is paid in.
    const Played built = Play(27);
    const nlohmann::json& igloo = FacilityAt(built.state, "Igloo");
    EXPECT_EQ(igloo["paidCost"], 1);
    EXPECT_EQ(igloo["label"], "1/14");
    EXPECT_EQ(igloo["enableConstruct"], true);
    EXPECT_EQ(WalletOf(built.state, "Gem"), 0);
    EXPECT_EQ(CarriedGems(built.state), 0);
    EXPECT_EQ(WalletOf(built.state, "Coin"), 3);
    EXPECT_EQ(built.state["upgrades"].size(), 5u);
}

}  // namespace
}  // namespace app::test
