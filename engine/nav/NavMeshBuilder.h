// NavMeshBuilder: turns walkable static triangles into the data of one Detour navigation tile
// with Recast (voxelise, filter by slope/climb/head room, erode by the agent radius, region
// partition, polygon and detail meshes). Pure function of its input: no scene, no globals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshBuilder {
  public:
    /// How the mesh is carved out of the geometry. Lengths in world units, angles in degrees.
    struct Settings {
        float agentRadius = 0.5f;    ///< walkable area keeps this far from walls and edges
        float agentHeight = 2.0f;    ///< head room needed under overhangs
        float maxClimb = 0.4f;       ///< highest step walked up or down
        float maxSlope = 45.0f;      ///< steepest walkable surface
        float cellSize = 0.5f / 3;   ///< horizontal voxel size; radius / 3 erodes exactly
        float cellHeight = 0.05f;    ///< vertical voxel size; surfaces are found within half of it
        float minRegionArea = 2.0f;  ///< walkable islands smaller than this (m²) are dropped

        /// False with a one-line reason when a value cannot build a mesh.
        bool Validate(std::string& error) const;
    };

    /// World-space triangles to rasterise. Non-walkable triangles still block (obstacles).
    struct Geometry {
        std::vector<Vec3> vertices;
        std::vector<int> indices;       ///< three per triangle
        std::vector<uint8_t> walkable;  ///< one per triangle: 1 walkable surface, 0 obstacle only

        /// Appends one triangle (corners in any winding: surfaces count from either side).
        void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool isWalkable);
        size_t TriangleCount() const { return walkable.size(); }
    };

    /// Builds the tile data blob (the format dtNavMesh::init takes). False with a one-line
    /// reason when the settings are bad, the geometry is too large for one tile, or nothing
    /// is walkable. Cost: proportional to the voxel count of the geometry's bounds.
    static bool Build(const Geometry& geometry, const Settings& settings,
                      std::vector<uint8_t>& tileData, std::string& error);
};

}  // namespace engine
