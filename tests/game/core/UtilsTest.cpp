/*
 * Checks how editor lists become ordered maps and how an unbounded level counter is mapped onto a
 * range of scenes. Both functions report problems through the shared log, so the tests compare its
 * lines exactly, including that it stays empty when nothing is wrong.
 */
#include "game/core/Utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "game/facilities/Facility.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using Type = Resource::Type;

class UtilsTest : public GameTest {};

TEST_F(UtilsTest, ListToDictKeepsListOrderAndTheFirstOfARepeatedKey) {
    const std::vector<Utils::ResourceCount> list = {
        {Type::Gem, 4}, {Type::Coin, 1}, {Type::Gem, 9}};
    // The second argument only names the list in the log message.
    ResourceMap map = Utils::ListToDict(list, "IdleEngine.resourcesTmp");
    EXPECT_THAT(map.Keys(), ElementsAre(Type::Gem, Type::Coin));
    EXPECT_EQ(*map.Find(Type::Gem), 4);
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("IdleEngine.resourcesTmp: duplicate key Gem, first entry kept"));

    // Lines accumulate, so the log is emptied before the next list is checked.
    engine::Log::Clear();
    const std::vector<Utils::FacilityElement> facilities = {
        {Facility::Type::Crystal, {"crystal", nullptr}},
        {Facility::Type::Crystal, {"other", nullptr}}};
    auto fmap = Utils::ListToDict(facilities, "IdleEngine.facilitiesTmp");
    EXPECT_EQ(fmap.Find(Facility::Type::Crystal)->name, "crystal");
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("IdleEngine.facilitiesTmp: duplicate key Crystal, first entry kept"));

    engine::Log::Clear();
    // Every key has a null pointer, so the names must tell gem and coin apart.
    const std::vector<Utils::ObjCount> products = {
        {{"gem", nullptr}, 2}, {{"coin", nullptr}, 1}, {{"gem", nullptr}, 5}};
    auto pmap = Utils::ListToDict(products, "Facility.productsTmp");
    EXPECT_EQ(pmap.Count(), 2u);
    EXPECT_EQ(*pmap.Find({"gem", nullptr}), 2);
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("Facility.productsTmp: duplicate key gem, first entry kept"));
}

// The result is the start plus the distance from it, wrapped to the range size and never negative.
// For 7 in 1..5, 6 wraps to 1, giving 2; for 0, -1 wraps to 4, giving 5. INT_MIN - 1 does not fit
// an int, so that case also covers overflow.
TEST_F(UtilsTest, ResolveLevelWrapsTheCounterOntoTheScenes) {
    struct Case {
        int level, start, end, expected;
    };
    const std::vector<Case> cases = {
        {1, 1, 5, 1},
        {5, 1, 5, 5},
        {6, 1, 5, 1},
        {7, 1, 5, 2},
        {10, 1, 5, 5},
        {11, 1, 5, 1},
        {12, 3, 5, 3},
        {4, 3, 5, 4},
        {INT_MAX, 1, 5, 2},
        {3, 3, 3, 3},
        // Below the range (never produced by the game) still lands on a scene that exists.
        {0, 1, 5, 5},
        {-1, 1, 5, 4},
        {INT_MIN, 1, 5, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ResolveLevel(c.level, c.start, c.end), c.expected)
            << c.level << " in " << c.start << ".." << c.end;
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(UtilsTest, ResolveLevelWithAnEmptyRangeIsAnError) {
    // With no scene to wrap onto, the start is returned whatever the counter says.
    EXPECT_EQ(Utils::ResolveLevel(4, 5, 3), 5);
    EXPECT_THAT(engine::Log::Lines(), ElementsAre("Level range 5..3 is empty; playing level 5"));
}

}  // namespace
}  // namespace game::test
