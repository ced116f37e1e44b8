// UiFocus: the D-pad and Tab walk the controls on screen in draw order; a question's shade
// keeps the focus on the question and "back" cancels it.
#include "frontend/UiFocus.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

namespace frontend {
namespace {

class UiFocusTest : public engine::test::UiTest {
  protected:
    // Builds a clickable control and appends its name to the click log. The listener captures the
    // name by value because the argument may be gone by the time of the click.
    engine::Button* Add(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                        engine::SceneObject* parent = nullptr) {
        engine::RectTransform* rt = Element(name, at, size, parent);
        rt->GetObject().AddComponent<engine::Image>();
        auto* b = rt->GetObject().AddComponent<engine::Button>();
        b->onClick.AddListener([this, name](const engine::HookArg&) { clicks += name + ";"; });
        return b;
    }
    // Has to match the screen size set in UiTest::SetUp, or the focus would judge visibility
    // against a different area.
    const engine::Vec2 screen{1920, 1080};
    std::string clicks;
    UiFocus focus;
};

TEST_F(UiFocusTest, TheFocusWalksTheControlsAndAQuestionKeepsItToItself) {
    engine::Button* info = Add("Info", {-800, 400}, {88, 88});
    engine::Button* restart = Add("Restart", {800, 400}, {88, 88});
    EXPECT_EQ(focus.Focused(scene(), screen), nullptr);
    // With nothing focused, a press only brings up the focus and reports false; the log at the end
    // confirms that Info was not clicked here.
    EXPECT_FALSE(focus.Press(scene(), screen)) << "the first press shows the focus";
    EXPECT_EQ(focus.Focused(scene(), screen), info);
    focus.Move(scene(), screen, 1);
    EXPECT_EQ(focus.Focused(scene(), screen), restart);
    focus.Move(scene(), screen, 1);
    EXPECT_EQ(focus.Focused(scene(), screen), info) << "round again";
    EXPECT_FALSE(focus.Back(scene(), screen)) << "no question to cancel";

    // The question: a shade over everything (its click cancels), its two answers above it.
    engine::SceneObject* question = &Element("Question", {0, 0}, {1920, 1080})->GetObject();
    // Created before the answers, so it is drawn beneath them and covers only the older controls.
    // It is a button too, yet the focus steps pass over it: Yes, No, Yes.
    Add("Shade", {0, 0}, {1920, 1080}, question);
    engine::Button* yes = Add("Yes", {-160, -100}, {280, 96}, question);
    engine::Button* no = Add("No", {160, -100}, {280, 96}, question);
    EXPECT_EQ(focus.Focused(scene(), screen), nullptr) << "the control under the shade let go";
    focus.Move(scene(), screen, 1);
    EXPECT_EQ(focus.Focused(scene(), screen), yes);
    focus.Move(scene(), screen, 1);
    focus.Move(scene(), screen, 1);
    EXPECT_EQ(focus.Focused(scene(), screen), yes) << "only the question's answers";
    focus.Move(scene(), screen, -1);
    EXPECT_EQ(focus.Focused(scene(), screen), no);
    EXPECT_TRUE(focus.Press(scene(), screen));
    EXPECT_TRUE(focus.Back(scene(), screen));
    // Press clicked the focused No and Back clicked the shade, in that order; the earlier calls
    // that returned false left no entry.
    EXPECT_EQ(clicks, "No;Shade;");

    question->SetActive(false);
    // Hiding the question leaves nothing focused, and a backward step from there starts at the
    // last control in draw order, Restart.
    focus.Move(scene(), screen, -1);
    EXPECT_EQ(focus.Focused(scene(), screen), restart) << "the screen's own controls again";
}

}  // namespace
}  // namespace frontend
