/*
 * Turns a square grid of normalised heights into a Bullet height field. Both the shape and its key
 * read their input through GridOf, so they agree on whether a Terrain or the collider's own fields
 * supply it. The samples are scaled into the build's own buffer, which the shape then points at.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/PhysicsState.h"
#include "engine/terrain/Terrain.h"

namespace engine {

FM_REGISTER_COMPONENT(TerrainCollider);

namespace {
struct Grid {
    Vec3 size;
    int resolution;
    // Borrowed from the Terrain or the collider, so a Grid is for use within one call only.
    const std::vector<float>* heights;
};
}  // namespace

static Grid GridOf(const TerrainCollider& tc) {
    if (const Terrain* t = tc.GetComponent<Terrain>()) return {t->size, t->resolution, &t->heights};
    return {tc.size, tc.resolution, &tc.heights};
}

bool TerrainCollider::BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const {
    const Grid g = GridOf(*this);
    const int n = g.resolution;
    if (n < 2) {
        error = "resolution must be at least 2, got " + std::to_string(n);
        return false;
    }
    if (g.size.x <= 0 || g.size.z <= 0 || g.size.y < 0) {
        error = "size must be positive on x and z and not negative on y";
        return false;
    }
    // Widened before multiplying, so a large resolution cannot overflow int.
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    if (!g.heights->empty() && g.heights->size() != count) {
        error = "heights holds " + std::to_string(g.heights->size()) + " samples, resolution " +
                std::to_string(n) + " needs " + std::to_string(count);
        return false;
    }
    const Vec3 s = glm::abs(scale);
    const Vec3 extent = g.size * s;
    // Bullet keeps a pointer to these samples instead of copying them, so the buffer must outlive
    // the shape and must not be resized. The zeros already describe flat ground when heights is
    // empty.
    out.data.assign(count, 0.0f);
    if (!g.heights->empty())
        for (size_t i = 0; i < count; ++i) out.data[i] = (*g.heights)[i] * extent.y;
    const auto [lo, hi] = std::minmax_element(out.data.begin(), out.data.end());
    float minH = *lo, maxH = *hi;
    if (maxH - minH < 1e-4f) maxH = minH + 1e-4f;  // Bullet wants a non-empty height range
    auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, out.data.data(), 1.0f, minH,
                                                             maxH, 1, PHY_FLOAT, false);
    const float cell = static_cast<float>(n - 1);
    // Heights already include extent.y, hence 1 on y. n samples span n - 1 cells: an extent of 100
    // with 5 samples gives cells of 25.
    shape->setLocalScaling(btVector3(extent.x / cell, 1.0f, extent.z / cell));
    // Bullet centres the grid on its origin and on the middle of the height range.
    out.offset = Vec3(extent.x * 0.5f, (minH + maxH) * 0.5f, extent.z * 0.5f);
    out.gridSamples = n;
    out.gridCell = Vec2(extent.x / cell, extent.z / cell);
    out.shape = std::move(shape);
    return true;
}

void TerrainCollider::FillShapeKey(ShapeKey& key) const {
    const Grid g = GridOf(*this);
    const void* data = g.heights->data();
    uint64_t bits = 0;
    // The address is split into two 32-bit halves whose bits are copied into floats; converting it
    // by value would round it and could make different buffers look alike.
    std::memcpy(&bits, &data, sizeof(data));
    uint32_t lo = static_cast<uint32_t>(bits), hi = static_cast<uint32_t>(bits >> 32);
    float flo, fhi;
    std::memcpy(&flo, &lo, sizeof(flo));
    std::memcpy(&fhi, &hi, sizeof(fhi));
    key = {g.size.x,
           g.size.y,
           g.size.z,
           static_cast<float>(g.resolution),
           static_cast<float>(g.heights->size()),
           flo,
           fhi,
           static_cast<float>(version_)};
}

}  // namespace engine
