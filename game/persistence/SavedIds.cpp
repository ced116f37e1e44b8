/*
 * Rewrites the ids in a loaded record to those the scene uses now. A first pass looks for an
 * outdated id and leaves the map untouched if there is none; otherwise a second map is filled in
 * order and replaces the first.
 */
#include "game/persistence/SavedIds.h"

namespace game {

void SavedIds::MapForward(OrderedMap<int, int>& byId, const engine::Scene& scene,
                          std::vector<std::string>& lines) {
    bool former = false;
    for (const auto& [id, value] : byId)
        if (scene.CurrentInstanceId(id) != id) former = true;
    if (!former) return;  // a save of today's build: nothing to move, nothing allocated
    OrderedMap<int, int> mapped;
    for (const auto& [id, value] : byId) {
        const int now = scene.CurrentInstanceId(id);
        if (now == id) {
            mapped.TryAdd(id, value);
        } else if (byId.Contains(now)) {
            // Looks in the whole source map, so the current id wins even if it comes later: with 5
            // now meaning 9, entries 5 and 9 leave only 9's value.
            lines.push_back("the entry for " + std::to_string(id) +
                            " (an earlier build's id of object " + std::to_string(now) +
                            ") is dropped: the save holds " + std::to_string(now) + " too");
        } else if (!mapped.TryAdd(now, value)) {
            // Two outdated ids can lead to one object; the first in order keeps its value.
            lines.push_back("the entry for " + std::to_string(id) +
                            " (an earlier build's id of object " + std::to_string(now) +
                            ") is dropped: the save holds another entry for it");
        } else {
            // The entry was already added by the TryAdd in the condition above.
            lines.push_back("the entry for " + std::to_string(id) +
                            " (an earlier build's id) is restored to object " +
                            std::to_string(now));
        }
    }
    byId = std::move(mapped);
}

std::vector<std::string> SavedIds::MapForward(saveData& d, const engine::Scene& scene) {
    std::vector<std::string> lines;
    MapForward(d.bridgeProgress, scene, lines);
    return lines;
}

}  // namespace game
