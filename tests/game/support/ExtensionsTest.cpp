/*
 * Checks the weighted and uniform random picks, the near-match lookups in position-keyed maps, the
 * counting and hierarchy helpers, the shuffle and the debug lines. Picks are made repeatable by
 * pushing a test value into engine::Random right before the call that uses it. Logging helpers are
 * checked by comparing the whole engine log, so a further logging call in such a test also needs
 * its line in the expected list.
 */
#include "game/support/Extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/Utils.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

class ExtensionsTest : public GameTest {};

TEST_F(ExtensionsTest, GetRandIndexReturnsFirstIndexWhoseRunningSumExceedsTheDraw) {
    struct Case {
        std::vector<float> weights;
        float u;
        int expected;
    };
    // Weights 0.2, 0.3, 0.5 have running sums 0.2, 0.5, 1.0. A draw of 0.1 is below the first,
    // giving 0; a draw of 0.2 is not exceeded by 0.2, giving 1. With {0.5, 0.5} no sum exceeds a
    // draw of 1.0, and the last index is given; an empty list gives -1.
    const std::vector<Case> cases = {
        {{0.2f, 0.3f, 0.5f}, 0.1f, 0},  {{0.2f, 0.3f, 0.5f}, 0.2f, 1},
        {{0.2f, 0.3f, 0.5f}, 0.99f, 2}, {{0.2f, 0.2f}, 0.9f, 1},
        {{0.5f, 0.5f}, 1.0f, 1},        {{}, 0.5f, -1},
    };
    for (const auto& c : cases) {
        engine::Random::PushTestValue(c.u);
        EXPECT_EQ(Extensions::GetRandIndex(c.weights), c.expected) << "u = " << c.u;
    }
}

TEST_F(ExtensionsTest, GetRandPicksByTheSharedSourceAndRefusesAnEmptyList) {
    engine::Random::PushTestValue(0.0f);
    EXPECT_EQ(Extensions::GetRand(std::vector<int>{7, 8, 9}), 7);
    engine::Random::PushTestValue(0.99f);
    EXPECT_EQ(Extensions::GetRand(std::vector<int>{7, 8, 9}), 9);
    // An empty list yields the element type's default value, 0 for int, which a caller cannot tell
    // from a picked 0 except by the log line.
    EXPECT_EQ(Extensions::GetRand(std::vector<int>{}), 0);
    EXPECT_THAT(engine::Log::Lines(),
                ElementsAre("Extensions.GetRand: cannot pick from an empty list"));
}

TEST_F(ExtensionsTest, EstimateLookupsUseStrictDistanceAndMapOrder) {
    Extensions::Vec3IntMap dict;
    dict.TryAdd({0, 0, 0}, 4);
    dict.TryAdd({0, 0, 0.15f}, 7);
    // The probe is 0.08 from the first key and 0.07 from the second. Both are close enough, and
    // the earlier key wins although the other is nearer.
    EXPECT_EQ(Extensions::GetEstimateValue(dict, {0, 0, 0.08f}), 4) << "first key in map order";
    // Now the first key is exactly 0.1 away and drops out, while the second is 0.05 away and gives
    // 7.
    EXPECT_EQ(Extensions::GetEstimateValue(dict, {0, 0, 0.1f}), 7) << "0.1 away is not close";
    EXPECT_EQ(Extensions::GetEstimateValue(dict, {1, 0, 0}), -1);

    Extensions::Vec3IntMap reversed;
    // Same keys, inserted the other way round: map order is insertion order, so the same probe now
    // gives 7.
    reversed.TryAdd({0, 0, 0.15f}, 7);
    reversed.TryAdd({0, 0, 0}, 4);
    EXPECT_EQ(Extensions::GetEstimateValue(reversed, {0, 0, 0.08f}), 7);

    Extensions::Vec3IntMap one;
    one.TryAdd({0, 0, 0}, 1);
    EXPECT_FALSE(Extensions::ContainsEstimateKey(one, {0.1f, 0, 0}));
    EXPECT_TRUE(Extensions::ContainsEstimateKey(one, {0.0999f, 0, 0}));
}

TEST_F(ExtensionsTest, CountsAndTransforms) {
    engine::Scene& s = NewScene();
    engine::SceneObject* a = s.CreateObject("a");
    engine::SceneObject* b = s.CreateObject("b");
    Extensions::ObjectList ab{a, b};
    OrderedMap<int, std::vector<Extensions::ObjectList>> groups;
    groups.TryAdd(1, {ab, {a}});
    groups.TryAdd(5, {{}, {b, b, a}});
    // Group 1 holds 2 + 1 objects and group 5 holds 0 + 3, in all 6. The repeated b counts each
    // time it appears.
    EXPECT_EQ(Extensions::TotalCount(groups), 6);
    EXPECT_EQ(Extensions::TotalCount(groups.Find(1) ? *groups.Find(1)
                                                    : std::vector<Extensions::ObjectList>{}),
              3);

    auto ts = Extensions::GetTransforms(ab);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[1].Get(), &b->GetTransform());

    EXPECT_EQ(Extensions::CountElement(std::vector<int>{1, 2, 1, 1}, 1), 3);
    EXPECT_EQ(Extensions::CountElement(std::vector<std::string>{}, std::string("x")), 0);
}

// Carries no data: the tests only compare which object's marker was found.
struct Marker : engine::Component {};

TEST_F(ExtensionsTest, GetComponentInRealChildrenSkipsSelfAndHiddenChildren) {
    engine::Scene& s = NewScene();
    engine::SceneObject* root = s.CreateObject("root");
    root->AddComponent<Marker>();
    engine::SceneObject* hidden = s.CreateObject("hidden", &root->GetTransform());
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    // The root has a marker itself and its only child is inactive, so null shows that both are
    // passed over.
    EXPECT_EQ(Extensions::GetComponentInRealChildren<Marker>(*root), nullptr);

    engine::SceneObject* second = s.CreateObject("second", &root->GetTransform());
    engine::SceneObject* grandchild = s.CreateObject("deep", &second->GetTransform());
    Marker* deep = grandchild->AddComponent<Marker>();
    // The search goes below direct children: second has no marker, so the one on its child is
    // found, even though the hidden sibling comes earlier.
    EXPECT_EQ(Extensions::GetComponentInRealChildren<Marker>(*root), deep);
}

TEST_F(ExtensionsTest, ShuffleGivesANewPermutationAndLeavesTheSource) {
    // The repeated 1 matters: is_permutation also compares how often each value occurs, so a lost
    // or doubled element would fail.
    const std::vector<int> source{5, 1, 4, 1, 3, 9, 2, 6};
    engine::SystemRandom rnd;
    std::vector<int> shuffled = Utils::Shuffle(source, rnd);
    EXPECT_THAT(source, ElementsAre(5, 1, 4, 1, 3, 9, 2, 6));
    EXPECT_TRUE(
        std::is_permutation(shuffled.begin(), shuffled.end(), source.begin(), source.end()));
    EXPECT_TRUE(Utils::Shuffle({}, rnd).empty());

    // Same generator state, same order: the keys come from the caller's generator alone.
    engine::SystemRandom a(42), b(42);
    // Two generators with one seed are needed, since drawing from a generator changes its state
    // for the next call.
    EXPECT_EQ(Utils::Shuffle(source, a), Utils::Shuffle(source, b));
}

TEST_F(ExtensionsTest, DebugLinesJoinHeaderAndEntriesWithTrailingSeparator) {
    ResourceMap wallet;
    wallet[Resource::Type::Coin] = 10;
    wallet[Resource::Type::Gem] = 3;
    Utils::DebugResource(wallet, "Wallet");
    Utils::DebugList(std::vector<int>{}, "Empty");
    Utils::DebugList(std::vector<float>{0.5f, 2.0f}, "L");
    // Inserted b before a so that the expected line shows insertion order, not sorted keys.
    OrderedMap<std::string, bool> flags;
    flags.TryAdd("b", true);
    flags.TryAdd("a", false);
    Utils::DebugDictionary(flags, "");
    // The header is joined without a separator, and an empty list leaves the header alone. The
    // float 2.0 prints as "2" and booleans as "True" and "False".
    EXPECT_THAT(engine::Log::Lines(), ElementsAre("WalletCoin: 10, Gem: 3, ", "Empty", "L0.5, 2, ",
                                                  "b: True, a: False, "));
}

}  // namespace
}  // namespace game::test
