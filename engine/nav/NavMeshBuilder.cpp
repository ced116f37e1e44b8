#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {

namespace {

// Largest grid side we build as one tile: Detour stores vertices as 16-bit cell coordinates.
constexpr int kMaxGridSide = 8192;

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

bool NavMeshBuilder::Settings::Validate(std::string& error) const {
    auto bad = [&](const char* name, float v, const char* rule) {
        error = std::string("navigation setting ") + name + " must be " + rule + ", got " +
                std::to_string(v);
        return false;
    };
    if (!Finite(agentRadius) || agentRadius < 0) return bad("agentRadius", agentRadius, ">= 0");
    if (!Finite(agentHeight) || agentHeight <= 0) return bad("agentHeight", agentHeight, "> 0");
    if (!Finite(maxClimb) || maxClimb < 0) return bad("maxClimb", maxClimb, ">= 0");
    if (!Finite(maxSlope) || maxSlope < 0 || maxSlope >= 90)
        return bad("maxSlope", maxSlope, "in [0, 90)");
    if (!Finite(cellSize) || cellSize <= 0) return bad("cellSize", cellSize, "> 0");
    if (!Finite(cellHeight) || cellHeight <= 0) return bad("cellHeight", cellHeight, "> 0");
    if (!Finite(minRegionArea) || minRegionArea < 0)
        return bad("minRegionArea", minRegionArea, ">= 0");
    return true;
}

void NavMeshBuilder::Geometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c,
                                           bool isWalkable) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
    walkable.push_back(isWalkable ? 1 : 0);
}

namespace {

// Recast's tuning, in its own units (cells, world units or cells squared):
// polygon edges along the border are split beyond 12 world units, contours may stray 1.3
// cells from the voxel outline, regions smaller than 400 cells merge into a neighbour, and a
// polygon has at most 6 corners (what Detour's crowd works best with).
constexpr float kMaxEdgeWorld = 12.0f;
constexpr float kMaxSimplificationError = 1.3f;
constexpr int kMergeRegionArea = 400;
constexpr int kMaxVertsPerPoly = 6;
// The height detail samples every 5 cells: fine enough for steps and bumps; the detail pass
// grows fast below this.
constexpr float kDetailSampleCells = 5.0f;

// The geometry's own consistency: triangles, indices in range.
bool CheckGeometry(const NavMeshBuilder::Geometry& geometry, std::string& error) {
    const size_t nt = geometry.TriangleCount();
    if (nt == 0) {
        error = "no walkable static geometry in the scene";
        return false;
    }
    if (geometry.indices.size() != nt * 3) {
        error = "navigation geometry has " + std::to_string(geometry.indices.size()) +
                " indices for " + std::to_string(nt) + " triangles";
        return false;
    }
    const int nv = static_cast<int>(geometry.vertices.size());
    for (int i : geometry.indices)
        if (i < 0 || i >= nv) {
            error = "navigation geometry index " + std::to_string(i) + " is out of range";
            return false;
        }
    return true;
}

// Recast's configuration for the settings over the geometry's bounds, which must be finite and
// fit one tile.
bool MakeConfig(const NavMeshBuilder::Geometry& geometry, const NavMeshBuilder::Settings& s,
                rcConfig& cfg, std::string& error) {
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    // A hair of tolerance so radius 0.5 at cell size 0.5/3 erodes 3 cells, not 4.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeWorld / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = kMergeRegionArea;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * kDetailSampleCells;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(&geometry.vertices[0].x, static_cast<int>(geometry.vertices.size()), cfg.bmin,
                 cfg.bmax);
    for (int k = 0; k < 3; ++k)
        if (!Finite(cfg.bmin[k]) || !Finite(cfg.bmax[k])) {
            error = "navigation geometry has a vertex that is not a finite number";
            return false;
        }
    const double gw = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs);
    const double gh = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
    if (gw > kMaxGridSide || gh > kMaxGridSide) {
        // Printed as doubles: a huge span does not fit an integer (the cast was undefined).
        auto cells = [](double n) {
            char text[32];
            std::snprintf(text, sizeof text, n < 1e12 ? "%.0f" : "%.3g", n);
            return std::string(text);
        };
        error = "navigation geometry spans " + cells(gw) + " x " + cells(gh) + " cells; at most " +
                std::to_string(kMaxGridSide) + " per side fit one tile (raise cellSize)";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);
    return true;
}

// Recast's area of each triangle: walkable when marked so and not steeper than the slope
// limit, seen from either side (scene data mixes windings).
std::vector<unsigned char> WalkableAreas(const NavMeshBuilder::Geometry& geometry, float maxSlope) {
    const float walkableCos = std::cos(maxSlope * kDeg2Rad);
    const size_t nt = geometry.TriangleCount();
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    for (size_t t = 0; t < nt; ++t) {
        if (!geometry.walkable[t]) continue;
        const Vec3& a = geometry.vertices[geometry.indices[3 * t]];
        const Vec3& b = geometry.vertices[geometry.indices[3 * t + 1]];
        const Vec3& c = geometry.vertices[geometry.indices[3 * t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 0 && std::fabs(n.y) / len > walkableCos) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Recast's pipeline: voxels, filters, the compact grid eroded by the agent radius, regions,
// contours, polygons and the height detail. Error names the stage that failed.
bool BuildPolygons(const NavMeshBuilder::Geometry& geometry, const rcConfig& cfg, float maxSlope,
                   RecastPtr<rcPolyMesh>& pmesh, RecastPtr<rcPolyMeshDetail>& dmesh,
                   std::string& error) {
    rcContext ctx(false);
    auto fail = [&](const char* stage) {
        error = std::string("navigation mesh build failed while ") + stage;
        return false;
    };
    const float* verts = &geometry.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float),
                  "vertices are passed to Recast as a float array");
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.TriangleCount());
    const std::vector<unsigned char> areas = WalkableAreas(geometry, maxSlope);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("allocating the voxel grid");
    if (!rcRasterizeTriangles(&ctx, verts, nv, geometry.indices.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return fail("rasterising triangles");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // No ledge filter: it drops the outermost cell above every drop on top of the erosion
    // below, which already keeps the agent radius from unconnected edges, so the walkable
    // area would end one cell short at ledges and exactly right at walls.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting the voxel grid");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("tracing contours");
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building polygons");
    if (pmesh->npolys == 0) {
        error =
            "no walkable surface left after filtering by slope, climb, head room and agent radius";
        return false;
    }
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("building the height detail");
    return true;
}

// Detour's tile from Recast's polygons and height detail.
bool MakeTile(rcPolyMesh& pmesh, rcPolyMeshDetail& dmesh, const rcConfig& cfg,
              const NavMeshBuilder::Settings& s, std::vector<uint8_t>& tileData,
              std::string& error) {
    // Every walkable polygon is area 0 ("Walkable"); its flag bit is the area's mask bit.
    for (int i = 0; i < pmesh.npolys; ++i) {
        if (pmesh.areas[i] == RC_WALKABLE_AREA) pmesh.areas[i] = 0;
        pmesh.flags[i] = static_cast<unsigned short>(1u << pmesh.areas[i]);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // Recast puts a surface up to one cell height above the geometry (the top of its voxel).
    // Half a cell down centres the error, so agents neither hover nor sink by more than ch/2.
    const float drop = cfg.ch * 0.5f;
    for (int i = 0; i < dmesh.nverts; ++i) dmesh.verts[3 * i + 1] -= drop;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.bmin[1] -= drop;
    params.bmax[1] -= drop;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh too large for one tile (" + std::to_string(pmesh.nverts) +
                " vertices)";
        return false;
    }
    tileData.assign(data, data + size);
    dtFree(data);
    return true;
}

}  // namespace

bool NavMeshBuilder::Build(const Geometry& geometry, const Settings& s,
                           std::vector<uint8_t>& tileData, std::string& error) {
    tileData.clear();
    if (!s.Validate(error) || !CheckGeometry(geometry, error)) return false;
    rcConfig cfg;
    if (!MakeConfig(geometry, s, cfg, error)) return false;
    RecastPtr<rcPolyMesh> pmesh;
    RecastPtr<rcPolyMeshDetail> dmesh;
    return BuildPolygons(geometry, cfg, s.maxSlope, pmesh, dmesh, error) &&
           MakeTile(*pmesh, *dmesh, cfg, s, tileData, error);
}

}  // namespace engine
