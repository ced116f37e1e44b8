// Writes saves made by the game's own writer into the folder given as the only argument, as
// seeds for the reader's fuzz target: a fresh level, a typical one, one with many carts.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/persistence/SaveDataCodec.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_saves FOLDER\n");
        return 2;
    }
    using game::Resource;
    using game::saveData;
    saveData fresh;
    saveData typical;
    typical.resources = {{Resource::Type::Coin, 37}, {Resource::Type::Gem, 12}};
    typical.playerPos = {4.5f, 0.1f, -2};
    typical.playerRot = {0, 270, 0};
    typical.carts = {{{4, 0, -3}, {0, 270, 0}, 4}, {{4, 0, -4}, {0, 270, 0}, 0}};
    typical.iglooPaidCost = 20;
    typical.tentPaidCost = 5;
    typical.bridgeProgress = {{10452, 7}, {10460, 0}};
    saveData many = typical;
    for (int i = 0; i < 40; ++i) many.carts.push_back({{float(i), 0, 0}, {0, float(i), 0}, i % 5});
    const std::pair<const char*, const saveData*> saves[] = {
        {"save_fresh.dat", &fresh}, {"save_typical.dat", &typical}, {"save_many_carts.dat", &many}};
    for (const auto& [name, data] : saves) {
        const std::vector<uint8_t> bytes = game::SaveDataCodec::Encode(*data);
        std::ofstream out(std::filesystem::path(argv[1]) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
