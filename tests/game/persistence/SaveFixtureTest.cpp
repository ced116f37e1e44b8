// Saves written by earlier builds (tests/fixtures/saves) still load, value for value, through
// the same read the level start uses, and encoding what they hold gives back their very bytes:
// a change to the save format that would turn players' saves into kept-aside .corrupt files
// fails here first.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"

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

TEST(SaveFixtureTest, SavesOfEarlierBuildsLoadAndEncodeToTheSameBytes) {
    const struct {
        const char* file;
        saveData expected;
    } cases[] = {
        {"level1_v1.dat", Level1()}, {"empty_v1.dat", saveData{}}, {"shapes_v1.dat", Shapes()}};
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

}  // namespace
}  // namespace game
