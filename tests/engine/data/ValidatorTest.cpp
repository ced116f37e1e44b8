/*
 * Runs the validator over whole asset folders and checks the report it returns: the error texts
 * and the counts of scenes and templates. A clean folder must give no errors, and a folder of
 * broken files must have the listed ones named. The hostile cases each start from a fresh copy of
 * the clean folder with one file replaced, so the expected message can be put down to that file.
 * The root of AssetDatabase is shared state that outlives a call: the first test checks that
 * validating puts it back, and the last one sets it directly to see what a running game would
 * find.
 */
#include "engine/data/Validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "engine/platform/TempFolder.h"

namespace engine::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ValidatorTest : public DataTestFixture {};

TEST_F(ValidatorTest, CleanFolderPassesAndTheDatabaseIsPointedBack) {
    // The root starts at a folder other than the one validated; otherwise the last check could not
    // tell a restored root from one left at "basic".
    AssetDatabase::SetRoot(Fixture("bad"));
    const ValidationReport report = Validator::ValidateAll(Fixture("basic"));
    EXPECT_THAT(report.errors, IsEmpty()) << Joined(report.errors);
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.templates, 4);
    EXPECT_EQ(AssetDatabase::Root(), Fixture("bad").lexically_normal());
}

TEST_F(ValidatorTest, EveryBadFileIsReported) {
    const ValidationReport report = Validator::ValidateAll(Fixture("bad"));
    EXPECT_EQ(report.scenes, 19);
    EXPECT_EQ(report.templates, 4);
    // Each entry needs at least one error containing it. Errors beyond the list do not fail the
    // test, so a new bad fixture must be added here as well as to the scene or template count
    // above.
    for (const char* file : {"bad/assets.json: sprites.lost",
                             "bad/assets.json: sprites.odd",
                             "UnknownType.json",
                             "UnknownField.json",
                             "WrongType.json",
                             "IntRange.json",
                             "Dangling.json",
                             "Ambiguous.json",
                             "UnknownLayer.json",
                             "UnknownTag.json",
                             "UnknownModel.json",
                             "MissingTemplate.json",
                             "Malformed.json",
                             "Many.json",
                             "Limits.json",
                             "SpawnGhost.json",
                             "MissingAsset.json",
                             "BrokenUI.json",
                             "bad/templates/LoopA.json",
                             "bad/templates/LoopB.json",
                             "bad/templates/GivesId.json"})
        EXPECT_THAT(report.errors, Contains(HasSubstr(file))) << Joined(report.errors);
    EXPECT_TRUE(Log::Lines().empty()) << "validate prints its report itself";
    EXPECT_THAT(Validator::ValidateAll(Fixture("nowhere")).errors,
                Contains(HasSubstr("no assets folder at ")));
}

// Hostile data `validate` must catch, each one line: what a field cannot hold (a terrain the
// navigation mesh and physics cannot take), damaged pictures and sounds, a picture header
// claiming gigabytes, and files named outside the assets folder (never read).
TEST_F(ValidatorTest, HostileAssetsAreEachOneClearError) {
    namespace fs = std::filesystem;
    // The hostile files are made from valid ones, so a patched picture or sound differs from a
    // good one only in the bytes changed below.
    const std::string png = TempFolder::ReadText(Fixture("basic") / "sprites/icon.png");
    const std::string wav = TempFolder::ReadText(Fixture("basic") / "sounds/ding.wav");
    // Wraps bare key and value pairs in a scene with one Terrain object. They land right after the
    // "type" entry, so the caller gives no braces and no leading comma.
    auto terrain = [](const std::string& fields) {
        return std::string(R"({"scene": "Ground", "objects": [{"name": "Island", "components": )") +
               R"([{"type": "Terrain", )" + fields + "}]}]}";
    };
    std::string bigHeader = png;  // IHDR's width and height: 100000 x 100000
    // A PNG has 8 bytes of signature, then 4 of chunk length and 4 of chunk type, so the width
    // sits at 16 and the height at 20. Both are big-endian: 0x000186a0 is 100000. The length 4
    // must be given because the literal starts with a zero byte, which would otherwise end the
    // string at once.
    for (int at : {16, 20}) bigHeader.replace(at, 4, std::string("\x00\x01\x86\xa0", 4));
    std::string damagedPng = png;
    // Offset 41 is 8 bytes of signature, 25 of the whole IHDR chunk and 8 for the length and type
    // of the next chunk, so the header still reads as valid and the fault shows only on decoding.
    damagedPng.replace(41, 14, std::string(14, '\xff'));  // the compressed pixels
    std::string cutWav = wav;
    // WAV sizes are little-endian, so these bytes read as 0x1000, which is 4096. Again the
    // explicit length keeps the zero bytes in the string.
    cutWav.replace(40, 4, std::string("\x00\x10\x00\x00", 4));  // data claims 4096 bytes

    // One fault per case: either `file` gets `content`, or `catalogue` replaces assets.json. Only
    // errors containing `says` are counted.
    struct Case {
        const char* name;
        std::string file;       // written into the copy of the clean fixture
        std::string content;    // "" with file "": nothing written
        std::string catalogue;  // assets.json instead, when not ""
        std::string says;
    };
    const std::string sprite = R"({"sprites": {"icon": {"file": "sprites/icon.png"}}})";
    const std::vector<Case> cases = {
        {"terrain size 1e30", "scenes/Ground.json", terrain(R"("size": [1e30, 4, 1e30])"), "",
         "Terrain.size: size must be above 0 on x and z, at least 0 on y, and at most 10000"},
        {"terrain resolution", "scenes/Ground.json", terrain(R"("resolution": 100000)"), "",
         "Terrain.resolution: resolution must be in 2..4097"},
        {"terrain heights", "scenes/Ground.json", terrain(R"("resolution": 3, "heights": [0, 1])"),
         "", "heights holds 2 samples, resolution 3 needs 9"},
        {"damaged picture", "sprites/icon.png", damagedPng, "",
         "assets.json: sprites.icon.file: not a picture"},
        {"picture header of 100000 x 100000", "sprites/icon.png", bigHeader, "",
         "sprites.icon.file: the picture is 100000 x 100000 pixels; at most 8192 a side"},
        {"cut sound", "sounds/ding.wav", cutWav, "",
         "sounds.ding.file: its \"data\" chunk claims 4096 bytes, the file holds 16 after it"},
        {"not a sound", "sounds/ding.wav", "RIFX and nothing more", "",
         "sounds.ding.file: not a WAV sound"},
        {"sprite path out of the folder", "", "",
         R"({"sprites": {"icon": {"file": "../../../../../etc/passwd"}}})",
         "sprites.icon.file: \"../../../../../etc/passwd\" lies outside the assets folder"},
        {"sound path elsewhere", "", "", R"({"sounds": {"ding": {"file": "/etc/passwd"}}})",
         "sounds.ding.file: \"/etc/passwd\" lies outside the assets folder"},
        {"texture path out", "", "",
         R"({"materials": {"snow": {"texture": "sprites/../../x.png"}}})",
         "materials.snow.texture: \"sprites/../../x.png\" lies outside the assets folder"},
        {"font path out", "", "", R"({"fonts": {"Sans": {"file": "../DejaVuSans.ttf"}}})",
         "lies outside the assets folder and the system's font folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // Each case gets its own copy, so damage done by one cannot show up in the report of the
        // next.
        fs::copy(Fixture("basic"), dir.path, fs::copy_options::recursive);
        if (!c.file.empty()) TempFolder::WriteText(dir / c.file, c.content);
        if (!c.catalogue.empty()) TempFolder::WriteText(dir / "assets.json", c.catalogue);
        const ValidationReport report = Validator::ValidateAll(dir.path);
        std::vector<std::string> matching;
        for (const std::string& e : report.errors)
            if (e.find(c.says) != std::string::npos) matching.push_back(e);
        // Exactly one match: none means the fault was missed, two mean it was reported twice.
        // Other errors are let through, since swapping the whole catalogue can leave scenes asking
        // for assets it no longer lists.
        EXPECT_EQ(matching.size(), 1u) << Joined(report.errors);
    }

    // A running game never reads a file named outside: the sprite keeps its colour only.
    TempFolder dir;
    fs::copy(Fixture("basic"), dir.path, fs::copy_options::recursive);
    TempFolder::WriteText(dir / "assets.json",
                          R"({"sprites": {"icon": {"file": "../../../../../etc/passwd"}}})");
    AssetDatabase::SetRoot(dir.path);
    // The refused path does not drop the entry: the sprite is still found by name, with an empty
    // file, and the reason is kept in the catalogue errors.
    ASSERT_NE(AssetDatabase::Find<Sprite>("icon"), nullptr);
    EXPECT_TRUE(AssetDatabase::Find<Sprite>("icon")->file.empty());
    EXPECT_THAT(AssetDatabase::CatalogueErrors(), Contains(HasSubstr("outside the assets folder")));
}

}  // namespace
}  // namespace engine::test
