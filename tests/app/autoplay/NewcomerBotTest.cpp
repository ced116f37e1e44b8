// NewcomerBot's own judgements, on made-up places: the way round a ring it was not sent to, and
// the level's line with its stalls.
#include "app/autoplay/NewcomerBot.h"

#include <gtest/gtest.h>

namespace app::autoplay::test {
namespace {

using engine::Vec2;
using Circle = NewcomerBot::Circle;

// The plane's x runs east and its y stands for the level's z, so a positive way.y means a turn to
// the north. The bot always points due east here, and the way that comes back has to stay a unit
// vector.
TEST(NewcomerBotTest, ItGoesRoundARingOnTheWayOnTheSideAwayFromItsFacility) {
    const Vec2 east(1, 0);
    struct Case {
        const char* what;
        std::vector<Circle> rings;
        Vec2 from;
        // The way taken: straight on, or turned to the north (z > 0) or the south.
        int turn;
    };
    // Each ring is its centre, its radius and the place of its facility. Where a turn is expected
    // at most two rings are listed, since the check in the loop picks the nearer one by comparing
    // just the first and the last.
    const Case cases[] = {
        {"nothing ahead", {}, {0, 0}, 0},
        {"a ring behind", {{{-3, 0}, 1.5f, {-3, 2}}}, {0, 0}, 0},
        {"a ring beside the way", {{{3, 3}, 1.5f, {3, 5}}}, {0, 0}, 0},
        {"a ring beyond the look ahead", {{{9, 0}, 1.5f, {9, 2}}}, {0, 0}, 0},
        {"a ring ahead, its crystal to the north: round the south",
         {{{3, 0}, 1.5f, {3, 2.2f}}},
         {0, 0},
         -1},
        {"a ring ahead, its igloo to the south: round the north",
         {{{3, 0}, 1.5f, {3, -2.2f}}},
         {0, 0},
         1},
        {"a ring ahead a little north of the way, its facility in it: round the south",
         {{{3, 0.5f}, 1.5f, {3, 0.5f}}},
         {0, 0},
         -1},
        {"standing in a ring: out the way pointed", {{{0.5f, 0}, 1.5f, {0.5f, 2}}}, {0, 0}, 0},
        {"the nearer of two rings decides",
         {{{5, 0}, 1.5f, {5, -2}}, {{2.5f, 0}, 1.0f, {2.5f, 2}}},
         {0, 0},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 way = NewcomerBot::AroundRings(c.from, east, c.rings);
        EXPECT_NEAR(glm::length(way), 1, 1e-4f);
        // With unit length already checked, x near 1 leaves almost nothing for y. Leaving here
        // also keeps the case without rings away from front() and back(), which need a non-empty
        // list.
        if (c.turn == 0) {
            EXPECT_NEAR(way.x, 1, 1e-4f) << way.x << ", " << way.y;
            continue;
        }
        EXPECT_EQ(way.y > 0 ? 1 : -1, c.turn) << way.x << ", " << way.y;
        // Past the ring and its clearance: the line along the way keeps out of both.
        const Circle& ring =
            c.rings.back().at.x < c.rings.front().at.x ? c.rings.back() : c.rings.front();
        // The cross product with a unit way is the distance from the ring's centre to the line
        // walked. For a ring at (3, 0) it is 3 * |way.y|, which must reach 1.5 plus the clearance.
        const Vec2 to = ring.at - c.from;
        const float aside = std::fabs(to.x * way.y - to.y * way.x);
        EXPECT_GE(aside, ring.radius + NewcomerBot::kClearance - 1e-3f);
    }
}

TEST(NewcomerBotTest, TheLevelsLineSaysItsTimeAndItsLongestStall) {
    NewcomerBot::LevelRecord r;
    r.level = 2;
    r.scene = "Level2";
    // Printed with one decimal, so 312.46 must come out as 312.5.
    r.seconds = 312.46;
    r.finished = true;
    EXPECT_EQ(r.Line(), "level 2, scene Level2, 312.5 s, no stall over 10.0 s");
    r.stalls.push_back({40, 12.3, {5, 0, 4.8f}, "Mine", "CrystalA"});
    // The longer of the two stalls, so the line names this one: 31.04 is shown as 31.0, and of its
    // place just x and z, -2.0 and 22.5.
    r.stalls.push_back({90, 31.04, {-2, 0, 22.5f}, "BuildBridge", "BrickBridge"});
    r.finished = false;
    EXPECT_EQ(r.Line(),
              "level 2, scene Level2, 312.5 s, 2 stalls over 10.0 s, longest 31.0 s at (-2.0, "
              "22.5), BuildBridge BrickBridge (in progress)");
    const nlohmann::json j = r.Json();
    ASSERT_EQ(j["stalls"].size(), 2u);
    EXPECT_EQ(j["stalls"][1]["target"], "BrickBridge");
    // The height is dropped here too. 4.8f has to stay a float: widened to double it differs from
    // 4.8, and the comparison is exact.
    EXPECT_EQ(j["stalls"][0]["place"], nlohmann::json::array({5.0, 4.8f}));
}

}  // namespace
}  // namespace app::autoplay::test
