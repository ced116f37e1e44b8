// DebugKeys: the keys the game manager answers while a level runs with the debug tools on
// (--debug; IdleEngine::Update), by the names the input model gives them. A headless input
// timeline presses them only in a run with --debug.
#pragma once

#include <array>
#include <string_view>

namespace game {

struct DebugKeys {
    /// Reloads the level.
    static constexpr std::string_view kReload = "r";
    /// Saves, then reloads the level from the save.
    static constexpr std::string_view kSaveAndReload = "t";
    /// Freezes or releases time.
    static constexpr std::string_view kFreezeTime = "space";
    /// Adds a cart.
    static constexpr std::string_view kAddCart = "c";
    static constexpr std::array<std::string_view, 4> kAll{kReload, kSaveAndReload, kFreezeTime,
                                                          kAddCart};
};

}  // namespace game
