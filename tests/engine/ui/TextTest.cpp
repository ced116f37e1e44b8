/*
 * Checks how a label picks its font size: the largest whole size in its best-fit range at which
 * the text fits the box, the minimum when nothing fits, and its own fontSize when best fit is off
 * or the font cannot be loaded. The tests change a label's fields and ask ComputedFontSize again,
 * so a size kept from before a change would show. Limits are measured with the default font at run
 * time, not written down as numbers.
 */
#include "engine/ui/Text.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/data/Font.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTest;

class TextTest : public UiTest {
  protected:
    // The range is 8 to 60, so a result strictly between the two can only come from fitting the
    // text.
    Text* Label(const std::string& content, Vec2 box) {
        RectTransform* rt = Element("Label", {0, 0}, box);
        auto* t = rt->GetObject().AddComponent<Text>();
        t->text = content;
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 8;
        t->resizeTextMaxSize = 60;
        return t;
    }
    std::shared_ptr<Font> font = Font::Get(Font::DefaultFontPath());
};

TEST_F(TextTest, BestFitShrinksLongTextToTheLargestSizeThatFits) {
    const Vec2 box(160, 40);
    Text* label = Label("1,234,567 gems", box);
    const int size = label->ComputedFontSize();
    EXPECT_LT(size, 60);
    EXPECT_GT(size, 8);
    EXPECT_LE(font->MeasureWidth(label->text, static_cast<float>(size)), box.x);
    EXPECT_LE(font->LineHeight(static_cast<float>(size)), box.y);
    const float next = static_cast<float>(size + 1);
    EXPECT_TRUE(font->MeasureWidth(label->text, next) > box.x || font->LineHeight(next) > box.y)
        << "one size larger no longer fits";

    // Short text grows to the maximum; two lines need room for both.
    label->text = std::string("7");  // not = "7": GCC 12 warns falsely (-Wrestrict) on it
    // Here the 40-unit height still limits the single digit, so only the upper bound is checked;
    // the 400 x 400 box then leaves 60 as the only limit.
    const int shortSize = label->ComputedFontSize();
    label->GetComponent<RectTransform>()->sizeDelta = {400, 400};
    EXPECT_EQ(label->ComputedFontSize(), 60);
    EXPECT_LE(shortSize, 60);
    label->GetComponent<RectTransform>()->sizeDelta = box;
    label->text = "level 1\nmine speed: 1.1";
    EXPECT_LE(2 * font->LineHeight(static_cast<float>(label->ComputedFontSize())), box.y);

    // The box is in canvas units: the size does not change with the window.
    label->text = "1,234,567 gems";
    Screen::SetSize(1280, 720);
    EXPECT_EQ(label->ComputedFontSize(), size);

    // Without best fit the label shows its own size.
    label->resizeTextForBestFit = false;
    label->fontSize = 33;
    EXPECT_EQ(label->ComputedFontSize(), 33);
}

TEST_F(TextTest, TextThatFitsNowhereGetsTheMinimum) {
    Text* label = Label("a very long line that cannot fit in a tiny box at all", {20, 5});
    EXPECT_EQ(label->ComputedFontSize(), 8);
}

TEST_F(TextTest, BadFontOrRangeIsOneLogLineAndAUsableSize) {
    Text* label = Label("12", {200, 60});
    auto missing = std::make_shared<FontAsset>();
    missing->name = "ghost";
    missing->file = "/no/such/font.ttf";
    label->font.name = "ghost";
    label->font.data = missing;
    label->fontSize = 20;
    // Asked twice because a label is asked again and again: the failure may leave only one line in
    // the log.
    EXPECT_EQ(label->ComputedFontSize(), 20);
    EXPECT_EQ(label->ComputedFontSize(), 20);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("Label"), std::string::npos) << Log::Lines()[0];

    Log::Clear();
    Text* swapped = Label("12", {200, 60});
    swapped->resizeTextMinSize = 40;
    swapped->resizeTextMaxSize = 10;
    // Read as 10 to 40, the range gives 40, since "12" fits the box at its upper end.
    EXPECT_EQ(swapped->ComputedFontSize(), 40) << "the range is used the right way round";
    swapped->ComputedFontSize();
    EXPECT_EQ(Log::Lines().size(), 1u);
}

}  // namespace
}  // namespace engine
