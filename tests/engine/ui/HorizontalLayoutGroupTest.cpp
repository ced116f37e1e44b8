#include "engine/ui/HorizontalLayoutGroup.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTest;

class HorizontalLayoutGroupTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 400 x 100 row centred on the screen: x 760..1160, y 490..590.
        row = Element("Row", {0, 0}, {400, 100});
        group = row->GetObject().AddComponent<HorizontalLayoutGroup>();
        group->spacing = 5;
        group->padding = {10, 20, 5, 15};
        for (float w : {50.0f, 80.0f, 60.0f, 40.0f})
            items.push_back(Element("Item", {0, 0}, {w, 30}, &row->GetObject()));
        items[2]->GetObject().SetActive(false);  // hidden children take no room
        items[1]->pivot = {0, 1};                // pivots do not change where a child lands
    }
    std::vector<float> Lefts() {
        std::vector<float> out;
        for (RectTransform* i : items)
            if (i->GetObject().ActiveSelf()) out.push_back(i->ScreenRect().x);
        return out;
    }

    RectTransform* row = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(HorizontalLayoutGroupTest, PlacesShownChildrenLeftToRightWithSpacing) {
    struct Case {
        TextAnchor align;
        std::vector<float> lefts;
        float bottom;  // of a 30-high child
    } cases[] = {
        // Content box: x 770..1140 (370 wide), y 505..585; the row is 50+80+40 + 2x5 = 180.
        {TextAnchor::UpperLeft, {770, 825, 910}, 555},
        {TextAnchor::MiddleCenter, {865, 920, 1005}, 530},
        {TextAnchor::LowerRight, {960, 1015, 1100}, 505},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        group->childAlignment = c.align;
        group->Rebuild();
        const std::vector<float> lefts = Lefts();
        ASSERT_EQ(lefts.size(), c.lefts.size());
        for (size_t i = 0; i < lefts.size(); ++i)
            EXPECT_NEAR(lefts[i], c.lefts[i], 1e-3f) << "child " << i;
        EXPECT_NEAR(items[1]->ScreenRect().y, c.bottom, 1e-3f);
    }
}

TEST_F(HorizontalLayoutGroupTest, ArrangesNewAndShownChildrenByItsLateStep) {
    Frames(1);
    ASSERT_EQ(Lefts(), (std::vector<float>{770, 825, 910}));
    items[2]->GetObject().SetActive(true);
    items.push_back(Element("Late", {0, 0}, {20, 30}, &row->GetObject()));
    Frames(1);
    EXPECT_EQ(Lefts(), (std::vector<float>{770, 825, 910, 975, 1020}));
    // The entries' transforms are in place too, for code that reads world positions.
    EXPECT_NEAR(items[4]->GetTransform().Position().x, 1030, 1e-3f);
}

// The late step lays the row out again only when something it reads changed: each change
// here comes after still frames and must show in the next one.
TEST_F(HorizontalLayoutGroupTest, AStillRowSeesEveryChangeAtItsNextLateStep) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<float> lefts;
    } cases[] = {
        {"a child grows",
         [this] {
             items[0]->sizeDelta = {70, 30};
         },
         {770, 845, 930}},
        {"the spacing", [this] { group->spacing = 15; }, {770, 835, 930}},
        {"the padding", [this] { group->padding.left = 30; }, {790, 845, 930}},
        {"the alignment",
         [this] { group->childAlignment = TextAnchor::UpperRight; },
         {960, 1015, 1100}},
        {"the row grows (right aligned)",
         [this] {
             group->childAlignment = TextAnchor::UpperRight;
             Frames(2);
             row->sizeDelta = {600, 100};
         },
         {1060, 1115, 1200}},
        {"a child moved by hand goes back",
         [this] {
             items[1]->GetTransform().SetLocalPosition({0, 0, 0});
         },
         {770, 825, 910}},
        {"a child shown", [this] { items[2]->GetObject().SetActive(true); }, {770, 825, 910, 975}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.clear();
        SetUp();
        Frames(3);
        ASSERT_EQ(Lefts(), (std::vector<float>{770, 825, 910}));
        c.change();
        Frames(1);
        // Read from the transforms the late step placed (ScreenRect would sync again itself).
        std::vector<float> lefts;
        for (RectTransform* i : items)
            if (i->GetObject().ActiveSelf())
                lefts.push_back(i->GetTransform().Position().x - i->pivot.x * i->sizeDelta.x);
        ASSERT_EQ(lefts.size(), c.lefts.size());
        for (size_t i = 0; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i], c.lefts[i], 1e-3f) << i;
    }
}

}  // namespace
}  // namespace engine
