#include "game/persistence/SaveDataCodec.h"

#include <gtest/gtest.h>
#include <fstream>

namespace game {
namespace {

saveData Sample() {
    saveData d;
    d.resources = {{Resource::Type::Coin, 30}, {Resource::Type::Gem, 12}};
    d.playerPos = {1.5f, 0.25f, -3};
    d.playerRot = {0, 270, 0};
    d.carts = {{{1, 0, 2}, {0, 90, 0}, 4}, {{1, 0, 3}, {0, 90, 0}, 0}};
    d.iglooPaidCost = 5;
    d.tentPaidCost = 7;
    d.bridgeProgress = {{1234, 7}, {-98, 3}};
    return d;
}

TEST(SaveDataCodecTest, Scratch) {
    auto bytes = SaveDataCodec::Encode(Sample());
    std::ofstream("/tmp/scratch/sample.dat", std::ios::binary).write((const char*)bytes.data(), bytes.size());
    auto back = SaveDataCodec::Decode(bytes);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(*back.data, Sample());
}

}  // namespace
}  // namespace game
