/*
 * Checks text measuring, size fitting, file errors and caching on the default font. Many
 * expectations relate two measurements, such as double size giving double width, so they do not
 * depend on the font's exact metrics. Load builds a new Font from a path, while Get goes through a
 * cache that outlives a single call.
 */
#include "engine/data/Font.h"

#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override { Font::ResetForTests(); }
    void TearDown() override { Font::ResetForTests(); }

    // Initialised while the fixture is constructed, so before SetUp runs the reset; this shared
    // pointer keeps the font alive through it.
    std::shared_ptr<Font> font = Font::Load(Font::DefaultFontPath());
};

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithSize) {
    float one = font->MeasureWidth("Gem", 20);
    float two = font->MeasureWidth("Gems", 20);
    EXPECT_GT(one, 0.0f);
    EXPECT_GT(two, one);
    EXPECT_NEAR(font->MeasureWidth("Gem", 40), 2 * one, 1e-3f);
    EXPECT_EQ(font->MeasureWidth("", 20), 0.0f);
    EXPECT_NEAR(font->LineHeight(40), 2 * font->LineHeight(20), 1e-3f);
    EXPECT_GT(font->LineHeight(20), 20.0f) << "a line is taller than the em";
}

TEST_F(FontTest, KerningAndLinesAreMeasured) {
    EXPECT_LT(font->MeasureWidth("AV", 50),
              font->MeasureWidth("A", 50) + font->MeasureWidth("V", 50))
        << "the AV pair kerns closer";
    // The width of a text with line breaks is that of its widest line, not the sum.
    EXPECT_FLOAT_EQ(font->MeasureWidth("ab\nwide line\ncd", 20),
                    font->MeasureWidth("wide line", 20));
    // Two bytes of UTF-8 make one glyph (DejaVu gives e and é the same advance); a stray byte
    // measures as one replacement glyph.
    EXPECT_FLOAT_EQ(font->MeasureWidth("\xC3\xA9", 20), font->MeasureWidth("e", 20));
    EXPECT_FLOAT_EQ(font->MeasureWidth("\xE9", 20), font->MeasureWidth("\xEF\xBF\xBD", 20));
}

TEST_F(FontTest, BestFitShrinksLongTextAndGrowsShortTextToTheMax) {
    const float width = 200;
    const float height = 60;
    int shortFit = font->BestFitSize("12", width, height, 10, 40);
    int longFit = font->BestFitSize("1,234,567,890 gems collected", width, height, 10, 40);
    EXPECT_EQ(shortFit, 40);
    EXPECT_LT(longFit, 40);
    EXPECT_GT(longFit, 10);

    // The answer is the largest size that fits: one more pixel no longer does.
    const char* text = "1,234,567,890 gems collected";
    EXPECT_LE(font->MeasureWidth(text, longFit), width);
    // longFit is below the maximum of 40, so longFit + 1 was a permitted size and was turned down
    // for its width.
    EXPECT_GT(font->MeasureWidth(text, longFit + 1), width);

    // Here height decides: a line is taller than its size, so two lines at 30 would need more than
    // 60 and the answer is at most 29.
    int twoLines = font->BestFitSize("12\n34", width, height, 10, 40);
    EXPECT_LE(2 * font->LineHeight(twoLines), height);
    EXPECT_GT(2 * font->LineHeight(twoLines + 1), height);

    EXPECT_EQ(font->BestFitSize(text, 5, 5, 10, 40), 10) << "nothing fits: the smallest size";
}

TEST_F(FontTest, BadFilesAreFileErrorsNamingThePath) {
    TempFolder dir;
    TempFolder::WriteText(dir / "notes.ttf", "just some text, long enough to look at");
    auto bytes = Files::ReadAllBytes(Font::DefaultFontPath());
    ASSERT_TRUE(bytes);
    // Keeps only the first 400 bytes of a good font. The temporary stream is closed at the end of
    // the statement, so the bytes are written out before Load opens the file.
    std::ofstream(dir / "cut.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), 400);

    for (const char* name : {"missing.ttf", "notes.ttf", "cut.ttf"}) {
        SCOPED_TRACE(name);
        try {
            Font::Load(dir / name);
            FAIL() << "loaded a bad font";
        } catch (const FileError& e) {
            EXPECT_THAT(e.what(), HasSubstr((dir / name).string()));
            EXPECT_EQ(e.Path(), dir / name);
        }
    }
}

TEST_F(FontTest, GetCachesByPath) {
    auto first = Font::Get(Font::DefaultFontPath());
    EXPECT_EQ(Font::Get(Font::DefaultFontPath()), first);
    EXPECT_NE(first, font) << "Load always reads afresh";
}

}  // namespace
}  // namespace engine
