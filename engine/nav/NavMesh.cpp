/*
 * Turns a blob of Detour tile data into a mesh and a query object, answers nearest-point, path and
 * triangle questions on them, and keeps the blob in a checksummed file. LoadFile checks the file's
 * envelope and hands the blob to Load, which checks the tile header before Detour reads it and
 * replaces the current objects only once both new ones exist. Save goes the other way, wrapping
 * what Data returns. The queries are const but share the search state in query_ and the buffers in
 * scratch_, so two must not run at once on one mesh.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

namespace {

// Size of the search node pool. A search that uses it up still returns the best route so far,
// which CalculatePath then reports as partial.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 1024;

// Baked file: magic, format version, blob size, FNV-1a 64 of the blob, blob. The checksum
// keeps a damaged file from reaching Detour, which trusts its indices.
constexpr char kMagic[8] = {'F', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFileVersion = 1;
// 24 bytes: magic at 0, version at 8, blob size at 12, checksum at 16, blob from 24. Save and
// LoadFile both rely on these offsets.
constexpr size_t kFileHeaderSize = 8 + 4 + 4 + 8;

// Save and LoadFile must use the same function: changing a constant here makes every file already
// baked fail its checksum.
uint64_t Fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the low byte first whatever the host's byte order, so 0x01020304 becomes 04 03 02 01. T
// must be unsigned for the shifts to be plain.
template <class T>
void PutLe(std::vector<uint8_t>& out, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Reverse of PutLe. The caller must know that sizeof(T) bytes exist at `p`; LoadFile checks the
// header size before its first call.
template <class T>
T GetLe(const uint8_t* p) {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
    return v;
}

// Detour tests the mask against a polygon's flags, not its area, so a mask selects areas only if
// area i's polygons carry flag bit i. Just the low 16 bits count: kAllAreas (-1) becomes 0xffff,
// and a polygon with no flags passes no mask.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

bool FiniteVec(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bytes a tile with this header needs, laid out as dtNavMesh::addTile reads it.
size_t TileLayoutSize(const dtMeshHeader& h) {
    return static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader))) +
           dtAlign4(sizeof(float) * 3 * h.vertCount) + dtAlign4(sizeof(dtPoly) * h.polyCount) +
           dtAlign4(sizeof(dtLink) * h.maxLinkCount) +
           dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) +
           dtAlign4(sizeof(float) * 3 * h.detailVertCount) + dtAlign4(4 * h.detailTriCount) +
           dtAlign4(sizeof(dtBVNode) * h.bvNodeCount) +
           dtAlign4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
}

}  // namespace

// Starts at the second corner, so zero or one corner gives 0. Corners (0,0,0), (3,0,0), (3,0,4)
// give 3 + 4 = 7.
float NavMeshPath::Length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

// Sized once to the limits passed to Detour, which writes straight into these arrays; the sizes
// and the limits must change together.
struct NavMesh::Scratch {
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> corners = std::vector<float>(kMaxCorners * 3);
};
void NavMesh::ScratchFree::operator()(Scratch* p) const {
    delete p;
}

void NavMesh::DetourFree::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void NavMesh::DetourFree::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

// The query points into the mesh, so it goes first. Pointers handed out earlier by Detour() or
// Query() dangle after this, and after a successful Load.
void NavMesh::Clear() {
    query_.reset();
    mesh_.reset();
}

bool NavMesh::Load(const std::vector<uint8_t>& tileData, std::string& error) {
    if (tileData.size() < sizeof(dtMeshHeader)) {
        error = "navigation tile data is too short (" + std::to_string(tileData.size()) + " bytes)";
        return false;
    }
    // Copied out rather than cast, so the blob needs no particular alignment.
    dtMeshHeader header;
    std::memcpy(&header, tileData.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        error = "navigation tile data has the wrong magic or version";
        return false;
    }
    const int counts[] = {header.polyCount,       header.vertCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount,     header.offMeshConCount};
    // Negative counts would wrap in the size sum. The upper limit of 2^24 also keeps each count
    // times its record size within the int that dtAlign4 works on.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) {
            error = "navigation tile data has impossible counts";
            return false;
        }
    if (TileLayoutSize(header) > tileData.size()) {
        error = "navigation tile data is shorter than its header says";
        return false;
    }

    // With DT_TILE_FREE_DATA the mesh frees this block through dtFree, so it must come from
    // dtAlloc. Detour also writes its links into it, which the copy keeps out of the caller's
    // blob.
    auto* copy =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(tileData.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory for the navigation mesh";
        return false;
    }
    std::memcpy(copy, tileData.data(), tileData.size());
    std::unique_ptr<dtNavMesh, DetourFree> mesh(dtAllocNavMesh());
    if (!mesh ||
        dtStatusFailed(mesh->init(copy, static_cast<int>(tileData.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);  // a refused tile is not owned by the mesh
        error = "Detour refused the navigation tile data";
        return false;
    }
    // On failure here the local mesh frees the tile copy by itself, so no dtFree is needed, and
    // the current mesh is still untouched.
    std::unique_ptr<dtNavMeshQuery, DetourFree> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        error = "out of memory for the navigation query";
        return false;
    }
    query_.reset();
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    // Twice the agent radius across and the agent height up or down, with floors for tiny agents:
    // radius 0.3 gives 0.6, radius 0.1 gives 0.5.
    snapExtents_ =
        Vec3(std::max(2 * header.walkableRadius, 0.5f), std::max(header.walkableHeight, 1.0f),
             std::max(2 * header.walkableRadius, 0.5f));
    return true;
}

bool NavMesh::SamplePosition(const Vec3& source, float maxDistance, NavMeshHit& hit,
                             int areaMask) const {
    hit = NavMeshHit{};
    if (!query_ || !FiniteVec(source) || !(maxDistance > 0)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    // Grow the search box: a point found within the box's half size is the nearest overall,
    // so the usual case (ground right below) never visits the whole mesh.
    float extent = std::min(maxDistance, 1.0f);
    // With maxDistance 10 the half size runs 1, 4, 10. The last round uses exactly maxDistance,
    // which is what ends the loop.
    for (;;) {
        const float ext[3] = {extent, extent, extent};
        dtPolyRef ref = 0;
        float pt[3];
        // Detour reports success with a zero ref when the box holds no polygon, so both are
        // tested.
        if (dtStatusSucceed(query_->findNearestPoly(&source.x, ext, &filter, &ref, pt)) && ref) {
            const Vec3 p(pt[0], pt[1], pt[2]);
            const float d = glm::distance(p, source);
            // A point in a corner of the box may be farther than the half size: at 1.5 in a box of
            // 1, another polygon 1.2 away along an axis would lie outside the box. Such a hit is
            // not accepted; the box grows and the search is repeated.
            if (d <= extent || extent >= maxDistance) {
                if (d > maxDistance) return false;
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
                hit.position = p;
                hit.distance = d;
                hit.mask = 1 << poly->getArea();
                hit.hit = true;
                return true;
            }
        } else if (extent >= maxDistance) {
            return false;
        }
        extent = std::min(extent * 4, maxDistance);
    }
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path,
                            int areaMask) const {
    path.status = NavMeshPath::Status::Invalid;
    path.corners.clear();  // keeps its capacity for the next query
    if (!query_ || !FiniteVec(from) || !FiniteVec(to)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const float* ext = &snapExtents_.x;
    // The refs stay 0 when nothing lies within the snap box, so they are tested instead of the
    // returned status.
    dtPolyRef startRef = 0, endRef = 0;
    float spos[3], epos[3];
    query_->findNearestPoly(&from.x, ext, &filter, &startRef, spos);
    query_->findNearestPoly(&to.x, ext, &filter, &endRef, epos);
    if (!startRef || !endRef) return false;

    // Buffers kept with the mesh: a path query allocates only the corners it returns.
    if (!scratch_) scratch_.reset(new Scratch);
    std::vector<dtPolyRef>& polys = scratch_->polys;
    int npolys = 0;
    const dtStatus st = query_->findPath(startRef, endRef, spos, epos, &filter, polys.data(),
                                         &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Detour ends at the reachable polygon nearest the goal when the goal is cut off. A route
    // longer than kMaxPathPolys is cut too, so it also counts as partial.
    const bool partial = polys[npolys - 1] != endRef;
    float end[3] = {epos[0], epos[1], epos[2]};
    // The end point must lie on the last polygon of the corridor, so for a partial path it is
    // moved to that polygon's closest point.
    if (partial) query_->closestPointOnPoly(polys[npolys - 1], epos, end, nullptr);

    std::vector<float>& straight = scratch_->corners;
    int ncorners = 0;
    query_->findStraightPath(spos, end, polys.data(), npolys, straight.data(), nullptr, nullptr,
                             &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    if (path.corners.empty()) return false;
    path.status = partial ? NavMeshPath::Status::Partial : NavMeshPath::Status::Complete;
    return true;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() const {
    NavMeshTriangulation out;
    if (!mesh_) return out;
    std::map<std::tuple<float, float, float>, int> welded;
    // Returns the index of a vertex, adding it on first sight. Only exactly equal coordinates are
    // merged; the size is read before the insertion, so it is the new vertex's index.
    auto index = [&](const float* v) {
        auto [it, added] =
            welded.try_emplace({v[0], v[1], v[2]}, static_cast<int>(out.vertices.size()));
        if (added) out.vertices.emplace_back(v[0], v[1], v[2]);
        return it->second;
    };
    const dtNavMesh& mesh = *mesh_;
    for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh.getTile(ti);
        if (!tile || !tile->header) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& poly = tile->polys[pi];
            // These polygons are links without a surface and have no entry in detailMeshes.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[pi];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex indices and a flags byte.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners, the rest its extra
                    // height vertices. With 4 corners, index 5 is detail vertex vertBase + 1.
                    const float* v =
                        t[k] < poly.vertCount
                            ? &tile->verts[poly.verts[t[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.indices.push_back(index(v));
                }
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

// Reads tile 0 alone, as Load makes a single-tile mesh. The bytes come from the live tile with
// Detour's links in it, so they may differ from what Load was given; loading them builds the links
// anew.
std::vector<uint8_t> NavMesh::Data() const {
    if (!mesh_) return {};
    const dtNavMesh& mesh = *mesh_;
    const dtMeshTile* tile = mesh.getTile(0);
    if (!tile || !tile->data) return {};
    return std::vector<uint8_t>(tile->data, tile->data + tile->dataSize);
}

Files::Result NavMesh::Save(const std::filesystem::path& path) const {
    const std::vector<uint8_t> blob = Data();
    if (blob.empty())
        return {false, "Cannot bake navigation mesh to " + path.string() + ": no mesh is built"};
    std::vector<uint8_t> bytes(kMagic, kMagic + 8);
    PutLe<uint32_t>(bytes, kFileVersion);
    PutLe<uint32_t>(bytes, static_cast<uint32_t>(blob.size()));
    PutLe<uint64_t>(bytes, Fnv1a(blob.data(), blob.size()));
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    return Files::WriteAllBytesAtomic(path, bytes);
}

// The checks go from the outside in, each one making the next read meaningful: magic, version,
// length, checksum, then Load's own tests.
bool NavMesh::LoadFile(const std::filesystem::path& path, std::string& error) {
    const std::string prefix = "Cannot load navigation mesh " + path.string() + ": ";
    const auto bytes = Files::ReadAllBytes(path);
    if (!bytes) {
        error = prefix + "missing or unreadable";
        return false;
    }
    const std::vector<uint8_t>& b = *bytes;
    if (b.size() < kFileHeaderSize || std::memcmp(b.data(), kMagic, 8) != 0) {
        error = prefix + "not a baked navigation mesh";
        return false;
    }
    const uint32_t version = GetLe<uint32_t>(&b[8]);
    if (version != kFileVersion) {
        error = prefix + "format version " + std::to_string(version) + ", expected " +
                std::to_string(kFileVersion);
        return false;
    }
    const uint32_t size = GetLe<uint32_t>(&b[12]);
    // The length must match exactly: a 100-byte blob needs a 124-byte file. This also bounds the
    // checksum and the copy below.
    if (b.size() != kFileHeaderSize + size) {
        error = prefix + "truncated or padded (" + std::to_string(b.size()) + " bytes for a " +
                std::to_string(size) + "-byte mesh)";
        return false;
    }
    const uint8_t* blob = b.data() + kFileHeaderSize;
    if (Fnv1a(blob, size) != GetLe<uint64_t>(&b[16])) {
        error = prefix + "checksum mismatch (damaged file)";
        return false;
    }
    std::string why;
    if (!Load(std::vector<uint8_t>(blob, blob + size), why)) {
        error = prefix + why;
        return false;
    }
    return true;
}

}  // namespace engine
