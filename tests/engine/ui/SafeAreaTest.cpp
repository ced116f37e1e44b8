// SafeArea: an element's edges that are anchored to its parent's edges move in by the screen's
// insets (in canvas units), a centred one stays, and new insets (a turned phone) start again
// from the designed placement.
#include "engine/ui/SafeArea.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

void ExpectRect(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x, want.x, 0.01f);
    EXPECT_NEAR(r.y, want.y, 0.01f);
    EXPECT_NEAR(r.width, want.width, 0.01f);
    EXPECT_NEAR(r.height, want.height, 0.01f);
}

class SafeAreaTest : public test::UiTest {
  protected:
    RectTransform* Safe(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                        Vec2 at, Vec2 size) {
        RectTransform* rt = Element(name, at, size);
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->GetObject().AddComponent<SafeArea>();
        return rt;
    }
};

TEST_F(SafeAreaTest, EdgesPinnedToTheScreensEdgesMoveInByItsInsets) {
    // The screen is 1920 x 1080 pixels at canvas scale 1: insets are canvas units too.
    RectTransform* gear = Safe("Gear", {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {88, 88});
    RectTransform* frame = Safe("Frame", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* middle =
        Safe("Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Screen::SetSafeInsets({40, 60, 30, 50});
    Frames(1);
    ExpectRect(gear->ScreenRect(), {1920 - 24 - 60 - 88, 1080 - 24 - 50 - 88, 88, 88});
    ExpectRect(frame->ScreenRect(), {40, 30, 1920 - 100, 1080 - 80});
    ExpectRect(middle->ScreenRect(), {910, 490, 100, 100});

    Screen::SetSafeInsets({});  // turned back: the design again, not twice moved
    Frames(1);
    ExpectRect(gear->ScreenRect(), {1920 - 24 - 88, 1080 - 24 - 88, 88, 88});
    ExpectRect(frame->ScreenRect(), {0, 0, 1920, 1080});
}

// A control pinned at a point keeps a finger's size on a dense screen, grown about its pivot.
TEST_F(SafeAreaTest, AControlGrowsToAFingerWhereThePixelsAreSmall) {
    RectTransform* gear = Safe("Gear", {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {88, 88});
    gear->GetObject().GetComponent<SafeArea>()->minPoints = 44;
    Frames(1);
    ExpectRect(gear->ScreenRect(), {1920 - 24 - 88, 1080 - 24 - 88, 88, 88});  // 88 > 44 points
    Screen::SetPointScale(3);  // 44 points are 132 pixels, at canvas scale 1 132 units
    Frames(1);
    ExpectRect(gear->ScreenRect(), {1920 - 24 - 132, 1080 - 24 - 132, 132, 132});
}

}  // namespace
}  // namespace engine
