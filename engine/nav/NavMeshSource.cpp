/*
 * Turns one component's shape into world-space triangles for the navigation mesh build. AppendTo
 * checks the shape's data, gathers its triangles in a local buffer, and copies those that pass the
 * height filter into the caller's geometry at the very end, which is why a failure leaves that
 * geometry as it was. Validate runs the same conversion into a throwaway buffer just to get the
 * error text. Enabling or disabling only marks the NavigationWorld's sources as changed; the world
 * calls AppendTo later, when it builds.
 */
#include "engine/nav/NavMeshSource.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/terrain/Terrain.h"

namespace engine {

FM_REGISTER_COMPONENT(NavMeshSource);

void NavMeshSource::Validate(std::vector<std::string>& errors) const {
    NavMeshBuilder::Geometry scratch;
    std::string error;
    if (!AppendTo(scratch, error)) errors.push_back(error);
}

void NavMeshSource::OnEnable() {
    GetScene().System<NavigationWorld>().SourcesChanged();
}

void NavMeshSource::OnDisable() {
    // Looks the world up and accepts that there may be none, in which case there is no mesh to
    // refresh.
    if (NavigationWorld* world = GetScene().FindSystem<NavigationWorld>()) world->SourcesChanged();
}

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool NavMeshSource::AppendTo(NavMeshBuilder::Geometry& geometry, std::string& error) const {
    const Mat4 m = GetTransform().LocalToWorldMatrix();
    // The w of 1 makes the matrix apply its translation as well as rotation and scale.
    auto world = [&](const Vec3& local) { return Vec3(m * Vec4(local, 1)); };
    NavMeshBuilder::Geometry local;  // filled in world space, appended when all is well
    auto tri = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        local.AddTriangle(world(a), world(b), world(c), walkable);
    };
    // Tested for every shape, even those that do not read these fields. It has to come before the
    // size tests below, because a NaN compares false with `<= 0` and would pass them.
    if (!Finite(center) || !Finite(size)) {
        error = "center and size must be finite numbers";
        return false;
    }

    switch (shape) {
        case Shape::Box: {
            if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
                error = "a box needs a positive size, got (" + std::to_string(size.x) + ", " +
                        std::to_string(size.y) + ", " + std::to_string(size.z) + ")";
                return false;
            }
            const Vec3 h = size * 0.5f;
            Vec3 c[8];
            // The bits of i pick the sign on each axis: corner 5 (binary 101) is at +x, -y, +z
            // from the center.
            for (int i = 0; i < 8; ++i)
                c[i] =
                    center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            // Faces as corner quads (bit 0 = +x, bit 1 = +y, bit 2 = +z).
            const int faces[6][4] = {{0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1},
                                     {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            // The four corners of a face are listed in order round its edge, so cutting from the
            // first to the third gives two triangles that cover the quad without overlap. Six
            // faces make 12 triangles.
            for (auto& f : faces) {
                tri(c[f[0]], c[f[1]], c[f[2]]);
                tri(c[f[0]], c[f[2]], c[f[3]]);
            }
            break;
        }
        case Shape::HeightField: {
            // Testing columns first keeps the remainder and division from running with zero. With
            // columns 4, 12 heights make 3 rows and pass, 10 leave a remainder of 2 and fail, and
            // 4 make a single row and fail.
            if (columns < 2 || heights.size() % static_cast<size_t>(columns) != 0 ||
                heights.size() / static_cast<size_t>(columns) < 2) {
                error =
                    "a height field needs at least 2 x 2 samples with heights a whole number of "
                    "rows of `columns`; got " +
                    std::to_string(heights.size()) + " heights and columns " +
                    std::to_string(columns);
                return false;
            }
            // size.y is left out on purpose of this test: it only scales the samples, so 0 gives a
            // flat field and a negative value turns the heights upside down.
            if (size.x <= 0 || size.z <= 0) {
                error = "a height field needs a positive size across (x and z)";
                return false;
            }
            for (float v : heights)
                if (!std::isfinite(v)) {
                    error = "a height field sample is not a finite number";
                    return false;
                }
            const int cols = columns;
            const int rows = static_cast<int>(heights.size()) / cols;
            // The samples reach both edges of the field, so the spacing divides by one less than
            // their number. With center.x 0, size.x 10 and 5 columns, x = 0, 1 and 4 land on -5,
            // -2.5 and 5.
            auto at = [&](int x, int z) {
                return Vec3(center.x - size.x * 0.5f + size.x * x / (cols - 1),
                            center.y + heights[static_cast<size_t>(z * cols + x)] * size.y,
                            center.z - size.z * 0.5f + size.z * z / (rows - 1));
            };
            // Loops over cells, not samples, so the last row and column serve only as far corners.
            // Both triangles of a cell share the diagonal from (x, z) to (x + 1, z + 1); 4 columns
            // by 3 rows give 6 cells and 12 triangles.
            for (int z = 0; z + 1 < rows; ++z)
                for (int x = 0; x + 1 < cols; ++x) {
                    tri(at(x, z), at(x, z + 1), at(x + 1, z + 1));
                    tri(at(x, z), at(x + 1, z + 1), at(x + 1, z));
                }
            break;
        }
        case Shape::Triangles: {
            // An empty index list passes this and the checks below, so such a source succeeds and
            // adds nothing.
            if (indices.size() % 3 != 0) {
                error = "triangle indices come in threes; got " + std::to_string(indices.size());
                return false;
            }
            // Every index is checked up front because the loop that builds the triangles looks
            // vertices up without testing.
            for (int i : indices)
                if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
                    error = "triangle index " + std::to_string(i) + " is out of range for " +
                            std::to_string(vertices.size()) + " vertices";
                    return false;
                }
            // Covers the whole vertex list, so a bad vertex is refused even if no index uses it.
            for (const Vec3& v : vertices)
                if (!Finite(v)) {
                    error = "a triangle vertex is not a finite number";
                    return false;
                }
            for (size_t i = 0; i < indices.size(); i += 3)
                tri(vertices[static_cast<size_t>(indices[i])],
                    vertices[static_cast<size_t>(indices[i + 1])],
                    vertices[static_cast<size_t>(indices[i + 2])]);
            break;
        }
        case Shape::Terrain: {
            const Terrain* terrain = GetObject().GetComponent<Terrain>();
            if (!terrain) {
                error = "shape Terrain needs a Terrain component on the same object";
                return false;
            }
            // An empty reason means the terrain's data is usable; anything else is passed on in
            // this source's error.
            if (const std::string why = terrain->DataError(); !why.empty()) {
                error = "its Terrain cannot make a height field: " + why;
                return false;
            }
            for (float v : terrain->heights)
                if (!std::isfinite(v)) {
                    error = "a terrain height sample is not a finite number";
                    return false;
                }
            // A terrain lies as Terrain::SampleHeight reads it: from its position, unturned.
            const Vec3 origin = GetTransform().Position();
            const int n = terrain->resolution;
            // The grid is n by n samples and starts at the origin instead of being centered on it.
            // With resolution 5 and size.x 100, samples lie 25 apart and the last one is at
            // origin.x + 100.
            const float cells = static_cast<float>(n - 1);
            auto at = [&](int x, int z) {
                return origin + Vec3(terrain->size.x * static_cast<float>(x) / cells,
                                     terrain->HeightAt(x, z),
                                     terrain->size.z * static_cast<float>(z) / cells);
            };
            for (int z = 0; z + 1 < n; ++z)
                for (int x = 0; x + 1 < n; ++x) {
                    // Goes to AddTriangle directly, not through `tri`, since `at` already returns
                    // world positions and `tri` would apply the object's matrix on top of them.
                    local.AddTriangle(at(x, z), at(x, z + 1), at(x + 1, z + 1), walkable);
                    local.AddTriangle(at(x, z), at(x + 1, z + 1), at(x + 1, z), walkable);
                }
            break;
        }
        default:
            error = "unknown shape " + std::to_string(static_cast<int>(shape));
            return false;
    }

    for (size_t t = 0; t < local.walkable.size(); ++t) {
        const Vec3& a = local.vertices[size_t(local.indices[t * 3])];
        const Vec3& b = local.vertices[size_t(local.indices[t * 3 + 1])];
        const Vec3& c = local.vertices[size_t(local.indices[t * 3 + 2])];
        // A triangle is dropped only when all three corners are strictly below the limit; one that
        // crosses it is kept whole, not clipped. With a limit of 0, corner heights -2, -1 and 0.5
        // stay, while -2, -1 and -0.1 go. Shapes that only block are filtered the same way.
        if (a.y < walkableAbove && b.y < walkableAbove && c.y < walkableAbove) continue;
        geometry.AddTriangle(a, b, c, local.walkable[t] != 0);
    }
    return true;
}

}  // namespace engine
