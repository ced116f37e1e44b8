// Utils: shuffling and one-line log dumps of maps and lists.
#include <algorithm>
#include <numeric>

#include "game/core/Utils.h"

namespace game {

// Draws one random key per element and sorts the positions by key, leaving the source unchanged.
// Keys 7, 2, 5 for {10, 20, 30} give the order 1, 2, 0 and so {20, 30, 10}. The stable sort keeps
// equal keys in source order.
std::vector<int> Utils::Shuffle(const std::vector<int>& source, engine::SystemRandom& rnd) {
    std::vector<int> keys;
    keys.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) keys.push_back(rnd.Next());
    std::vector<size_t> order(source.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<int> out;
    out.reserve(source.size());
    for (size_t i : order) out.push_back(source[i]);
    return out;
}

void Utils::DebugResource(const ResourceMap& resources, std::string_view header) {
    DebugDictionary(resources, header);
}

}  // namespace game
