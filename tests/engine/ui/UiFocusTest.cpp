// UiFocus: the D-pad and Tab walk the controls on screen in draw order; a question's shade
// keeps the focus on the question and "back" cancels it.
#include "engine/ui/UiFocus.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

class UiFocusTest : public test::UiTest {
  protected:
    Button* Add(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        RectTransform* rt = Element(name, at, size, parent);
        rt->GetObject().AddComponent<Image>();
        auto* b = rt->GetObject().AddComponent<Button>();
        b->onClick.AddListener([this, name](const HookArg&) { clicks += name + ";"; });
        return b;
    }
    std::string clicks;
    UiFocus& focus() { return UiFocus::Of(scene()); }
};

TEST_F(UiFocusTest, TheFocusWalksTheControlsAndAQuestionKeepsItToItself) {
    Button* info = Add("Info", {-800, 400}, {88, 88});
    Button* restart = Add("Restart", {800, 400}, {88, 88});
    EXPECT_EQ(focus().Focused(), nullptr);
    EXPECT_FALSE(focus().Press()) << "the first press shows the focus";
    EXPECT_EQ(focus().Focused(), info);
    focus().Move(1);
    EXPECT_EQ(focus().Focused(), restart);
    focus().Move(1);
    EXPECT_EQ(focus().Focused(), info) << "round again";
    EXPECT_FALSE(focus().Back()) << "no question to cancel";
    EXPECT_FALSE(focus().Modal());

    // The question: a shade over everything (its click cancels), its two answers above it.
    SceneObject* question = &Element("Question", {0, 0}, {1920, 1080})->GetObject();
    Add("Shade", {0, 0}, {1920, 1080}, question);
    Button* yes = Add("Yes", {-160, -100}, {280, 96}, question);
    Button* no = Add("No", {160, -100}, {280, 96}, question);
    EXPECT_EQ(focus().Focused(), nullptr) << "the control under the shade let go";
    EXPECT_TRUE(focus().Modal());
    focus().Move(1);
    EXPECT_EQ(focus().Focused(), yes);
    focus().Move(1);
    focus().Move(1);
    EXPECT_EQ(focus().Focused(), yes) << "only the question's answers";
    focus().Move(-1);
    EXPECT_EQ(focus().Focused(), no);
    EXPECT_TRUE(focus().Press());
    EXPECT_TRUE(focus().Back());
    EXPECT_EQ(clicks, "No;Shade;");

    question->SetActive(false);
    focus().Move(-1);
    EXPECT_EQ(focus().Focused(), restart) << "the screen's own controls again";
}

}  // namespace
}  // namespace engine
