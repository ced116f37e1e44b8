/*
 * Checks the ranges, repeatability and test hooks of the shared Random generator, and then
 * SystemRandom, whose objects each carry their own sequence. Random's state is static, so tests
 * that compare sequences seed it right before drawing.
 */
#include "engine/platform/Random.h"

#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {};

TEST_F(RandomTest, DrawsStayInTheirRangesAndCoverThem) {
    std::set<int> seen;
    float lowest = 1.0f;
    float highest = 0.0f;
    // About 50 of 5000 even draws fall in the lowest hundredth and as many in the highest, so the
    // limits checked after the loop are missed only by a broken generator.
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        // The integer range leaves out its upper end, so -2 to 3 gives five values; the float
        // range below may return its upper end.
        int r = Random::Range(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 3);
        seen.insert(r);

        float f = Random::Range(5.0f, 6.0f);
        ASSERT_GE(f, 5.0f);
        ASSERT_LE(f, 6.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST_F(RandomTest, IntegerRangeEdges) {
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    EXPECT_EQ(Random::Range(7, 8), 7);
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 4294967295, which does not fit an int, so the arithmetic
        // needs a wider or unsigned type.
        int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX) << "no overflow across the whole int range";
    }
}

TEST_F(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 8; ++i) values.push_back(Random::Value());
        return values;
    };
    Random::InitState(42);
    auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    Random::InitState(43);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, TestValuesAreUsedFirstInOrderByEveryKindOfDraw) {
    Random::InitState(7);
    float unforced = Random::Value();
    Random::InitState(7);

    // Each value is scaled to the range asked for: 0.5 of 10 gives 5, and 0.999 of 4 is 3.996, cut
    // to 3. 1.0 of 4 would be 4, outside the range, and has to come out as 3.
    Random::PushTestValue(0.25f);
    Random::PushTestValue(0.5f);
    Random::PushTestValue(1.0f);
    Random::PushTestValue(0.999f);
    EXPECT_EQ(Random::Value(), 0.25f);
    EXPECT_EQ(Random::Range(0.0f, 10.0f), 5.0f);
    EXPECT_EQ(Random::Range(0, 4), 3) << "1.0 must still land inside [min, max)";
    EXPECT_EQ(Random::Range(0, 4), 3);
    EXPECT_EQ(Random::Value(), unforced) << "the sequence resumes where it was";
}

TEST(SystemRandomTest, SeededSequencesAreRepeatableAndNonNegative) {
    SystemRandom a(12345);
    SystemRandom b(12345);
    SystemRandom c(54321);
    SystemRandom unseeded;
    bool anyDifferent = false;
    for (int i = 0; i < 1000; ++i) {
        int va = a.Next();
        ASSERT_EQ(va, b.Next());
        ASSERT_GE(va, 0);
        ASSERT_LT(va, INT_MAX);
        // The |= operator does not short-circuit, so c is drawn from in each round and stays in
        // step with a and b.
        anyDifferent |= va != c.Next();
        ASSERT_GE(unseeded.Next(), 0);
    }
    EXPECT_TRUE(anyDifferent);
    EXPECT_EQ(SystemRandom().Next(), SystemRandom().Next()) << "the default seed is fixed";
}

}  // namespace
}  // namespace engine
