// A headless run of a shipped level quits (the quit step saves) and a second run with the same
// data folder starts from that save: wallet, player place, carts with their gems (as many as
// the wallet holds), igloo, tent camp and the bridges come back as they were, and a loose coin
// taken stays taken; the player is told of nothing.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/BinaryRun.h"
#include "tests/engine/platform/TempFolder.h"

namespace app::test {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    double d = 0;
    for (size_t i = 0; i < 3; ++i)
        d += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(d);
}

// paidCost by facility path, for the saved kinds.
std::map<std::string, int> Paid(const nlohmann::json& state) {
    std::map<std::string, int> out;
    for (const nlohmann::json& f : state["facilities"]) {
        const std::string cls = f["class"];
        if (cls == "Facility_Igloo" || cls == "Facility_TentCamp" || cls == "BridgeBrick" ||
            cls == "BridgeBoard" || cls == "Facility_Bridge")
            out[f["path"].get<std::string>()] = f["paidCost"].get<int>();
    }
    return out;
}

TEST(SaveRestoreRunTest, ASecondRunStartsWhereTheFirstQuit) {
    // 5 s: carts carry gems; 40 s: the igloo and a brick bridge have been paid into.
    for (int seconds : {5, 40}) {
        SCOPED_TRACE(seconds);
        engine::test::TempFolder data;
        const BinaryRun first =
            BinaryRun::Of({"--headless", "--autoplay", "--data-dir", data.path.string(), "--scene",
                           "Level2", "--pref", "Level=2", "--seconds", std::to_string(seconds),
                           "--state-out", (data / "s1.json").string()});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const nlohmann::json before = ReadJson(data / "s1.json");
        ASSERT_TRUE(before.contains("save")) << "the quit step saved";
        const BinaryRun second =
            BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--scene", "Level2",
                           "--frames", "1", "--state-out", (data / "s2.json").string()});
        ASSERT_EQ(second.exitCode, 0) << second.err;
        const nlohmann::json after = ReadJson(data / "s2.json");

        EXPECT_EQ(after["wallet"], before["wallet"]);
        EXPECT_LT(Distance(after["player"]["position"], before["player"]["position"]), 0.05);
        EXPECT_NEAR(after["player"]["euler"][1].get<double>(),
                    before["player"]["euler"][1].get<double>(), 0.01);
        // The carts come back as the save has them: as the train settles, a piece still in the
        // air at the quit counted in its cart, so that they carry what the wallet holds.
        const nlohmann::json& saved = before["save"]["carts"];
        ASSERT_EQ(after["carts"].size(), saved.size());
        int carried = 0;
        for (size_t i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(after["carts"][i]["gems"], saved[i]["gems"]) << "cart " << i;
            carried += after["carts"][i]["gems"].get<int>();
            EXPECT_LT(Distance(after["carts"][i]["position"], before["carts"][i]["position"]), 0.05)
                << "cart " << i;
        }
        for (const nlohmann::json& entry : after["wallet"]) {
            if (entry["type"] == "Gem") {
                EXPECT_EQ(entry["n"].get<int>(), carried);
            }
        }
        EXPECT_EQ(Paid(after), Paid(before));
        EXPECT_EQ(before["notices"], nlohmann::json::array()) << "nothing to tell the player";
        EXPECT_EQ(after["notices"], nlohmann::json::array()) << "a game's own save needs no cut";
        if (seconds == 5) {
            EXPECT_FALSE(before["carts"].empty()) << "the bot had mined by then";
        }
        if (seconds == 40) {
            EXPECT_GT(before["save"]["iglooPaidCost"].get<int>(), 0) << "the bot had paid by then";
        }
    }
}

int Coins(const nlohmann::json& state) {
    for (const nlohmann::json& e : state["wallet"])
        if (e["type"] == "Coin") return e["n"].get<int>();
    return -1;
}

// The runs: walk onto Level1's loose coin, then start the level again and again (and
// save and reload with the debug key every 2.5 s): the coin is taken once.
TEST(SaveRestoreRunTest, ALooseCoinIsTakenOnceNotAtEveryStart) {
    engine::test::TempFolder data;
    engine::test::TempFolder::WriteText(data / "tocoin.jsonl",
                                        "{\"t\":3.0,\"joystick\":[0.95936,0.28217]}\n"
                                        "{\"t\":3.8333,\"joystick\":[0,0]}\n");
    std::string keys;
    for (int i = 1; i <= 7; ++i) keys += "{\"t\":" + std::to_string(2.5 * i) + ",\"key\":\"t\"}\n";
    engine::test::TempFolder::WriteText(data / "t.jsonl", keys);
    auto run = [&data](std::vector<std::string> more) {
        std::vector<std::string> args = {
            "--headless", "--data-dir",  data.path.string(),        "--scene",
            "Level1",     "--state-out", (data / "s.json").string()};
        args.insert(args.end(), more.begin(), more.end());
        const BinaryRun r = BinaryRun::Of(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Coins(ReadJson(data / "s.json"));
    };
    ASSERT_EQ(run({"--input", (data / "tocoin.jsonl").string(), "--seconds", "6"}), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run({"--seconds", "3"}), 1) << "start " << i + 2;
    EXPECT_EQ(run({"--input", (data / "t.jsonl").string(), "--seconds", "20", "--debug"}), 1)
        << "saved and reloaded seven times";
}

}  // namespace
}  // namespace app::test
