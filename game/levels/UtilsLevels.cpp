// Utils: the level sequence (which level scene a level counter plays).
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "game/core/Utils.h"

namespace game {

int Utils::ResolveLevel(int level, int start, int end) {
    if (end < start) {
        engine::Log::Error("Level range " + std::to_string(start) + ".." + std::to_string(end) +
                           " is empty; playing level " + std::to_string(start));
        return start;
    }
    // 64-bit so extreme counters cannot overflow; the floored remainder keeps a counter below
    // `start` inside the range instead of naming a scene that does not exist.
    const int64_t span = int64_t{end} - start + 1;
    int64_t rem = (int64_t{level} - start) % span;
    if (rem < 0) rem += span;
    return static_cast<int>(start + rem);
}

}  // namespace game
