// The checks `frostmine validate` makes of each level by starting it: the shipped levels pass,
// and a copy of the assets with a button pushed off the screen, a text too big for its box, a
// label hung high over its igloo, a crystal out in the sea and a hint line fixed in the middle of
// the screen (where a guided run walks the player under it) gets one line for each.
#include "app/LevelChecks.h"

#include <algorithm>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/AssetDatabase.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"
#include "game/ui/CameraRig.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/levels/ShippedLevels.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Json = nlohmann::json;

class LevelChecksTest : public AppTest {};

Json Read(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const Json& j) {
    std::ofstream(file) << j.dump(1);
}

// The object named `name` anywhere below `list` (a list of objects), or null.
Json* Named(Json& list, const std::string& name) {
    for (Json& o : list) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Json* found = Named(o["children"], name)) return found;
    }
    return nullptr;
}

Json* ComponentOf(Json& o, const std::string& type) {
    for (Json& c : o["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

TEST_F(LevelChecksTest, TheShippedLevelsPass) {
    std::vector<std::string> errors;
    EXPECT_EQ(LevelChecks::Run(engine::AssetDatabase::Root(), errors),
              int(game::test::ShippedLevels().size()));
    EXPECT_THAT(errors, IsEmpty()) << ::testing::PrintToString(errors);
}

TEST_F(LevelChecksTest, ABrokenLevelGetsALinePerProblem) {
    const fs::path assets = data / "assets";
    fs::copy(engine::AssetDatabase::Root(), assets, fs::copy_options::recursive);
    for (int n : game::test::ShippedLevels(assets))
        if (n != 1) fs::remove(assets / "scenes" / (game::test::LevelName(n) + ".json"));

    const fs::path canvasFile = assets / "templates" / "LevelCanvas.json";
    Json canvas = Read(canvasFile);
    Json& top = canvas["root"]["children"];
    Json* reload = Named(top, "SettingsButton");
    Json* speed = Named(top, "Speed");
    ASSERT_TRUE(reload && speed);
    (*ComponentOf(*reload, "RectTransform"))["anchoredPosition"] = {300, -24};
    (*ComponentOf(*speed, "RectTransform"))["sizeDelta"] = {440, 16};
    // The hint line over the middle of the screen, and no moving aside.
    Json* guide = Named(top, "Guide");
    Json* hint = guide ? Named((*guide)["children"], "Hint") : nullptr;
    ASSERT_TRUE(guide && hint);
    Json& components = (*guide)["components"];
    components.erase(
        std::remove_if(components.begin(), components.end(),
                       [](const Json& c) { return c.value("type", "") == "MovesAside"; }),
        components.end());
    Json& place = *ComponentOf(*hint, "RectTransform");
    place["anchorMin"] = place["anchorMax"] = place["pivot"] = {0.5, 0.5};
    place["anchoredPosition"] = {0, 0};
    place["sizeDelta"] = {1000, 900};
    Write(canvasFile, canvas);

    const fs::path levelFile = assets / "scenes" / "Level1.json";
    Json level = Read(levelFile);
    Json* igloo = Named(level["objects"], "Igloo");
    ASSERT_TRUE(igloo);
    Json* label = Named((*igloo)["children"], "Label");
    ASSERT_TRUE(label);
    (*label)["position"] = {0, 14, 0};
    // The first mining crystal, out in the sea.
    Json* crystal = nullptr;
    for (Json& o : level["objects"])
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "Facility_CrystalPieces" && !crystal) crystal = &o;
    ASSERT_TRUE(crystal);
    (*crystal)["position"] = {90, 0, 90};
    const std::string crystalName = (*crystal)["name"];
    Write(levelFile, level);

    // The player's settings, written through to their folder: the guided runs start from none
    // and never write there.
    const fs::path player = data / "player";
    engine::Settings::Open(player);
    engine::Settings::SetInt("Coin", 77);
    engine::Settings::SetInt("LevelCount", 2);
    const std::string stored = ReadFile(player / "settings.json");
    const auto written = fs::last_write_time(player / "settings.json");

    std::vector<std::string> errors;
    EXPECT_EQ(LevelChecks::Run(assets, errors), 1);
    EXPECT_EQ(ReadFile(player / "settings.json"), stored);
    EXPECT_EQ(fs::last_write_time(player / "settings.json"), written) << "not even written again";
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 77);
    EXPECT_EQ(engine::Settings::GetInt("LevelCount"), 2);
    EXPECT_EQ(engine::Settings::FilePath(), player / "settings.json");
    const std::string joined = ::testing::PrintToString(errors);
    for (const char* shape : {"16:9", "4:3", "21:9", "9:16"})
        EXPECT_THAT(
            errors,
            Contains(AllOf(HasSubstr("scenes/Level1.json: object \"Canvas/SettingsButton\""),
                           HasSubstr("at " + std::string(shape) + " the UI element lies outside"))))
            << joined;
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("Canvas/InfoToggle/Background/Speed"),
                                       HasSubstr("does not fit"))))
        << joined;
    EXPECT_THAT(errors,
                Contains(AllOf(HasSubstr("object \"Igloo\""), HasSubstr("its label stands"))))
        << joined;
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("object \"" + crystalName + "\""),
                                       HasSubstr("cannot be reached"))))
        << joined;
    for (const char* shape : {"16:9", "4:3", "21:9", "9:16"})
        EXPECT_THAT(errors, Contains(AllOf(HasSubstr("object \"Canvas/Guide/Hint\": at " +
                                                     std::string(shape) + " it covers the player"),
                                           HasSubstr("sampled frames of a guided run"))))
            << joined;
    for (const std::string& e : errors)
        EXPECT_THAT(e, ::testing::StartsWith("scenes/Level1.json: object \"")) << e;
}

// What is drawn must be what acts: an area whose trigger is a square (its corners act far
// beyond the ring), a ring drawn larger than its trigger, an area that takes the player's body
// instead of its feet and a placed crystal's ring drawn off its trigger are each refused; the
// areas left as they are pass.
TEST_F(LevelChecksTest, AnAreaActingOffItsDrawnRingGetsALine) {
    const fs::path assets = data / "assets";
    fs::copy(engine::AssetDatabase::Root(), assets, fs::copy_options::recursive);
    for (int n : game::test::ShippedLevels(assets))
        if (n != 1) fs::remove(assets / "scenes" / (game::test::LevelName(n) + ".json"));
    const fs::path levelFile = assets / "scenes" / "Level1.json";
    Json level = Read(levelFile);
    auto areaOf = [&level](const std::string& facility) {
        Json* f = Named(level["objects"], facility);
        Json* a = f ? Named((*f)["children"], "Area") : nullptr;
        EXPECT_TRUE(a) << facility;
        return a;
    };
    Json* igloo = areaOf("Igloo");
    Json* bridge = areaOf("BrickBridge");
    Json* crystal = areaOf("CrystalA");
    ASSERT_TRUE(igloo && bridge && crystal);
    Json& trigger = *ComponentOf(*igloo, "CapsuleCollider");
    trigger = {{"type", "BoxCollider"},
               {"isTrigger", true},
               {"center", {0, 50, 0}},
               {"size", {1, 100, 1}}};
    (*Named((*bridge)["children"], "Ring"))["scale"] = {1.3, 1, 1.3};
    (*ComponentOf(*crystal, "ActionOnCollision"))["layerNames"] = {"Player"};
    (*ComponentOf(*crystal, "ActionOffCollision"))["layerNames"] = {"Player"};
    Write(levelFile, level);
    const fs::path placedFile = assets / "templates" / "MiningCrystal.json";
    Json placed = Read(placedFile);
    Json* placedArea = Named(placed["root"]["children"], "Area");
    ASSERT_TRUE(placedArea);
    (*Named((*placedArea)["children"], "Ring"))["position"] = {0.1, 1.1, 0};
    Write(placedFile, placed);

    std::vector<std::string> errors;
    EXPECT_EQ(LevelChecks::Run(assets, errors), 1);
    const std::string joined = ::testing::PrintToString(errors);
    auto line = [](const std::string& object, const std::string& drawn, const char* acts) {
        std::string who = "object \"", what = "but \"";
        who += object;
        who += "\": its interaction area acts ";
        who += acts;
        what += drawn;
        what += "\" is drawn";
        return Contains(
            AllOf(HasSubstr(who), HasSubstr(what), HasSubstr("must agree within 0.20")));
    };
    EXPECT_THAT(errors, line("Igloo", "Ring", "1.55 to 2.17 round")) << joined;
    EXPECT_THAT(errors, line("BrickBridge", "Ring", "1.55 round")) << joined;
    EXPECT_THAT(errors, line("CrystalA", "Area", "1.90 round")) << joined;
    EXPECT_THAT(errors, line("template MiningCrystal: Crystal", "Ring", "1.55 round")) << joined;
    for (const std::string& e : errors) {
        if (e.find("\"BrickBridge\"") != std::string::npos) {
            EXPECT_THAT(e, Not(HasSubstr("\"Area\" is drawn"))) << "its disc is as wide as it acts";
        }
    }
    for (const char* fine : {"CargoShip", "TentCamp", "FarCrystalA", "BoardBridge"}) {
        std::string quoted = "\"";
        quoted += fine;
        quoted += "\"";
        EXPECT_THAT(joined, Not(HasSubstr(quoted)));
    }
}

}  // namespace
}  // namespace app::test
