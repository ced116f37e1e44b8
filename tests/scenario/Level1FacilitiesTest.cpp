// Level1 played headless through the binary with an input timeline: the player walks into the
// crystal's area and stays, walks to the cargo ship and stays, then around the crystal to the
// igloo. The state summary must show gems mined into carts, coins at the ship's rate and gems
// paid into the igloo, with the wallet and the carts' gem objects in step throughout.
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
    engine::test::TempFolder::WriteText(dir / "walk.jsonl",
                                        R"({"t": 2.5, "axis": "Vertical", "value": 1}
{"t": 2.5, "axis": "Horizontal", "value": 1}
{"t": 2.7, "axis": "Vertical", "value": 0}
{"t": 2.7, "axis": "Horizontal", "value": 0}
{"t": 12.7, "axis": "Vertical", "value": 1}
{"t": 13.8, "axis": "Vertical", "value": 0}
{"t": 13.8, "axis": "Horizontal", "value": -1}
{"t": 14.2, "axis": "Horizontal", "value": 0}
{"t": 18.5, "axis": "Horizontal", "value": -1}
{"t": 19.7, "axis": "Horizontal", "value": 0}
{"t": 19.7, "axis": "Vertical", "value": -1}
{"t": 20.9, "axis": "Vertical", "value": 0}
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
    EXPECT_EQ(FacilityAt(mined.state, "Crystal")["enableOperate"], true);
    EXPECT_EQ(FacilityAt(mined.state, "Crystal")["remain"], 7);

    // At the ship: one trade of 2 gems for 3 coins, then too few gems.
    const Played traded = Play(18.4);
    EXPECT_EQ(traded.state["cargoRate"]["in"]["n"], 2);
    EXPECT_EQ(traded.state["cargoRate"]["out"]["n"], 3);
    EXPECT_EQ(WalletOf(traded.state, "Coin"), 3);
    EXPECT_EQ(WalletOf(traded.state, "Gem"), 1);
    EXPECT_EQ(CarriedGems(traded.state), 1) << "the traded gems left the train";
    EXPECT_EQ(FacilityAt(traded.state, "Crystal")["enableOperate"], false) << "left the crystal's area";
    EXPECT_EQ(FacilityAt(traded.state, "CargoShip")["enableOperate"], true);

    // At the igloo: the last gem is paid in.
    const Played built = Play(25);
    const nlohmann::json& igloo = FacilityAt(built.state, "Igloo");
    EXPECT_EQ(igloo["paidCost"], 1);
    EXPECT_EQ(igloo["label"], "1/10");
    EXPECT_EQ(igloo["enableConstruct"], true);
    EXPECT_EQ(WalletOf(built.state, "Gem"), 0);
    EXPECT_EQ(CarriedGems(built.state), 0);
    EXPECT_EQ(WalletOf(built.state, "Coin"), 3);
    EXPECT_EQ(built.state["upgrades"].size(), 5u);
}

}  // namespace
}  // namespace app::test
