// ShippedLevels: the numbers of the level scenes the game ships, in order. tools/make_level.py
// writes them and the Load scene from tools/levels.json, numbered from 1 without a gap, so a
// test of every level takes its list here and a new level is tested with the others.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "game/levels/LevelScenes.h"

namespace game::test {

inline std::vector<int> ShippedLevels(
    const std::filesystem::path& assets = engine::AssetDatabase::Root()) {
    return LevelScenes::Numbers(assets);
}

/// "Level3" for 3.
inline std::string LevelName(int level) {
    std::string name = "Level";  // appended: GCC 12 warns falsely on "Level" + std::to_string
    name += std::to_string(level);
    return name;
}

}  // namespace game::test
