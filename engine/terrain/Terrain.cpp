/*
 * Turns the normalised height grid into world heights. SampleHeight finds the grid cell under a
 * point and blends its four corners, which it reads through HeightAt. DataError is the one check
 * of the grid's shape, used both by HeightAt and by Validate. Only the object's position is
 * applied, not its rotation or scale.
 */
#include "engine/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Terrain);

std::string Terrain::DataError() const {
    if (resolution < 2) return "resolution must be at least 2, got " + std::to_string(resolution);
    if (size.x <= 0 || size.z <= 0) return "size must be positive on x and z";
    // Widened before multiplying, so a large resolution cannot overflow int.
    const size_t want = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    if (!heights.empty() && heights.size() != want)
        return "heights holds " + std::to_string(heights.size()) + " samples, resolution " +
               std::to_string(resolution) + " needs " + std::to_string(want);
    return {};
}

void Terrain::Validate(std::vector<std::string>& errors) const {
    if (std::string why = DataError(); !why.empty()) errors.push_back(std::move(why));
}

float Terrain::HeightAt(int x, int z) const {
    if (heights.empty() || !DataError().empty()) return 0;
    // Clamping lets SampleHeight ask for the sample past the last row or column and get the edge
    // one.
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) +
                   static_cast<size_t>(x)] *
           size.y;
}

float Terrain::SampleHeight(const Vec3& world) const {
    const Vec3 origin = GetTransform().Position();
    if (heights.empty() || resolution < 2) return origin.y;
    const float cells = static_cast<float>(resolution - 1);
    // With size.x 100, resolution 5 and the origin at 0, world x 30 gives 0.3 * 4 = 1.2: column 1,
    // with a blend of 0.2 toward column 2.
    const float fx = std::clamp((world.x - origin.x) / size.x, 0.0f, 1.0f) * cells;
    const float fz = std::clamp((world.z - origin.z) / size.z, 0.0f, 1.0f) * cells;
    const int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const float h00 = HeightAt(x0, z0), h10 = HeightAt(x0 + 1, z0);
    const float h01 = HeightAt(x0, z0 + 1), h11 = HeightAt(x0 + 1, z0 + 1);
    // Blends along x on both rows, then along z between the two results.
    const float h0 = h00 + (h10 - h00) * tx, h1 = h01 + (h11 - h01) * tx;
    return origin.y + h0 + (h1 - h0) * tz;
}

}  // namespace engine
