/*
 * Answers picks, counts and position lookups by plain linear scans that leave their inputs
 * unchanged.
 */
#include "game/support/Extensions.h"

#include "engine/core/Transform.h"

namespace game {

int Extensions::GetRandIndex(const std::vector<float>& myList) {
    const float u = engine::Random::Value();
    float sum = 0;
    // Weights {0.2, 0.5, 0.3} with a draw of 0.6: the sum reaches 0.2, then 0.7, so index 1 is
    // returned.
    for (size_t i = 0; i < myList.size(); ++i) {
        sum += myList[i];
        if (u < sum) return static_cast<int>(i);
    }
    // Reached when the weights sum to no more than the draw: {0.2, 0.3} with 0.9 gives 1.
    return static_cast<int>(myList.size()) - 1;
}

int Extensions::TotalCount(const OrderedMap<int, std::vector<ObjectList>>& groups) {
    int total = 0;
    for (const auto& [key, group] : groups) total += TotalCount(group);
    return total;
}

int Extensions::TotalCount(const std::vector<ObjectList>& group) {
    int total = 0;
    for (const auto& list : group) total += static_cast<int>(list.size());
    return total;
}

std::vector<engine::Handle<engine::Transform>> Extensions::GetTransforms(const ObjectList& gs) {
    std::vector<engine::Handle<engine::Transform>> out;
    out.reserve(gs.size());
    // A gone object keeps its slot as an empty handle, so indices still match those of gs.
    for (const auto& g : gs) out.emplace_back(g ? &g->GetTransform() : nullptr);
    return out;
}

bool Extensions::ContainsEstimateKey(const Vec3IntMap& dict, const engine::Vec3& v) {
    // The map's hash finds only bitwise equal keys, so nearness needs a scan.
    for (const auto& [key, value] : dict)
        if (glm::distance(key, v) < kEstimateDistance) return true;
    return false;
}

int Extensions::GetEstimateValue(const Vec3IntMap& dict, const engine::Vec3& v) {
    for (const auto& [key, value] : dict)
        if (glm::distance(key, v) < kEstimateDistance) return value;
    // A stored -1 looks the same; ContainsEstimateKey tells the two apart.
    return -1;
}

}  // namespace game
