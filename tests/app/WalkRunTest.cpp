// The shipped Level1 walked through the real binary: "Vertical" held at 1 for three seconds
// carries the player about 7 units per second along the camera's heading, and two presses of
// "c" leave two carts trailing behind it on its path.
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/AppTestSupport.h"
#include "tests/app/BinaryRun.h"

namespace app::test {
namespace {

struct Walk {
    nlohmann::json state;
    std::string err;
};

// Level1 for 6 s from a fresh data folder, carts added at 0.5 s and 1 s (the player is still
// stepping out of the arrival portal then), and "Vertical" held from 2.5 s to 5.5 s if `walk`.
Walk RunLevel1(bool walk) {
    engine::test::TempFolder data;
    const auto input = data / "walk.jsonl";
    {
        std::ofstream f(input);
        f << R"({"t": 0.5, "key": "c"})"
             "\n"
          << R"({"t": 1.0, "key": "c"})"
             "\n";
        if (walk)
            f << R"({"t": 2.5, "axis": "Vertical", "value": 1})"
                 "\n"
              << R"({"t": 5.5, "axis": "Vertical", "value": 0})"
                 "\n";
    }
    const auto out = data / "s.json";
    const BinaryRun r = BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--scene",
                                       "Level1", "--seconds", "6", "--input", input.string(),
                                       "--state-out", out.string(), "--debug"});
    Walk w;
    w.err = r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(out);
    if (in) w.state = nlohmann::json::parse(in);
    return w;
}

float Z(const nlohmann::json& position) {
    return position[2].get<float>();
}

TEST(WalkRunTest, ThreeSecondsForwardCarryThePlayerTwentyOneUnitsWithTwoCartsBehind) {
    const Walk still = RunLevel1(false);
    const Walk walked = RunLevel1(true);
    ASSERT_TRUE(still.state.contains("player")) << still.err;
    ASSERT_TRUE(walked.state.contains("player")) << walked.err;

    const auto& p = walked.state["player"];
    EXPECT_TRUE(p["shown"].get<bool>());
    // Level1's camera looks along +z: the walk adds about 7 x 3 units there and nothing across.
    const auto& from = still.state["player"]["position"];
    EXPECT_NEAR(Z(p["position"]) - Z(from), 21.0f, 0.7f);
    EXPECT_NEAR(p["position"][0].get<float>() - from[0].get<float>(), 0.0f, 0.05f);
    EXPECT_NEAR(p["euler"][1].get<float>(), 0.0f, 0.5f) << "facing the way it walked";

    const auto& carts = walked.state["carts"];
    ASSERT_EQ(carts.size(), 2u);
    EXPECT_EQ(p["followers"], 2) << "player -> cart 0 -> cart 1";
    // The cart keeps 10 recorded moving frames between links: about 2.3 units of path apart, on
    // the player's line.
    const float z0 = Z(carts[0]["position"]), z1 = Z(carts[1]["position"]);
    EXPECT_NEAR(Z(p["position"]) - z0, 10 * 7.0f / 30, 0.3f);
    EXPECT_NEAR(z0 - z1, 10 * 7.0f / 30, 0.3f);
    for (const auto& cart : carts) {
        EXPECT_NEAR(cart["position"][0].get<float>(), p["position"][0].get<float>(), 0.05f);
        EXPECT_EQ(cart["gems"], 0);
        EXPECT_EQ(cart["fill"], -1);
    }
    EXPECT_EQ(walked.state["flights"], nlohmann::json::array());
}

}  // namespace
}  // namespace app::test
