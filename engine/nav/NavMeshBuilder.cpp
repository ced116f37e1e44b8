#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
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

bool NavMeshBuilder::Build(const Geometry& geometry, const Settings& s,
                           std::vector<uint8_t>& tileData, std::string& error) {
    tileData.clear();
    if (!s.Validate(error)) return false;
    const int nt = static_cast<int>(geometry.TriangleCount());
    const int nv = static_cast<int>(geometry.vertices.size());
    if (nt == 0) {
        error = "no walkable static geometry in the scene";
        return false;
    }
    if (geometry.indices.size() != static_cast<size_t>(nt) * 3) {
        error = "navigation geometry has " + std::to_string(geometry.indices.size()) +
                " indices for " + std::to_string(nt) + " triangles";
        return false;
    }
    for (int i : geometry.indices)
        if (i < 0 || i >= nv) {
            error = "navigation geometry index " + std::to_string(i) + " is out of range";
            return false;
        }

    const float* verts = &geometry.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float),
                  "vertices are passed to Recast as a float array");

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    // A hair of tolerance so radius 0.5 at cell size 0.5/3 erodes 3 cells, not 4.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist =
        cfg.cs * 5;  // fine enough for steps and bumps; the detail pass grows fast below this
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    for (int k = 0; k < 3; ++k)
        if (!Finite(cfg.bmin[k]) || !Finite(cfg.bmax[k])) {
            error = "navigation geometry has a vertex that is not a finite number";
            return false;
        }
    const double gw = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs);
    const double gh = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
    if (gw > kMaxGridSide || gh > kMaxGridSide) {
        error = "navigation geometry spans " + std::to_string(static_cast<long>(gw)) + " x " +
                std::to_string(static_cast<long>(gh)) + " cells; at most " +
                std::to_string(kMaxGridSide) + " per side fit one tile (raise cellSize)";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    rcContext ctx(false);
    auto fail = [&](const char* stage) {
        error = std::string("navigation mesh build failed while ") + stage;
        return false;
    };

    // Walkable by slope, seen from either side: scene data mixes windings.
    const float walkableCos = std::cos(s.maxSlope * kDeg2Rad);
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    for (int t = 0; t < nt; ++t) {
        if (!geometry.walkable[t]) continue;
        const Vec3& a = geometry.vertices[geometry.indices[3 * t]];
        const Vec3& b = geometry.vertices[geometry.indices[3 * t + 1]];
        const Vec3& c = geometry.vertices[geometry.indices[3 * t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 0 && std::fabs(n.y) / len > walkableCos) areas[t] = RC_WALKABLE_AREA;
    }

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
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building polygons");
    if (pmesh->npolys == 0) {
        error =
            "no walkable surface left after filtering by slope, climb, head room and agent radius";
        return false;
    }
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("building the height detail");

    // Every walkable polygon is area 0 ("Walkable"); its flag bit is the area's mask bit.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Recast puts a surface up to one cell height above the geometry (the top of its voxel).
    // Half a cell down centres the error, so agents neither hover nor sink by more than ch/2.
    const float drop = cfg.ch * 0.5f;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[3 * i + 1] -= drop;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.bmin[1] -= drop;
    params.bmax[1] -= drop;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh too large for one tile (" + std::to_string(pmesh->nverts) +
                " vertices)";
        return false;
    }
    tileData.assign(data, data + size);
    dtFree(data);
    return true;
}

}  // namespace engine
