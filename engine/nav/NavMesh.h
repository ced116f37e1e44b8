// NavMesh: one built navigation mesh (a single Detour tile) and the queries on it: nearest
// point, path corners, triangulation; plus the baked-file form of its data. Owned by the
// scene's NavigationWorld (see there for when it is built). Detour stays out of this header.
//
// Areas: every walkable polygon is area 0 ("Walkable"); an area mask has bit i for area i, so
// kAllAreas and 1 both match it.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Files.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

/// Result of a nearest-point query.
struct NavMeshHit {
    Vec3 position{INFINITY};    ///< the point on the mesh; infinite when nothing was hit
    float distance = INFINITY;  ///< from the query point to `position`
    int mask = 0;               ///< area mask bit of the polygon hit
    bool hit = false;
};

/// Corners of a path over the mesh, from the (snapped) start to the (snapped) end.
struct NavMeshPath {
    enum class Status { Complete, Partial, Invalid };
    Status status = Status::Invalid;  ///< Partial: the end is not reachable; corners stop short
    std::vector<Vec3> corners;
    /// Sum of the straight segments between the corners.
    float Length() const;
};

/// The mesh as plain triangles (welded vertices), e.g. for outlines and debug drawing.
struct NavMeshTriangulation {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  ///< three per triangle
    std::vector<int> areas;    ///< one per triangle
};

class NavMesh {
  public:
    static constexpr int kAllAreas = -1;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Replaces the mesh with a tile blob (from NavMeshBuilder or a baked file). False with a
    /// reason when the blob is not a tile Detour accepts; the current mesh is kept then.
    bool Load(const std::vector<uint8_t>& tileData, std::string& error);
    /// Drops the mesh; every query then finds nothing.
    void Clear();
    /// True when no mesh is loaded.
    bool IsEmpty() const { return !mesh_; }

    /// Nearest point on the mesh within `maxDistance` (straight-line) of `source`, polygons
    /// limited to `areaMask`. False (hit.hit false, position infinite) when there is none.
    bool SamplePosition(const Vec3& source, float maxDistance, NavMeshHit& hit,
                        int areaMask = kAllAreas) const;

    /// Path from `from` to `to`; reuses `path`'s storage, so a kept path allocates nothing. Both
    /// ends are snapped onto the mesh within twice the agent radius across and the agent height up
    /// or down. True for a complete or partial path; false (status Invalid, no corners) when an end
    /// is off the mesh.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path,
                       int areaMask = kAllAreas) const;

    /// Every polygon as detail triangles (following the surface height), vertices welded.
    NavMeshTriangulation CalculateTriangulation() const;

    /// Writes the tile data to `path` (atomically) so a tool can bake a level's mesh.
    Files::Result Save(const std::filesystem::path& path) const;
    /// Reads a file written by Save. False with a one-line error naming the file when it is
    /// missing, damaged or from another format; the current mesh is kept then.
    bool LoadFile(const std::filesystem::path& path, std::string& error);

    /// The tile blob of the loaded mesh (empty when none).
    std::vector<uint8_t> Data() const;

    // Detour objects, for the crowd and agents (nullptr when empty).
    dtNavMesh* Detour() const { return mesh_.get(); }
    dtNavMeshQuery* Query() const { return query_.get(); }
    /// Half extents used to snap points onto the mesh (path ends, agent placement).
    Vec3 SnapExtents() const { return snapExtents_; }

  private:
    struct DetourFree {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
    };
    std::unique_ptr<dtNavMesh, DetourFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourFree> query_;
    Vec3 snapExtents_{1, 2, 1};
    // Path query buffers, made on first use (queries run on the main thread, one at a time).
    struct Scratch;
    struct ScratchFree {
        void operator()(Scratch* p) const;
    };
    mutable std::unique_ptr<Scratch, ScratchFree> scratch_;
};

}  // namespace engine
