// Stand-in sounds: every clip name the game uses gives a short, audible, unclipped stereo
// sound; variants differ; the ends are silent so clips do not click.
#include "frontend/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(ClipSynthTest, EveryGameClipIsAShortAudibleStereoSound) {
    constexpr int kRate = 44100;
    for (const char* name : {"wind", "mine", "mine_0", "mine_7", "coin_0", "coin_5", "puff",
                             "levelup", "portal", "something_else"}) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> s = ClipSynth::Make(name, kRate);
        ASSERT_FALSE(s.empty());
        ASSERT_EQ(s.size() % 2, 0u);
        EXPECT_LE(s.size() / 2, size_t(kRate * 2)) << "at most two seconds";
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LE(peak, 30000) << "not clipped";
        EXPECT_LT(std::abs(int(s.front())), 200);
        EXPECT_LT(std::abs(int(s.back())), 200);
    }
    EXPECT_NE(ClipSynth::Make("coin_0", kRate), ClipSynth::Make("coin_3", kRate))
        << "variants differ in pitch";
    EXPECT_FALSE(ClipSynth::Make("coin_0", 0).empty()) << "a nonsense rate still gives a sound";
}

}  // namespace
}  // namespace frontend
