/*
 * Turns the other object's layer number into its name and looks for an exact match in the list.
 */
#include "game/support/ContactFilter.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/physics/Collider.h"

namespace game {

bool ContactFilter::LayerAccepted(const std::vector<std::string>& names,
                                  const engine::Collider& other) {
    // Tested first, so an empty list accepts even a layer without a name.
    if (names.empty()) return true;
    const std::string layer = engine::AssetDatabase::LayerName(other.GetObject().layer);
    return std::find(names.begin(), names.end(), layer) != names.end();
}

}  // namespace game
