// UI components read from a scene file by the real loader, wired by their hooks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

class UiSceneDataTest : public test::UiTest {
  protected:
    // Wraps a JSON array of objects in a minimal scene, writes it to disk and loads it from there.
    // The result is null when loading fails, and the reasons are then in errors. Each call
    // overwrites the same file.
    std::unique_ptr<Scene> Load(const std::string& objects, std::vector<std::string>& errors) {
        const auto file = folder / "UiData.json";
        test::TempFolder::WriteText(file, R"({"scene": "UiData", "objects": )" + objects + "}");
        return SceneLoader::LoadFile(file, errors);
    }
    // A fixture member, so the folder exists for the whole test.
    test::TempFolder folder;
};

TEST_F(UiSceneDataTest, FieldsLoadByTheirNamesAndHooksWork) {
    // References are paths from the scene root and may point forward: the toggle's graphic names a
    // child that is listed after it in the file. The two hooks form a chain, from Reload to the
    // toggle and from the toggle to the label.
    const std::string objects = R"([
      {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 2}],
       "children": [
        {"name": "Row", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "anchoredPosition": [0, -10], "sizeDelta": [-40, 100]},
          {"type": "HorizontalLayoutGroup", "spacing": 8,
           "padding": {"left": 4, "right": 6, "top": 2, "bottom": 3}, "childAlignment": "MiddleLeft"},
          {"type": "Image", "color": [0, 0, 0, 0.5]}],
         "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "sizeDelta": [120, 40]},
            {"type": "Text", "text": "12", "fontSize": 20, "resizeTextForBestFit": true,
             "resizeTextMinSize": 10, "resizeTextMaxSize": 30, "color": [1, 1, 1, 1], "alignment": "MiddleRight"}]},
          {"name": "Info", "components": [
            {"type": "RectTransform", "sizeDelta": [40, 40]},
            {"type": "Toggle", "isOn": false, "graphic": "Canvas/Row/Info/Check",
             "onValueChanged": [{"target": "Canvas/Row/Label", "component": "Text", "method": "SetText", "arg": "shown"}]}],
           "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
          {"name": "Reload", "components": [
            {"type": "RectTransform", "sizeDelta": [40, 40]},
            {"type": "Button", "interactable": true,
             "onClick": [{"target": "Canvas/Row/Info", "component": "Toggle", "method": "SetIsOn", "arg": true}]}]}
        ]}
      ]}
    ])";
    std::vector<std::string> errors;
    auto loaded = Load(objects, errors);
    // A fatal check, because the lines below use the scene. The message reads the first error only
    // if there is one.
    ASSERT_TRUE(loaded) << (errors.empty() ? "" : errors.front());
    // Hands the scene over to the engine; the scene() lookups below must come after this to find
    // the loaded objects.
    engine.SetScene(std::move(loaded));

    auto* c = scene().Find("Canvas")->GetComponent<Canvas>();
    EXPECT_EQ(c->referenceResolution, Vec2(1280, 720));
    EXPECT_EQ(c->sortingOrder, 2);
    // 1080 / 720 gives 1.5 pixels per canvas unit, the factor behind the pixel positions further
    // down.
    EXPECT_NEAR(c->ScaleFactor(), 1080.0f / 720.0f, 1e-5f) << "matches the height";

    SceneObject* row = scene().Find("Canvas/Row");
    auto* layout = row->GetComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(layout->spacing, 8.0f);
    // Padding is read by key, so the order left, right, top, bottom in the file does not matter.
    EXPECT_EQ(layout->padding.right, 6);
    EXPECT_EQ(layout->padding.bottom, 3);
    EXPECT_EQ(layout->childAlignment, TextAnchor::MiddleLeft);
    // The fourth number of a color is its alpha. 0.5 has an exact float value, so plain equality
    // works.
    EXPECT_EQ(row->GetComponent<Image>()->color.a, 0.5f);
    EXPECT_EQ(row->GetComponent<RectTransform>()->pivot, Vec2(0.5f, 1));

    auto* label = scene().Find("Canvas/Row/Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(label->resizeTextMaxSize, 30);
    EXPECT_EQ(label->ComputedFontSize(), 30) << "two digits fit the box at the largest size";

    // The row hangs 10 units below the top edge, 20 in from each side (1.5 pixels per unit).
    Frames(1);
    // The frame just run lets the layout group place the label, whose position is checked below.
    // For the row, the top is 1080 - 10 x 1.5 = 1065. It is 1280 - 40 = 1240 units wide and
    // centred, which leaves 20 units, or 30 pixels, on the left.
    const Rect r = row->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.Max().y, 1080 - 15, 1e-3f);
    EXPECT_NEAR(r.x, 30, 1e-3f);
    // The left padding of 4 units is 6 pixels, and MiddleLeft starts the first child right at that
    // edge.
    EXPECT_NEAR(scene().Find("Canvas/Row/Label")->GetComponent<RectTransform>()->ScreenRect().x,
                30 + 6, 1e-3f);

    // Reload's click sets the toggle through its hook; the toggle's hook sets the label.
    std::string error;
    // No frame runs between this click and the checks, so the whole chain must finish inside
    // ClickPath.
    ASSERT_TRUE(UiSystem::ClickPath(scene(), "Canvas/Row/Reload", error)) << error;
    auto* toggle = scene().Find("Canvas/Row/Info")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn);
    // The hook's own "shown" argument reaches SetText, not the toggle's new bool value.
    EXPECT_EQ(label->text, "shown");
    // The check mark is enabled only if the forward reference to it was resolved.
    EXPECT_TRUE(scene().Find("Canvas/Row/Info/Check")->GetComponent<Image>()->IsEnabled());
}

// One file holds two mistakes in different components, so the loader has to go on after the first
// to report both.
TEST_F(UiSceneDataTest, BadValuesAreReportedByField) {
    const std::string objects = R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "alignment": "Sideways"}]},
        {"name": "Row", "components": [{"type": "RectTransform"},
          {"type": "HorizontalLayoutGroup", "padding": {"leftt": 3}}]}
      ]}
    ])";
    std::vector<std::string> errors;
    EXPECT_FALSE(Load(objects, errors));
    std::string all;
    // Joined into one string because the test does not depend on how the messages are split or
    // ordered.
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("alignment"), std::string::npos) << all;
    // The rejected value must be quoted along with its field name.
    EXPECT_NE(all.find("Sideways"), std::string::npos) << all;
    // An unknown key is an error of its own; if it were skipped, the misspelt padding would be
    // lost without notice.
    EXPECT_NE(all.find("leftt"), std::string::npos) << all;
}

}  // namespace
}  // namespace engine
