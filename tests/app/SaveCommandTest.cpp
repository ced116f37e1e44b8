// `frostmine save dump|check FILE` run as the built binary, and the `save` key of a headless
// run's state file: a real save, a stream of another program, a cut-short save, a missing file.
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BinaryRun.h"

namespace app::test {
namespace {

// Counts newline characters, not pieces of text: "a\nb" gives 1 and empty text gives 0. A message
// therefore passes the one-line checks below only if it ends with a newline.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Builds an equal value on each call, so a test can encode one and compare the result with
// another. The check test spells out its counts (2 resource kinds, 1 cart, 1 brick bridge), so
// adding an entry here means changing that text too.
game::saveData Record() {
    game::saveData d;
    d.resources = {{game::Resource::Type::Coin, 40}, {game::Resource::Type::Gem, 12}};
    d.playerPos = {3, 0, -2};
    d.playerRot = {0, 45, 0};
    d.carts = {{{3, 0, -3}, {0, 45, 0}, 4}};
    d.bridgeProgress = {{77, 7}};
    return d;
}

class SaveCommandTest : public ::testing::Test {
  protected:
    engine::test::TempFolder dir;
    // Returns the full path, ready to be a command argument. A failed write is recorded but
    // doesn't stop the test, so the command still runs on that path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(engine::Files::WriteAllBytesAtomic(dir / name, bytes));
        return (dir / name).string();
    }
    std::string Fixture(const std::string& name) {
        return (std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "nrbf" / name).string();
    }
};

TEST_F(SaveCommandTest, CheckSaysWhetherAFileLoadsAndWhyNot) {
    const std::vector<uint8_t> good = game::SaveDataCodec::Encode(Record());
    std::vector<uint8_t> padded = good;
    // One byte past a complete save: it must still load with exit 0, and the message must count
    // the ignored byte.
    padded.push_back(0x0B);
    struct Case {
        std::string file;
        int exitCode;
        std::string mentions;  // on stdout for 0, on stderr otherwise
    };
    // The cut save loses its last 9 bytes. Its expected text stops at "byte ", so the offset where
    // reading fails isn't pinned. The last case passes the folder itself as the file.
    const std::vector<Case> cases = {
        {Write("good.dat", good), 0, "loads: 2 resource kinds, 1 cart, 1 brick bridge"},
        {Write("padded.dat", padded), 0, "(1 byte after the end record ignored)"},
        {Write("cut.dat", std::vector<uint8_t>(good.begin(), good.end() - 9)), 1,
         "does not load: byte "},
        {Fixture("game_data.dat"), 1, "does not load: the root object: expected class 'saveData'"},
        {(dir / "missing.dat").string(), 1, "missing.dat: no such file"},
        {dir.path.string(), 1, "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const BinaryRun r = BinaryRun::Of({"save", "check", c.file});
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The exit code picks the stream to read: the verdict goes to stdout on 0 and to stderr
        // otherwise, and the other stream must stay empty.
        const std::string& shown = c.exitCode == 0 ? r.out : r.err;
        EXPECT_EQ(LineCount(shown), 1) << shown;
        EXPECT_NE(shown.find(c.mentions), std::string::npos) << shown;
        EXPECT_EQ((c.exitCode == 0 ? r.err : r.out), "");
    }
}

TEST_F(SaveCommandTest, DumpPrintsTheObjectsAndTheRecord) {
    const BinaryRun r =
        BinaryRun::Of({"save", "dump", Write("good.dat", game::SaveDataCodec::Encode(Record()))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // A round trip: the record is encoded here, decoded by the binary and compared with the JSON
    // form of a fresh equal record.
    EXPECT_EQ(j["saveData"], game::SaveDataCodec::ToJson(Record()));
    EXPECT_EQ(j["trailingBytes"], 0);
    EXPECT_EQ(j["stream"]["libraries"][0]["name"], std::string(game::SaveDataCodec::kLibrary));
    // Position matters here: the root object is the first one printed, and "resources" is its
    // first member.
    const nlohmann::json& root = j["stream"]["objects"][0];
    EXPECT_EQ(root["name"], "saveData");
    EXPECT_EQ(root["members"][0]["name"], "resources");

    // Another program's stream: the objects still print, the record is null, exit 1.
    const BinaryRun other = BinaryRun::Of({"save", "dump", Fixture("game_data.dat")});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(LineCount(other.err), 1) << other.err;
    // Parsing succeeds only if stdout holds one whole JSON document, even though the command
    // failed and wrote its line to stderr.
    const nlohmann::json o = nlohmann::json::parse(other.out);
    EXPECT_TRUE(o["saveData"].is_null());
    EXPECT_NE(o["error"].get<std::string>().find("TestData.GameData"), std::string::npos);

    // No stream at all: one line, nothing on stdout.
    const BinaryRun junk = BinaryRun::Of({"save", "dump", Write("junk.dat", {1, 2, 3})});
    EXPECT_EQ(junk.exitCode, 1);
    EXPECT_EQ(junk.out, "");
    EXPECT_NE(junk.err.find("byte 0: not an MS-NRBF stream"), std::string::npos) << junk.err;
}

// Exit 2 is for wrong usage, while a file that is missing or doesn't load gives 1. No file "a" is
// created here, so its absence must not be what gets reported: the arguments are refused first.
TEST_F(SaveCommandTest, BadArgumentsExitTwo) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"save"},
                                               {"save", "dump"},
                                               {"save", "load", "x"},
                                               {"save", "check", "a", "b"},
                                               {"save", "--headless", "check", "a"},
                                               {"save", "export"},
                                               {"save", "import", "a", "b"},
                                               {"save", "export", "a", "--headless"},
                                               {"save", "import", "a", "--scene", "Level1"},
                                               {"save", "import", "a", "--assets", "x"},
                                               {"save", "export", "a", "--data-dir", ""},
                                               {"save", "dump", "a", "--data-dir", "d"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const BinaryRun r = BinaryRun::Of(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
    }
}

using SaveStateTest = AppTest;

// Takes one data folder through three states of the save: readable, unreadable and absent. Each
// run writes to the same state path, so the file must be read before the next run replaces it.
TEST_F(SaveStateTest, StateFileCarriesTheDecodedSave) {
    const std::string state = (files.path / "s.json").string();
    ASSERT_TRUE(game::SaveFile::Write(data.path / "saveFile.dat", Record()));
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--state-out", state})), 0)
        << err.str();
    const nlohmann::json s = ReadJson(state);
    EXPECT_EQ(s["saveFileExists"], true);
    EXPECT_EQ(s["save"], game::SaveDataCodec::ToJson(Record()));

    // An unreadable save doesn't fail the run: it still exits 0, and "save" holds an object with
    // an "error" text in place of the record.
    engine::test::TempFolder::WriteText(data.path / "saveFile.dat", "x");
    NewProcess();
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--state-out", state})), 0)
        << err.str();
    EXPECT_NE(ReadJson(state)["save"]["error"].get<std::string>().find("not an MS-NRBF stream"),
              std::string::npos);

    std::filesystem::remove(data.path / "saveFile.dat");
    NewProcess();
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--state-out", state})), 0)
        << err.str();
    // Without a save the key is left out, not set to null. The previous run left a "save" key at
    // this path, so this also shows that the state file was written anew.
    EXPECT_FALSE(ReadJson(state).contains("save"));
}

}  // namespace
}  // namespace app::test
