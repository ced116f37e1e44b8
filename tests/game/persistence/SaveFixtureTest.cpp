// Saves written by earlier builds (tests/fixtures/saves) still load, value for value, through
// the same read the level start uses, and encoding what they hold gives back their very bytes:
// a change to the save format that would turn players' saves into kept-aside .corrupt files
// fails here first. Each of them restores what was paid into today's Level1, whose objects
// earlier builds numbered otherwise. A record grown by members added later still reads them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Stored.h"
#include "engine/nrbf/Writer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"
#include "tests/game/levels/ShippedLevel.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Type = Resource::Type;

fs::path Fixture(const std::string& name) {
    return fs::path(FROSTMINE_TEST_FIXTURES) / "saves" / name;
}

// Level1 after 260 s of autoplay, the quit step's save (floats as the stream holds them).
saveData Level1() {
    saveData d;
    d.resources = {{Type::Coin, 10}, {Type::Gem, 16}};
    d.playerPos = {2.578033208847046f, 0.08015000820159912f, 11.322797775268555f};
    d.playerRot = {-0.0f, 175.85226440429688f, -0.0f};
    const float y = 0.08015000820159912f;
    d.carts = {{{2.408822774887085f, y, 13.656133651733398f}, {-0.0f, 175.85227966308594f, 0}, 4},
               {{2.239612340927124f, y, 15.989469528198242f}, {-0.0f, 175.8537139892578f, 0}, 4},
               {{2.070401906967163f, y, 18.322805404663086f}, {-0.0f, 175.93618774414062f, 0}, 4},
               {{1.9110528230667114f, y, 20.65614128112793f}, {-0.0f, 177.51332092285156f, 0}, 4}};
    d.iglooPaidCost = 14;
    d.bridgeProgress = {{216, 18}};
    return d;
}

// Past the list's first growth (capacity 16) and the dictionary's (7 buckets).
saveData Shapes() {
    saveData d;
    d.resources = {{Type::Gem, 7}, {Type::Coin, 1234}};
    d.playerPos = {1.5f, 0.25f, -3};
    d.playerRot = {0, 359.5f, 10};
    for (int i = 0; i < 9; ++i)
        d.carts.push_back({{float(i), 0.5f, -1.2f * i}, {0, float(i * 40), 0}, i % 5});
    d.iglooPaidCost = 12;
    d.tentPaidCost = 105;
    d.bridgeProgress = {{301, 1}, {302, 2}, {303, 3}, {304, 4}, {-5, 5}};
    return d;
}

// Every fixture and what it holds.
struct EarlierSave {
    const char* file;
    saveData expected;
};
std::vector<EarlierSave> EarlierSaves() {
    return {{"level1_v1.dat", Level1()}, {"empty_v1.dat", saveData{}}, {"shapes_v1.dat", Shapes()}};
}

TEST(SaveFixtureTest, SavesOfEarlierBuildsLoadAndEncodeToTheSameBytes) {
    const std::vector<EarlierSave> cases = EarlierSaves();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SaveFile::Loaded loaded = SaveFile::Read(Fixture(c.file));
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_EQ(loaded.trailingBytes, 0u);
        EXPECT_EQ(*loaded.data, c.expected);
        const auto bytes = engine::Files::ReadAllBytes(Fixture(c.file));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(SaveDataCodec::Encode(*loaded.data), *bytes);
    }
}

class SaveFixtureRestoreTest : public test::ShippedLevel {
  protected:
    int Paid(const char* path) {
        engine::SceneObject* o = Scene().Find(path);
        const Facility* f = o ? o->GetComponent<Facility>() : nullptr;
        const SaveSlot slot = f ? f->Profile().save : SaveSlot{};
        return slot.Saved() ? slot.progress : -1;
    }
};

// level1_v1.dat keeps its brick bridge under 216, the id the build that wrote it gave the
// bridge; today the bridge is 252, and its 18 gems still build it.
TEST_F(SaveFixtureRestoreTest, EverySaveOfEarlierBuildsRestoresItsPaymentsIntoTodaysLevel) {
    const struct {
        const char* file;
        int igloo, tent, brickBridge, boardBridge;
    } cases[] = {
        {"level1_v1.dat", 14, 0, 18, 0},
        {"empty_v1.dat", 0, 0, 0, 0},
        // Its bridges (301 to 304, -5) are no bridge of Level1; its camp payment is cut to the
        // most the camp takes (its 45 and a step's overshoot).
        {"shapes_v1.dat", 12, 59, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::copy_file(Fixture(c.file), SaveFile::Path(),
                                   std::filesystem::copy_options::overwrite_existing);
        LoadScene("Level1");
        Frames(3);
        EXPECT_EQ(Paid("Igloo"), c.igloo);
        EXPECT_EQ(Paid("TentCamp"), c.tent);
        EXPECT_EQ(Paid("BrickBridge"), c.brickBridge);
        EXPECT_EQ(Paid("BoardBridge"), c.boardBridge);

        // The next save keeps the bridge under today's id.
        Scene().FindObjectOfType<IdleEngine>()->Save();
        const SaveFile::Loaded saved = SaveFile::Read(SaveFile::Path());
        ASSERT_TRUE(saved.Ok()) << saved.error;
        const int bridge = Scene().Find("BrickBridge")->GetInstanceID();
        ASSERT_TRUE(saved.data->bridgeProgress.Find(bridge));
        EXPECT_EQ(*saved.data->bridgeProgress.Find(bridge), c.brickBridge);
        EXPECT_FALSE(saved.data->bridgeProgress.Find(216));
    }
}

// Today's record with two members added later, as a future build would declare them: the
// stream of every earlier build lacks them.
struct GrownSave : saveData {
    int takenCount = -1;
    OrderedMap<int, int> takenAt{{7, 1}};
    bool operator==(const GrownSave&) const = default;

    template <class S>
    static void Schema(S& s) {
        saveData::Schema(s);
        s.Field("takenCount", &GrownSave::takenCount, engine::nrbf::OptionalField{2});
        s.Field("takenAt", &GrownSave::takenAt, engine::nrbf::OptionalField{2});
    }
};

std::optional<GrownSave> ReadGrown(const std::vector<uint8_t>& bytes, std::string& error) {
    engine::nrbf::ReadResult r = engine::nrbf::Reader::Read(bytes);
    if (!r.Ok()) {
        error = r.error;
        return std::nullopt;
    }
    try {
        return engine::nrbf::StoredStream::Read<GrownSave>(*r.graph);
    } catch (const engine::nrbf::SchemaError& e) {
        error = e.what();
        return std::nullopt;
    }
}

TEST(SaveFixtureTest, ARecordGrownByLaterMembersReadsEverySaveOfEarlierBuilds) {
    const std::vector<EarlierSave> cases = EarlierSaves();
    const GrownSave defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = engine::Files::ReadAllBytes(Fixture(c.file));
        ASSERT_TRUE(bytes);
        std::string error;
        const std::optional<GrownSave> grown = ReadGrown(*bytes, error);
        ASSERT_TRUE(grown) << error;
        EXPECT_EQ(static_cast<const saveData&>(*grown), c.expected);
        EXPECT_EQ(grown->takenCount, defaults.takenCount)
            << "a member the stream lacks keeps its default";
        EXPECT_EQ(grown->takenAt, defaults.takenAt);

        // The grown record writes its members after today's; today's reader passes over them
        // and the grown one reads them back.
        GrownSave next = *grown;
        next.takenCount = 3;
        next.takenAt = {{252, 1}, {253, 0}};
        std::vector<uint8_t> written;
        engine::nrbf::StoredStream::Write(next, written);
        const SaveDataCodec::Decoded today = SaveDataCodec::Decode(written);
        ASSERT_TRUE(today.Ok()) << today.error;
        EXPECT_EQ(*today.data, c.expected);
        const std::optional<GrownSave> again = ReadGrown(written, error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(*again, next);
    }
}

// A member added later that a stream does hold is read as strictly as any other.
TEST(SaveFixtureTest, ALaterMemberOfAnotherTypeIsRefused) {
    using namespace engine::nrbf;
    std::vector<uint8_t> bytes;
    StoredStream::Write(GrownSave{}, bytes);
    Graph g = *Reader::Read(bytes).graph;
    ClassObject& root = std::get<ClassObject>(g.Find(g.header.rootId)->body);
    auto info = std::make_shared<ClassInfo>(*root.info);
    const auto i = static_cast<size_t>(info->IndexOf("takenCount"));
    info->memberTypes[i] = MemberType::Of(PrimitiveType::Single);
    root.values[i] = Value::Of(2.0f);
    root.info = info;
    std::string error;
    EXPECT_FALSE(ReadGrown(Writer::Write(g), error));
    EXPECT_NE(error.find("saveData.takenCount: expected Int32, found a Single"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace game
