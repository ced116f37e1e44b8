/*
 * Exercises the UI's static entry points on a live scene: finding the control under a point,
 * clicking a control by its path, turning pointer events into clicks and listing graphics for
 * drawing. Buttons append their names to one string, so a test sees which were clicked and in what
 * order. Hit testing and the graphics list must agree: hierarchy order within a canvas, sorting
 * order between canvases, and the control drawn last is hit first. A press is remembered per
 * pointer id until its release, so the order of pointer events matters.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTest;

class UiSystemTest : public UiTest {
  protected:
    // The listener copies the name, because the reference is no longer valid when a click arrives
    // after this call has returned.
    Button* AddButton(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        auto* b = Element(name, at, size, parent)->GetObject().AddComponent<Button>();
        b->onClick.AddListener([this, name](const HookArg&) { clicks += name + ";"; });
        return b;
    }
    Selectable* Hit(float x, float y) { return UiSystem::HitTest(scene(), {x, y}); }
    // Returns whether the UI took the event, which is separate from whether a click followed.
    bool Pointer(Input::PointerEvent::Kind kind, float x, float y, int id = 0) {
        Input::PointerEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.id = id;
        return UiSystem::DispatchPointer(scene(), e);
    }
    std::string clicks;
};

TEST_F(UiSystemTest, HitTestPicksTheTopMostInteractableControl) {
    // Screen centre is (960, 540); each control is centred on its anchoredPosition.
    Button* back = AddButton("Back", {0, 0}, {400, 400});
    Button* front = AddButton("Front", {100, 0}, {200, 200});
    Button* child = AddButton("Child", {-100, 0}, {100, 100}, &back->GetObject());
    Button* onTop = AddButton("Panel", {-300, 0}, {100, 100});

    // Back covers x 760 to 1160 and Front 960 to 1160, so both lie under x 1060 and only their
    // order decides.
    EXPECT_EQ(Hit(960 + 100, 540), front) << "a later sibling is above an earlier one";
    EXPECT_EQ(Hit(960 - 100, 540), child) << "a child is above its parent";
    // The point (780, 720) is in Back's corner, clear of Child, which spans x 810 to 910 and y 490
    // to 590.
    EXPECT_EQ(Hit(960 - 180, 540 + 180), back);
    EXPECT_EQ(Hit(960 - 300, 540), onTop);
    EXPECT_EQ(Hit(10, 10), nullptr);

    // From here each step takes away the control that won before, so the next one down must
    // answer. At x 860 that is Child, then Back, then nothing, as Front starts at 960.
    front->interactable = false;
    EXPECT_EQ(Hit(960 + 100, 540), back) << "a control that cannot be clicked does not block";
    child->GetObject().SetActive(false);
    EXPECT_EQ(Hit(960 - 100, 540), back);
    back->SetEnabled(false);
    EXPECT_EQ(Hit(960 - 100, 540), nullptr);

    // A toggle counts as well, and a higher sorting order puts a whole canvas on top, even one
    // that comes first in the hierarchy.
    SceneObject* popup = scene().CreateObject("Popup");
    popup->GetTransform().SetAsFirstSibling();
    popup->AddComponent<Canvas>()->sortingOrder = 5;
    auto* toggle = Element("Check", {-300, 0}, {50, 50}, popup)->GetObject().AddComponent<Toggle>();
    EXPECT_EQ(Hit(960 - 300, 540), toggle);
    popup->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Hit(960 - 300, 540), onTop) << "a disabled canvas is not drawn";
}

TEST_F(UiSystemTest, ClickPathClicksOrSaysWhyNot) {
    SceneObject* panel = &Element("Upgrades", {0, 0}, {800, 600})->GetObject();
    AddButton("SpeedButton", {0, 0}, {100, 50}, panel);
    auto* toggle = Element("Info", {200, 0}, {50, 50}, panel)->GetObject().AddComponent<Toggle>();
    Element("Title", {0, 200}, {300, 50}, panel)->GetObject().AddComponent<Text>();
    AddButton("Locked", {0, -100}, {100, 50}, panel)->interactable = false;
    // Inactive, yet the path lookup must still find it: the expected reason is that it is hidden,
    // not that no such element exists.
    AddButton("Closed", {0, -200}, {100, 50}, panel)->GetObject().SetActive(false);

    std::string error;
    EXPECT_TRUE(UiSystem::ClickPath(scene(), "Canvas/Upgrades/SpeedButton", error)) << error;
    EXPECT_EQ(clicks, "SpeedButton;");
    EXPECT_TRUE(UiSystem::ClickPath(scene(), "Canvas/Upgrades/Info", error)) << error;
    EXPECT_TRUE(toggle->isOn);

    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"Canvas/Upgrades/Nothing", "No UI element"},
        {"Canvas/Upgrades/Closed", "is hidden"},
        {"Canvas/Upgrades/Title", "is not a button or toggle"},
        {"Canvas/Upgrades/Locked", "is not interactable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared so that text left by the case before cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(UiSystem::ClickPath(scene(), c.path, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    // The refused paths clicked nothing, and the toggle has no listener here, so the string is
    // unchanged.
    EXPECT_EQ(clicks, "SpeedButton;");
}

TEST_F(UiSystemTest, PointerDownAndUpOnTheSameControlClicksIt) {
    AddButton("A", {-200, 0}, {100, 100});
    AddButton("B", {200, 0}, {100, 100});
    using K = Input::PointerEvent::Kind;

    EXPECT_TRUE(Pointer(K::Down, 760, 540));
    // A spans x 710 to 810, so the pointer moves but stays on the control and the release still
    // counts as a click.
    EXPECT_TRUE(Pointer(K::Move, 770, 545));
    EXPECT_TRUE(Pointer(K::Up, 770, 545));
    EXPECT_EQ(clicks, "A;");

    // Pressed on A, released on B: nothing; pressed off the UI, released on A: nothing, and the
    // events are not the UI's (the joystick may take them).
    EXPECT_TRUE(Pointer(K::Down, 760, 540));
    // Taken although it clicks nothing: the press began on a control, so the UI owns this pointer
    // up to its release.
    EXPECT_TRUE(Pointer(K::Up, 1160, 540));
    // No control is at (100, 100), so the press is not remembered and the later events of the same
    // pointer are refused even over A.
    EXPECT_FALSE(Pointer(K::Down, 100, 100));
    EXPECT_FALSE(Pointer(K::Move, 760, 540));
    EXPECT_FALSE(Pointer(K::Up, 760, 540));
    EXPECT_EQ(clicks, "A;");

    // Two fingers at once are told apart by their ids.
    Pointer(K::Down, 760, 540, 1);
    Pointer(K::Down, 1160, 540, 2);
    // The second finger lifts first, so B is added before A; one shared pressed control could not
    // give this order.
    Pointer(K::Up, 1160, 540, 2);
    Pointer(K::Up, 760, 540, 1);
    EXPECT_EQ(clicks, "A;B;A;");

    // A control destroyed while pressed is simply gone.
    Pointer(K::Down, 1160, 540);
    scene().Destroy(scene().Find("Canvas/B"));
    Frames(1);
    // The release lands where B stood, with a press still pending for it; it must not call into
    // the destroyed button.
    Pointer(K::Up, 1160, 540);
    EXPECT_EQ(clicks, "A;B;A;");
}

TEST_F(UiSystemTest, GraphicsComeInDrawOrder) {
    SceneObject* panel = &Element("Panel", {0, 0}, {400, 400})->GetObject();
    auto* background = panel->AddComponent<Image>();
    SceneObject* label = &Element("Label", {0, 0}, {100, 30}, panel)->GetObject();
    auto* text = label->AddComponent<Text>();
    auto* hidden = Element("Hidden", {0, 0}, {10, 10}, panel)->GetObject().AddComponent<Image>();
    hidden->GetObject().SetActive(false);
    auto* off = Element("Off", {0, 0}, {10, 10})->GetObject().AddComponent<Image>();
    off->SetEnabled(false);
    SceneObject* overlay = scene().CreateObject("Overlay");
    overlay->GetTransform().SetAsFirstSibling();
    overlay->AddComponent<Canvas>()->sortingOrder = 1;
    // Listed in spite of its zero size: collecting goes by active objects, enabled components and
    // canvas order. Overlay is the first sibling, so only its sorting order puts the curtain last.
    auto* curtain = Element("Curtain", {0, 0}, {0, 0}, overlay)->GetObject().AddComponent<Image>();

    std::vector<Graphic*> list;
    UiSystem::CollectGraphics(scene(), list);
    EXPECT_EQ(list, (std::vector<Graphic*>{background, text, curtain}));
}

// A menu nested in the level's canvas that sorts itself stands above another root canvas (the
// igloo's panel): drawn after it and hit first, and gone with a disabled canvas above it.
TEST_F(UiSystemTest, ANestedCanvasThatSortsItselfDrawsInItsOwnOrder) {
    SceneObject* panel = scene().CreateObject("Panel");
    panel->AddComponent<Canvas>()->sortingOrder = 1;
    auto* shop = Element("Shop", {0, 0}, {400, 400}, panel)->GetObject().AddComponent<Image>();
    AddButton("Buy", {0, 0}, {400, 400}, panel);
    SceneObject* menu = &Element("Menu", {0, 0}, {0, 0})->GetObject();
    menu->GetComponent<RectTransform>()->anchorMin = {0, 0};
    menu->GetComponent<RectTransform>()->anchorMax = {1, 1};
    auto* nested = menu->AddComponent<Canvas>();
    // This takes the menu out of its parent canvas's place in the order. Its 5 then beats Panel's
    // 1, while the rest of the parent canvas stays below Panel.
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    auto* shade = Element("Shade", {0, 0}, {200, 200}, menu)->GetObject().AddComponent<Image>();
    AddButton("Resume", {0, 0}, {200, 200}, menu);
    // Created after the menu but part of the level's own canvas, so it is drawn first of all.
    auto* hud = Element("Hud", {-800, 0}, {50, 50})->GetObject().AddComponent<Image>();

    std::vector<Graphic*> list;
    UiSystem::CollectGraphics(scene(), list);
    EXPECT_EQ(list, (std::vector<Graphic*>{hud, shop, shade})) << "the level, the shop, the menu";
    // Stops the test on a miss, because the next line dereferences the result.
    ASSERT_TRUE(Hit(960, 540));
    EXPECT_EQ(Hit(960, 540)->GetObject().name, "Resume");

    canvas->SetEnabled(false);  // the level's canvas off: its menu goes with it
    // The list still holds three graphics from the first call; expecting the shop alone also
    // checks that collecting replaces the old contents.
    UiSystem::CollectGraphics(scene(), list);
    EXPECT_EQ(list, (std::vector<Graphic*>{shop}));
    // Resume covered the middle of Buy; with the menu gone the same point reaches the button
    // beneath.
    EXPECT_EQ(Hit(960, 540)->GetObject().name, "Buy");
}

}  // namespace
}  // namespace engine
