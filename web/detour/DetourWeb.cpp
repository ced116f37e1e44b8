// Detour's navigation mesh and queries, as engine/nav/NavMesh calls them, carried out by the page's
// Detour module. The tile data stays here too, laid out the way dtNavMesh lays a tile out, so the
// caller's reads of polygons and detail triangles need no call at all; every query goes to the
// module's dtNavMeshQuery over its own copy of the same tile.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <new>

#include "NavModule.h"

using navweb::IdOf;

// --- Query filter: Detour's default (every flag included, every area costs 1) ---

dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffff), m_excludeFlags(0) {
    for (int i = 0; i < DT_MAX_AREAS; ++i) m_areaCost[i] = 1.0f;
}

// --- The mesh: one tile, as engine/nav builds it ---

dtNavMesh::dtNavMesh()
    : m_params(),
      m_orig(),
      m_tileWidth(0),
      m_tileHeight(0),
      m_maxTiles(0),
      m_tileLutSize(0),
      m_tileLutMask(0),
      m_posLookup(nullptr),
      m_nextFree(nullptr),
      m_tiles(nullptr),
      m_saltBits(0),
      m_tileBits(0),
      m_polyBits(0) {}

dtNavMesh::~dtNavMesh() {
    navweb::DropId(this);
    if (m_tiles && (m_tiles[0].flags & DT_TILE_FREE_DATA)) dtFree(m_tiles[0].data);
    dtFree(m_tiles);
}

dtNavMesh* dtAllocNavMesh() {
    return new (std::nothrow) dtNavMesh();
}

void dtFreeNavMesh(dtNavMesh* navmesh) {
    delete navmesh;
}

dtStatus dtNavMesh::init(unsigned char* data, const int dataSize, const int flags) {
    if (m_tiles || !fm_nav_available()) return DT_FAILURE;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
    if (dataSize < int(sizeof(dtMeshHeader))) return DT_FAILURE | DT_INVALID_PARAM;
    if (header->magic != DT_NAVMESH_MAGIC) return DT_FAILURE | DT_WRONG_MAGIC;
    if (header->version != DT_NAVMESH_VERSION) return DT_FAILURE | DT_WRONG_VERSION;
    // The ids Detour hands out for a single tile: no tile bits, the polygons' index, a salt.
    m_tileBits = dtIlog2(dtNextPow2(1u));
    m_polyBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(header->polyCount)));
    m_saltBits = dtMin(31u, 32 - m_tileBits - m_polyBits);
    if (m_saltBits < 10) return DT_FAILURE | DT_INVALID_PARAM;

    const int id = fm_dt_navmesh(data, dataSize);
    if (!id) return DT_FAILURE;
    navweb::SetId(this, id);

    dtVcopy(m_params.orig, header->bmin);
    dtVcopy(m_orig, header->bmin);
    m_params.tileWidth = m_tileWidth = header->bmax[0] - header->bmin[0];
    m_params.tileHeight = m_tileHeight = header->bmax[2] - header->bmin[2];
    m_params.maxTiles = m_maxTiles = 1;
    m_params.maxPolys = header->polyCount;
    // Detour's own tiles are plain memory too: zeroed, then pointed into the data.
    m_tiles = static_cast<dtMeshTile*>(dtAlloc(sizeof(dtMeshTile), DT_ALLOC_PERM));
    if (!m_tiles) {
        navweb::DropId(this);
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    std::memset(static_cast<void*>(m_tiles), 0, sizeof(dtMeshTile));
    dtMeshTile& tile = m_tiles[0];
    // Where each part of the blob is, as dtNavMesh::addTile finds them.
    unsigned char* d = data + dtAlign4(sizeof(dtMeshHeader));
    auto take = [&d](int bytes) {
        unsigned char* at = d;
        d += dtAlign4(bytes);
        return at;
    };
    tile.verts = reinterpret_cast<float*>(take(int(sizeof(float)) * 3 * header->vertCount));
    tile.polys = reinterpret_cast<dtPoly*>(take(int(sizeof(dtPoly)) * header->polyCount));
    tile.links = reinterpret_cast<dtLink*>(take(int(sizeof(dtLink)) * header->maxLinkCount));
    tile.detailMeshes =
        reinterpret_cast<dtPolyDetail*>(take(int(sizeof(dtPolyDetail)) * header->detailMeshCount));
    tile.detailVerts =
        reinterpret_cast<float*>(take(int(sizeof(float)) * 3 * header->detailVertCount));
    tile.detailTris = take(4 * header->detailTriCount);
    tile.bvTree = reinterpret_cast<dtBVNode*>(take(int(sizeof(dtBVNode)) * header->bvNodeCount));
    tile.offMeshCons = reinterpret_cast<dtOffMeshConnection*>(
        take(int(sizeof(dtOffMeshConnection)) * header->offMeshConCount));
    tile.header = const_cast<dtMeshHeader*>(header);
    tile.data = data;
    tile.dataSize = dataSize;
    tile.flags = flags;
    tile.salt = 1;
    // The module must number polygons the same way, or the ids it returns would mean others here.
    if (fm_dt_poly_ref_base(id) != getPolyRefBase(&tile)) {
        dtFree(m_tiles);  // the caller frees the data of a refused tile
        m_tiles = nullptr;
        navweb::DropId(this);
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    return DT_SUCCESS;
}

int dtNavMesh::getMaxTiles() const {
    return m_maxTiles;
}

const dtMeshTile* dtNavMesh::getTile(int i) const {
    return m_tiles && i >= 0 && i < m_maxTiles ? &m_tiles[i] : nullptr;
}

dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const {
    if (!tile) return 0;
    const unsigned int it = static_cast<unsigned int>(tile - m_tiles);
    return encodePolyId(tile->salt, it, 0);
}

void dtNavMesh::getTileAndPolyByRefUnsafe(const dtPolyRef ref, const dtMeshTile** tile,
                                          const dtPoly** poly) const {
    unsigned int salt, it, ip;
    decodePolyId(ref, salt, it, ip);
    *tile = &m_tiles[it];
    *poly = &m_tiles[it].polys[ip];
}

// --- Queries: all in the module ---

dtNavMeshQuery::dtNavMeshQuery()
    : m_nav(nullptr),
      m_query(),
      m_tinyNodePool(nullptr),
      m_nodePool(nullptr),
      m_openList(nullptr) {}

dtNavMeshQuery::~dtNavMeshQuery() {
    navweb::DropId(this);
}

dtNavMeshQuery* dtAllocNavMeshQuery() {
    return new (std::nothrow) dtNavMeshQuery();
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query) {
    delete query;
}

dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, const int maxNodes) {
    const int mesh = IdOf(nav);
    if (!mesh) return DT_FAILURE | DT_INVALID_PARAM;
    const int id = fm_dt_query(mesh, maxNodes);
    if (!id) return DT_FAILURE | DT_OUT_OF_MEMORY;
    navweb::SetId(this, id);
    m_nav = nav;
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents,
                                         const dtQueryFilter* filter, dtPolyRef* nearestRef,
                                         float* nearestPt) const {
    if (!IdOf(this) || !nearestRef) return DT_FAILURE | DT_INVALID_PARAM;
    float pt[3];
    const dtStatus st =
        fm_dt_find_nearest(IdOf(this), center, halfExtents, filter->getIncludeFlags(),
                           filter->getExcludeFlags(), nearestRef, pt);
    if (*nearestRef && nearestPt) dtVcopy(nearestPt, pt);
    return st;
}

dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                  const float* endPos, const dtQueryFilter* filter, dtPolyRef* path,
                                  int* pathCount, const int maxPath) const {
    *pathCount = 0;
    if (!IdOf(this)) return DT_FAILURE | DT_INVALID_PARAM;
    return fm_dt_find_path(IdOf(this), startRef, endRef, startPos, endPos,
                           filter->getIncludeFlags(), filter->getExcludeFlags(), path, pathCount,
                           maxPath);
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest,
                                            bool* posOverPoly) const {
    if (!IdOf(this)) return DT_FAILURE | DT_INVALID_PARAM;
    return fm_dt_closest_point(IdOf(this), ref, pos, closest, posOverPoly);
}

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos,
                                          const dtPolyRef* path, const int pathSize,
                                          float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount,
                                          const int maxStraightPath, const int options) const {
    *straightPathCount = 0;
    if (!IdOf(this) || pathSize <= 0) return DT_FAILURE | DT_INVALID_PARAM;
    return fm_dt_straight_path(IdOf(this), startPos, endPos, path, pathSize, straightPath,
                               straightPathFlags, straightPathRefs, straightPathCount,
                               maxStraightPath, options);
}
