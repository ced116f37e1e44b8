// What one scene may expand to: template bombs and oversized scenes are refused before any
// object is built, naming the templates that multiply; the count itself mirrors the builder.
#include "engine/data/ExpansionCount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DataTestFixture.h"
#include "engine/core/Engine.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Validator.h"
#include "engine/platform/TempFolder.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// "Bomb3" (built with +=: GCC 12 warns falsely about "literal" + std::to_string).
std::string Numbered(const char* base, int i) {
    std::string name = base;
    name += std::to_string(i);
    return name;
}

// An assets folder written by the test: scenes and templates from JSON.
class HostileAssets {
  public:
    HostileAssets() {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        TempFolder::WriteText(dir / "project.json", R"({"layers": {"Default": 0}, "tags": []})");
        TempFolder::WriteText(dir / "assets.json", "{}");
    }
    void Scene(const std::string& name, const Json& objects) const {
        TempFolder::WriteText(dir / "scenes" / (name + ".json"),
                              Json{{"scene", name}, {"objects", objects}}.dump());
    }
    void Template(const std::string& name, const Json& root) const {
        TempFolder::WriteText(dir / "templates" / (name + ".json"),
                              Json{{"template", name}, {"root", root}}.dump());
    }
    // Bomb0 .. Bomb(levels-1), each holding `copies` instances of the next.
    void Bomb(int levels, int copies) const {
        for (int i = 0; i < levels; ++i) {
            Json root = {{"name", Numbered("B", i)}};
            if (i + 1 < levels)
                root["children"] = Json::array({Json{{"template", Numbered("Bomb", i + 1)}}});
            if (i + 1 < levels)
                for (int c = 1; c < copies; ++c)
                    root["children"].push_back({{"template", Numbered("Bomb", i + 1)}});
            Template(Numbered("Bomb", i), root);
        }
    }

    TempFolder dir;
};

class ExpansionCountTest : public DataTestFixture {};

TEST_F(ExpansionCountTest, ATemplateBombIsRefusedBeforeAnythingIsBuilt) {
    HostileAssets assets;
    assets.Bomb(10, 10);  // 10^10 objects
    assets.Scene("Bomb", Json::array({{{"template", "Bomb0"}}}));
    const std::string chain =
        "most of them through the templates Bomb0 -> Bomb1 -> Bomb2 -> Bomb3 -> Bomb4 -> "
        "Bomb5 -> Bomb6 -> Bomb7 -> Bomb8 -> Bomb9";
    AssetDatabase::SetRoot(assets.dir.path);

    std::vector<std::string> errors;
    EXPECT_EQ(SceneLoader::Load("Bomb", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_THAT(errors[0], HasSubstr("scenes/Bomb.json: expands to more than 250000 objects "
                                     "(the most one scene may hold), " +
                                     chain));

    // Putting one into a running scene is refused the same way, with one log line.
    Engine engine;
    engine.SetScene(std::make_unique<engine::Scene>("Running"));
    Log::Clear();
    EXPECT_EQ(Instantiate(TemplateRef{"Bomb3", nullptr}), nullptr);
    EXPECT_EQ(engine.ActiveScene()->ObjectCount(), 0u);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr("Bomb3.json: expands to more than 250000 objects"));

    // validate says it of the scene and of each template too large alone; the smaller ones
    // (Bomb4: 111,111 objects) still check clean.
    const ValidationReport report = Validator::ValidateAll(assets.dir.path);
    EXPECT_EQ(report.errors.size(), 1u + 4u) << Joined(report.errors);
    for (const std::string& e : report.errors) EXPECT_THAT(e, HasSubstr("expands to more than"));
}

TEST_F(ExpansionCountTest, TooManyObjectsOrTooLargeAFileIsSaidSo) {
    HostileAssets assets;
    Json many = Json::array();
    for (uint64_t i = 0; i <= ExpansionCount::kMaxObjects; ++i) many.push_back({{"name", "O"}});
    assets.Scene("Wide", Json::array({{{"name", "Root"}, {"children", many}}}));
    // Over the limit in the sum of the roots only.
    assets.Template("Half",
                    {{"name", "H"}, {"children", Json(many.begin(), many.begin() + 200000)}});
    assets.Scene("Halves", Json::array({{{"template", "Half"}}, {{"template", "Half"}}}));
    assets.Scene("Huge", Json::array());
    std::filesystem::resize_file(assets.dir / "scenes/Huge.json", 9u << 20);  // sparse
    AssetDatabase::SetRoot(assets.dir.path);

    struct Case {
        const char* scene;
        std::string says;
    };
    const Case cases[] = {
        {"Wide", "scenes/Wide.json: holds more than 250000 objects (the most one scene may hold)"},
        {"Halves",
         "scenes/Halves.json: expands to more than 250000 objects (the most one scene may hold), "
         "most of them through the templates Half"},
        {"Huge", "scenes/Huge.json: it holds 9 MiB, more than the 8 MiB a data file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> errors;
        EXPECT_EQ(SceneLoader::Load(c.scene, errors), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_THAT(errors[0], HasSubstr(c.says));
    }
}

// The count is what the builder makes: instances of instances, a template's children and the
// instance's own, a cycle (the builder's error) and data nested deeper than any stack takes.
TEST_F(ExpansionCountTest, TheCountIsWhatTheBuilderMakes) {
    HostileAssets assets;
    assets.Template("Leaf", {{"name", "L"}, {"children", {{{"name", "a"}}, {{"name", "b"}}}}});
    assets.Template("Wrap", {{"template", "Leaf"}, {"children", {{{"template", "Leaf"}}}}});
    assets.Template("LoopA", {{"name", "A"}, {"children", {{{"template", "LoopB"}}}}});
    assets.Template("LoopB", {{"name", "B"}, {"children", {{{"template", "LoopA"}}}}});
    const Json tree = {
        {"name", "Root"},
        {"children",
         {{{"template", "Wrap"}, {"children", {{{"name", "own"}}}}},
          {{"template", "Leaf"}, {"name", "Renamed"}},
          {{"name", "Plain"}, {"children", {{{"name", "x"}}, {{"template", "Missing"}}}}}}}};
    assets.Scene("Mixed", Json::array({tree}));
    AssetDatabase::SetRoot(assets.dir.path);

    std::vector<std::string> errors;
    auto scene = SceneLoader::Load("Mixed", errors);
    ASSERT_EQ(scene, nullptr) << "the missing template is an error";
    // Wrap: Leaf's 3 + another Leaf's 3 + own 1 = 7; Leaf 3; Plain 1 + x + the missing one = 3.
    EXPECT_EQ(ExpansionCount::Of(tree), 1u + 7u + 3u + 3u);
    // A, B, and A met again inside itself, where the count (like the builder) stops.
    EXPECT_EQ(ExpansionCount::Of(Json{{"template", "LoopA"}}), 3u);

    Json deep = {{"name", "d"}};
    for (int i = 0; i < 100000; ++i) deep = Json{{"name", "d"}, {"children", {std::move(deep)}}};
    EXPECT_EQ(ExpansionCount::Of(deep), 100001u);
}

}  // namespace
}  // namespace engine::test
