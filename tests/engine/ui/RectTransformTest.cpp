#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTest;

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreen) {
    struct Case {
        int w, h;
        float match;
        float factor;
    } cases[] = {
        {1920, 1080, 0.5f, 1.0f}, {1280, 720, 0.5f, 2.0f / 3.0f},  // the default window
        {3840, 1080, 0.0f, 2.0f},                                  // width only
        {3840, 1080, 1.0f, 1.0f},                                  // height only
        {3840, 540, 0.5f, 1.0f},  // twice as wide, half as high: the blend keeps 1
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " +
                     std::to_string(c.match));
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-5f);
        EXPECT_NEAR(canvas->Size().x * c.factor, static_cast<float>(c.w), 1e-2f);
        // Any element's rect is in pixels: a full-stretch element covers the screen.
        RectTransform* full = Element("Full", {0, 0}, {0, 0});
        full->anchorMin = {0, 0};
        full->anchorMax = {1, 1};
        ExpectRect(full->ScreenRect(), 0, 0, static_cast<float>(c.w), static_cast<float>(c.h),
                   "full stretch");
        scene().Destroy(&full->GetObject());
        Frames(1);
    }
}

TEST_F(RectTransformTest, ScreenRectFromAnchorsPivotAndParents) {
    RectTransform* centred = Element("Centred", {0, 0}, {100, 50});
    ExpectRect(centred->ScreenRect(), 910, 515, 100, 50, "centred");

    RectTransform* corner = Element("Corner", {30, 60}, {100, 50});
    corner->anchorMin = corner->anchorMax = {0, 0};
    corner->pivot = {0, 0};
    ExpectRect(corner->ScreenRect(), 30, 60, 100, 50, "bottom-left anchor and pivot");

    RectTransform* topRight = Element("TopRight", {-10, -10}, {100, 50});
    topRight->anchorMin = topRight->anchorMax = {1, 1};
    topRight->pivot = {1, 1};
    ExpectRect(topRight->ScreenRect(), 1810, 1020, 100, 50, "top-right anchor and pivot");

    RectTransform* inset = Element("Inset", {0, 0}, {-20, -40});
    inset->anchorMin = {0, 0};
    inset->anchorMax = {1, 1};
    ExpectRect(inset->ScreenRect(), 10, 20, 1900, 1040, "stretched with a margin");

    // A child of the bottom-left element, anchored to its parent's top edge, half width.
    RectTransform* child = Element("Child", {0, 0}, {0, 10}, &corner->GetObject());
    child->anchorMin = {0, 1};
    child->anchorMax = {0.5f, 1};
    child->pivot = {0, 0};
    ExpectRect(child->ScreenRect(), 30, 110, 50, 10, "child on its parent's top edge");

    // Scale on the way down shrinks the pixels, around the pivot.
    corner->GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(child->ScreenRect(), 30, 160, 100, 20, "child of a scaled parent");
}

TEST_F(RectTransformTest, TransformMovesAndLayoutStayInStep) {
    RectTransform* icon = Element("Icon", {0, 0}, {40, 40});
    Transform& t = icon->GetTransform();
    EXPECT_NEAR(t.Position().x, 960, 1e-3f) << "the transform shows the layout in pixels";

    // Placing the element at a screen point through its transform (as a flying icon is).
    t.SetPosition({300, 200, 7});
    EXPECT_NEAR(icon->ScreenRect().Center().x, 300, 1e-3f);
    EXPECT_NEAR(icon->ScreenRect().Center().y, 200, 1e-3f);
    EXPECT_NEAR(icon->anchoredPosition.x, 300 - 960, 1e-3f);
    EXPECT_NEAR(t.Position().z, 7, 1e-4f) << "depth is kept";

    // A new anchoredPosition wins over the transform.
    icon->anchoredPosition = {100, 0};
    EXPECT_NEAR(icon->ScreenRect().Center().x, 1060, 1e-3f);
    EXPECT_NEAR(t.Position().x, 1060, 1e-3f);

    // A resized screen keeps the element on its anchor: top-right stays top-right.
    RectTransform* corner = Element("Corner", {-20, -20}, {40, 40});
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    ASSERT_NEAR(corner->ScreenRect().Max().x, 1900, 1e-3f);
    Screen::SetSize(1280, 720);
    Frames(1);  // the canvas's late step re-places the transforms
    EXPECT_NEAR(corner->GetTransform().Position().x, 1280 - 20 * 2.0f / 3.0f, 1e-2f)
        << "the pivot is the corner";
    const Rect r = corner->ScreenRect();
    EXPECT_NEAR(r.Max().x, 1280 - 20 * 2.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(r.Max().y, 720 - 20 * 2.0f / 3.0f, 1e-2f);
}

TEST_F(RectTransformTest, IconFliesToATargetElementByMoveAndSizeTweens) {
    RectTransform* target = Element("Target", {-100, -50}, {64, 64});
    target->anchorMin = target->anchorMax = {1, 1};
    RectTransform* icon = Element("Icon", {0, 0}, {120, 120});
    Frames(1);  // the canvas places the transforms of what code just laid out
    icon->GetTransform().SetPosition({500, 400, 0});

    const Vec3 to = target->GetTransform().Position();
    TweenHandle move = Tween::Move(icon->GetTransform(), to, 1);
    TweenHandle size = Tween::Size(*icon, target->sizeDelta, 1);
    Frames(2);
    EXPECT_TRUE(move.IsPlaying());
    const Rect mid = icon->ScreenRect();
    EXPECT_GT(mid.Center().x, 500);
    EXPECT_LT(mid.Center().x, to.x);
    Frames(4);
    EXPECT_FALSE(move.IsPlaying());
    EXPECT_FALSE(size.IsPlaying());
    const Rect end = icon->ScreenRect();
    const Rect goal = target->ScreenRect();
    EXPECT_NEAR(end.x, goal.x, 1e-3f);
    EXPECT_NEAR(end.y, goal.y, 1e-3f);
    EXPECT_EQ(end.Size(), goal.Size());
}

TEST_F(RectTransformTest, CanvasUnderAWorldObjectStillCoversTheScreen) {
    SceneObject* igloo = scene().CreateObject("Igloo");
    igloo->GetTransform().SetPosition({50, 3, -20});
    igloo->GetTransform().SetEulerAngles({0, 45, 0});
    igloo->GetTransform().SetLocalScale({3, 3, 3});
    SceneObject* panel = scene().CreateObject("Panel", &igloo->GetTransform());
    panel->AddComponent<Canvas>();
    SceneObject* button = scene().CreateObject("Buy", &panel->GetTransform());
    auto* rt = button->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    ExpectRect(rt->ScreenRect(), 860, 490, 200, 100, "button on a panel under a world object");
}

// The canvas lists its shown elements once; whatever changes the tree must reach the next
// frame's layout (read from the Transforms, which only the canvas's walk moves here).
TEST_F(RectTransformTest, CanvasLayoutFollowsElementsShownAddedAndMoved) {
    RectTransform* panel = Element("Panel", {100, 0}, {200, 200});
    RectTransform* hidden = Element("Hidden", {0, 0}, {10, 10});
    hidden->GetObject().SetActive(false);
    Frames(1);
    auto local = [](const RectTransform* rt) { return Vec2(rt->GetTransform().LocalPosition()); };
    EXPECT_EQ(local(panel), Vec2(100, 0));

    hidden->anchoredPosition = {5, 7};
    hidden->GetObject().SetActive(true);
    RectTransform* added = Element("Added", {0, 0}, {20, 20});
    added->anchorMin = added->anchorMax = {0, 0};
    added->anchoredPosition = {3, 4};
    Frames(1);
    EXPECT_EQ(local(hidden), Vec2(5, 7)) << "shown since the last frame";
    EXPECT_EQ(local(added), Vec2(-960 + 3, -540 + 4)) << "added since the last frame";

    // Under the panel, anchored to its bottom-left corner.
    added->GetTransform().SetParent(&panel->GetTransform(), false);
    added->anchoredPosition = {1, 2};
    Frames(1);
    EXPECT_EQ(local(added), Vec2(-100 + 1, -100 + 2)) << "moved under another element";

    panel->sizeDelta = {400, 400};
    Frames(1);
    EXPECT_EQ(local(added), Vec2(-200 + 1, -200 + 2)) << "its parent resized";
}

// A still element's sync is a few compares; a change two levels up, or of the screen, after
// still frames must still reach the elements below it in the next frame.
TEST_F(RectTransformTest, ChangesAboveReachStillElementsBelow) {
    RectTransform* panel = Element("Panel", {0, 0}, {200, 100});
    RectTransform* inner = Element("Inner", {0, 0}, {-20, -20}, &panel->GetObject());
    inner->anchorMin = {0, 0};
    inner->anchorMax = {1, 1};  // the panel less 10 on each side
    RectTransform* dot = Element("Dot", {0, 0}, {4, 4}, &inner->GetObject());
    dot->anchorMin = dot->anchorMax = {1, 1};  // on the inner box's top-right corner
    auto dotX = [&] { return dot->GetTransform().Position().x; };
    Frames(3);
    EXPECT_NEAR(dotX(), 960 + 90, 1e-3f);
    panel->sizeDelta = {400, 100};
    Frames(1);
    EXPECT_NEAR(dotX(), 960 + 190, 1e-3f) << "the panel two levels up grew";
    Frames(2);
    panel->anchorMin = panel->anchorMax = {0, 0.5f};
    Frames(1);
    EXPECT_NEAR(dotX(), 190, 1e-3f) << "the panel moved to the left edge";
    Frames(2);
    Screen::SetSize(960, 540);  // scale 0.5
    Frames(1);
    EXPECT_NEAR(dotX(), 95, 1e-3f) << "a smaller screen";
}

}  // namespace
}  // namespace engine
