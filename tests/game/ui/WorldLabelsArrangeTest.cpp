// WorldLabels::Arrange: labels go where they want to be or to the nearest place a little aside
// (a third of a width sideways, half heights up or down; the player's own also beside its
// point), never over one another or a blocked element, always inside the screen; with no room
// they are left out rather than drawn over something.
#include "game/ui/WorldLabels.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

using engine::Rect;
using Box = WorldLabels::Box;

// Touching edges do not count as overlap: a label ending at 140 and one starting at 140 pass.
// Arrange is stricter, since it also keeps a gap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// A rect's y is its lower edge and y grows upwards, so "up" in the cases means a larger y.
const Rect kScreen{0, 0, 800, 600};

// The default floor lies so far down that it holds no label back.
std::vector<Box> Arranged(std::vector<Rect> want, const std::vector<Rect>& blocked = {},
                          bool beside = false, float floor = -1e30f) {
    std::vector<Box> boxes;
    // Order matters: an earlier box keeps its place and a later one gives way. The empty place
    // stays empty for a label that is left out.
    for (const Rect& r : want) boxes.push_back({r, std::nullopt, beside, floor});
    // The two eights give the margin to the screen's edge (a label over the top lands at 600 - 8 -
    // 40 = 552) and the gap to others, which makes a whole step up or down 40 + 8 = 48.
    WorldLabels::Arrange(boxes, blocked, kScreen, 8, 8);
    return boxes;
}

TEST(WorldLabelsArrangeTest, LabelsKeepTheirPlaceOrMoveTheLeastAside) {
    struct Case {
        const char* what;
        std::vector<Rect> want;
        std::vector<Rect> blocked;
        std::vector<std::optional<Rect>> at;
        bool beside = false;
        float floor = -1e30f;
    };
    // The second of two stacked labels would still overlap at 110 + 24 = 134, so it lands at 158.
    // Beside the ring, 265 ends at 365, 10 short of it, while half a step up would clear it by
    // only 4. Under the dashboard, 520 - 72 = 448 is the first step down whose top, 488, is clear
    // of 500. The label with a floor touches the band at 340, which is too close; 96 up it is
    // still inside the band, and the floor bars the way down.
    const std::vector<Case> cases = {
        {"apart: as wanted",
         {{100, 100, 100, 40}, {400, 100, 100, 40}},
         {},
         {{{100, 100, 100, 40}}, {{400, 100, 100, 40}}}},
        {"on top of each other: the second goes up a whole height (less would still overlap)",
         {{100, 100, 100, 40}, {120, 110, 100, 40}},
         {},
         {{{100, 100, 100, 40}}, {{120, 158, 100, 40}}}},
        {"a ring just under its right half: a third of a width to the left",
         {{300, 300, 100, 40}},
         {{375, 290, 60, 30}},
         {{{265, 300, 100, 40}}}},
        {"the target above the player's head: a beside label goes beside it, not up",
         {{300, 300, 100, 40}},
         {{290, 300, 120, 160}},
         {{{180, 300, 100, 40}}},
         true},
        {"off the left edge: pulled in", {{-50, 100, 100, 40}}, {}, {{{8, 100, 100, 40}}}},
        {"over the top: pulled down", {{300, 590, 100, 40}}, {}, {{{300, 552, 100, 40}}}},
        {"under the dashboard: goes down, at most two heights",
         {{300, 520, 100, 40}},
         {{250, 500, 300, 100}},
         {{{300, 448, 100, 40}}}},
        {"a label over its ring with no room above: never under its floor, left out",
         {{300, 300, 100, 40}},
         {{0, 340, 800, 200}},
         {std::nullopt},
         false,
         300},
        {"under a band three heights deep: no room near its place, left out",
         {{300, 400, 100, 40}},
         {{0, 300, 800, 200}},
         {std::nullopt}},
        {"wider than the screen: left out", {{0, 100, 900, 40}}, {}, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Box> got = Arranged(c.want, c.blocked, c.beside, c.floor);
        ASSERT_EQ(got.size(), c.at.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Checked before the positions are read, so that past this line both places are set or
            // both are empty.
            ASSERT_EQ(got[i].at.has_value(), c.at[i].has_value()) << i;
            if (!got[i].at) continue;
            EXPECT_FLOAT_EQ(got[i].at->x, c.at[i]->x) << i;
            EXPECT_FLOAT_EQ(got[i].at->y, c.at[i]->y) << i;
        }
    }
}

TEST(WorldLabelsArrangeTest, ACrowdNeverOverlapsAndWhatFindsNoRoomIsLeftOut) {
    // Twelve labels wanting the same spot under a blocked band.
    std::vector<Rect> want(12, Rect{350, 280, 100, 40});
    const std::vector<Rect> blocked = {{0, 540, 800, 60}};
    const std::vector<Box> got = Arranged(want, blocked);
    int placed = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (!got[i].at) continue;
        ++placed;
        const Rect& r = *got[i].at;
        EXPECT_GE(r.x, 8);
        EXPECT_GE(r.y, 8);
        EXPECT_LE(r.x + r.width, 792);
        EXPECT_LE(r.y + r.height, 592);
        EXPECT_FALSE(Overlap(r, blocked[0])) << i;
        // Looking back only at earlier labels still compares each pair once.
        for (size_t j = 0; j < i; ++j)
            if (got[j].at) {
                EXPECT_FALSE(Overlap(r, *got[j].at)) << i << " over " << j;
            }
    }
    // With steps of 48 the places are y = 184, 232, 280, 328 and 376.
    EXPECT_EQ(placed, 5) << "its own place and one and two heights up and down (a third of a "
                            "width aside still overlaps)";
    EXPECT_TRUE(got.front().at) << "the first (the nearest) always gets its place";
}

}  // namespace
}  // namespace game::test
