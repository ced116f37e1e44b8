/*
 * Checks lookups in the asset catalogue and the project table against fixture folders. The
 * fixture's SetUp points the process-wide database at the basic folder, and a test that needs
 * another folder calls SetRoot before its first lookup. Good data is checked through typed Find
 * calls and name lists. Broken or absent data is checked through the error lists, which can be
 * read while lookups still return null or built-in values.
 */
#include "engine/data/AssetDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "engine/data/Font.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AssetDatabaseTest : public DataTestFixture {};

TEST_F(AssetDatabaseTest, CatalogueHasEveryKindOfEntry) {
    EXPECT_THAT(AssetDatabase::CatalogueErrors(), IsEmpty());
    auto coin = AssetDatabase::Find<Sprite>("coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name, "coin");
    EXPECT_EQ(coin->color, Vec4(1, 0.8f, 0.2f, 1));
    EXPECT_EQ(coin->size, Vec2(64, 64));
    EXPECT_TRUE(coin->file.empty());
    auto icon = AssetDatabase::Find<Sprite>("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->file, AssetDatabase::Root() / "sprites/icon.png") << "relative to the folder";
    EXPECT_EQ(icon->size, Vec2(2, 3));

    auto ding = AssetDatabase::Find<SoundClip>("ding");
    ASSERT_TRUE(ding);
    EXPECT_EQ(ding->clip.name, "ding");
    EXPECT_EQ(ding->clip.file.filename(), "ding.wav");
    auto font = AssetDatabase::Find<FontAsset>("DejaVuSans");
    // Both the entry and the Font it holds must be there, since the next line goes through the two
    // pointers.
    ASSERT_TRUE(font && font->font);
    EXPECT_GT(font->font->LineHeight(20), 0.0f);
    auto snow = AssetDatabase::Find<Material>("snow");
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->color, Vec4(0.9f, 0.95f, 1, 1));
    auto target = AssetDatabase::Find<RenderTarget>("Textures/screenshot_texture");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width, 1280);
    EXPECT_EQ(target->height, 720);

    EXPECT_EQ(AssetDatabase::Find("sound", "coin"), nullptr) << "names are per kind";
    EXPECT_THAT(AssetDatabase::Names("sprite"), ElementsAre("coin", "icon"));
}

TEST_F(AssetDatabaseTest, ProjectTableNamesLayersAndTags) {
    EXPECT_THAT(AssetDatabase::ProjectErrors(), IsEmpty());
    EXPECT_EQ(AssetDatabase::LayerByName("Player"), 8);
    EXPECT_EQ(AssetDatabase::LayerByName("Default"), 0);
    EXPECT_EQ(AssetDatabase::LayerByName("Lava"), std::nullopt);
    EXPECT_EQ(AssetDatabase::LayerName(5), "UI");
    EXPECT_EQ(AssetDatabase::LayerName(3), "");
    // Layer numbers run from 0 to 31, so 32 is one past the end; it gives the same empty name as
    // the unnamed layer 3 instead of failing.
    EXPECT_EQ(AssetDatabase::LayerName(32), "");
    EXPECT_TRUE(AssetDatabase::IsKnownTag("DashBoardImage"));
    EXPECT_TRUE(AssetDatabase::IsKnownTag("Untagged"));
    EXPECT_FALSE(AssetDatabase::IsKnownTag("Boss"));
}

TEST_F(AssetDatabaseTest, BadEntriesAreReportedAndLoggedOnce) {
    AssetDatabase::SetRoot(Fixture("bad"));
    const auto& errors = AssetDatabase::CatalogueErrors();
    ASSERT_EQ(errors.size(), 2u) << Joined(errors);
    EXPECT_THAT(errors[0], HasSubstr("bad/assets.json: sprites.lost.file: no file at "));
    EXPECT_THAT(errors[1], HasSubstr("bad/assets.json: sprites.odd.color: expected an array of 4"));
    // The two faults differ in effect: an entry whose picture is absent is kept, while one with a
    // malformed colour is dropped.
    EXPECT_TRUE(AssetDatabase::Find<Sprite>("lost")) << "still drawable, as a plain rectangle";
    EXPECT_FALSE(AssetDatabase::Find<Sprite>("odd"));
    // A second lookup of the same entry: if each Find logged its problem, the log would now hold
    // more lines than the two errors.
    AssetDatabase::Find<Sprite>("lost");
    EXPECT_EQ(Log::Lines(), errors) << "a running game reports catalogue problems in its log";
}

TEST_F(AssetDatabaseTest, MissingFilesAreErrorsNotEmptyTables) {
    AssetDatabase::SetRoot(Fixture("nowhere"));
    EXPECT_THAT(AssetDatabase::CatalogueErrors(), ElementsAre(HasSubstr("no asset catalogue at ")));
    EXPECT_THAT(AssetDatabase::ProjectErrors(), ElementsAre(HasSubstr("no project table at ")));
    EXPECT_EQ(AssetDatabase::LayerByName("Default"), 0) << "the built-in layer stays";
    std::vector<std::string> errors;
    EXPECT_EQ(AssetDatabase::FindTemplate("Coin", &errors), nullptr);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("no template named \"Coin\"")));
    errors.clear();
    // This name is refused for its form, not reported as absent, so its message differs from the
    // one above.
    EXPECT_EQ(AssetDatabase::FindTemplate("../basic/templates/Coin", &errors), nullptr);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("bad template name")));
}

}  // namespace
}  // namespace engine::test
