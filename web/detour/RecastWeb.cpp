// Recast's build functions and Detour's tile builder, as engine/nav/NavMeshBuilder calls them,
// carried out by the page's Recast module. The intermediate stages (heightfields, contours) stay
// in the module; the polygon and detail meshes are copied back, since the caller reads and edits
// them, and dtCreateNavMeshData copies its input over and the tile data back.
#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "NavModule.h"

namespace navweb {

namespace {
// The table is keyed by the address of our object, and its value is the id of the matching module
// object. As a function-local static it is built on first use, so it is ready whenever the first
// call comes.
std::unordered_map<const void*, int>& Ids() {
    static std::unordered_map<const void*, int> ids;
    return ids;
}
}  // namespace

// Returns 0 for an address that was never registered or has been dropped. The build functions
// below test for that 0 before they pass an id to the module.
int IdOf(const void* ours) {
    auto it = Ids().find(ours);
    return it == Ids().end() ? 0 : it->second;
}

// Drops the old module object first, so building twice into the same object does not leave the
// first result behind. An id of 0, which callers get from a failed build, is not stored, so IdOf
// then reports 0.
void SetId(const void* ours, int id) {
    DropId(ours);
    if (id) Ids()[ours] = id;
}

// Does nothing for an unregistered address, so objects that were never built can be freed the same
// way. Call it before the memory of `ours` is released: a later allocation at the same address
// would otherwise inherit the old id.
void DropId(const void* ours) {
    auto it = Ids().find(ours);
    if (it == Ids().end()) return;
    fm_nav_drop(it->second);
    Ids().erase(it);
}

}  // namespace navweb

namespace {

using navweb::IdOf;
using navweb::SetId;

// Stages that stay in the module: the object of ours only names its module object.
template <class T>
T* AllocOpaque() {
    // This is raw storage and no constructor runs, so the fields hold nothing meaningful; only the
    // address is used.
    return static_cast<T*>(::operator new(sizeof(T)));
}
// Counterpart of AllocOpaque: the storage goes back through operator delete without a destructor,
// since no field was ever set up.
void FreeOpaque(void* p) {
    if (!p) return;
    navweb::DropId(p);
    ::operator delete(p);
}

// `theirs` is an address in the module's memory and `count` is in elements, not bytes. The result
// comes from malloc, so it must be released with std::free, as the Free...Arrays helpers do. A
// null address or a zero count gives null.
template <class T>
T* CopyBack(uint32_t theirs, size_t count) {
    if (!theirs || count == 0) return nullptr;
    T* ours = static_cast<T*>(std::malloc(sizeof(T) * count));
    if (ours) fm_nav_get(theirs, ours, sizeof(T) * count);
    return ours;
}

// A pointer field inside a struct copied from the module holds a module address. This turns it
// back into a number for fm_nav_get; it must not be dereferenced on this side.
template <class T>
uint32_t Ptr(T* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
// The reverse of Ptr: it stores a module address in a pointer field of a struct that is about to
// be sent over.
template <class T>
T* TheirPtr(uint32_t p) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(p));
}

void FreePolyMeshArrays(rcPolyMesh& m) {
    std::free(m.verts);
    std::free(m.polys);
    std::free(m.regs);
    std::free(m.flags);
    std::free(m.areas);
    // Nulling the fields lets the mesh be refilled or destroyed later without freeing the same
    // arrays twice.
    m.verts = m.polys = m.regs = m.flags = nullptr;
    m.areas = nullptr;
}

void FreeDetailArrays(rcPolyMeshDetail& d) {
    std::free(d.meshes);
    std::free(d.verts);
    std::free(d.tris);
    d.meshes = nullptr;
    d.verts = nullptr;
    d.tris = nullptr;
}

}  // namespace

// --- Detour's allocator (its default: the C heap) ---

void* dtAlloc(size_t size, dtAllocHint) {
    // The hint is ignored, so temporary and permanent blocks share one heap and dtFree can release
    // either.
    return std::malloc(size);
}
void dtFree(void* ptr) {
    std::free(ptr);
}

// --- Bounds and grid: plain arithmetic, as Recast does it ---

void rcCalcBounds(const float* verts, int nv, float* bmin, float* bmax) {
    // Both bounds start from the first vertex, so `nv` must be at least 1; the loop then begins at
    // the second.
    rcVcopy(bmin, verts);
    rcVcopy(bmax, verts);
    for (int i = 1; i < nv; ++i) {
        rcVmin(bmin, &verts[i * 3]);
        rcVmax(bmax, &verts[i * 3]);
    }
}

// Only x and z count, as y is height. Adding 0.5 before truncation rounds to the nearest cell: an
// extent of 10.0 with cs 0.3 gives 33.83 and so 33 cells, while 10.1 gives 34.17 and so 34.
void rcCalcGridSize(const float* bmin, const float* bmax, float cs, int* w, int* h) {
    *w = static_cast<int>((bmax[0] - bmin[0]) / cs + 0.5f);
    *h = static_cast<int>((bmax[2] - bmin[2]) / cs + 0.5f);
}

// --- Stages kept in the module ---

rcHeightfield* rcAllocHeightfield() {
    return AllocOpaque<rcHeightfield>();
}
void rcFreeHeightField(rcHeightfield* hf) {
    FreeOpaque(hf);
}
rcCompactHeightfield* rcAllocCompactHeightfield() {
    return AllocOpaque<rcCompactHeightfield>();
}
void rcFreeCompactHeightfield(rcCompactHeightfield* chf) {
    FreeOpaque(chf);
}
rcContourSet* rcAllocContourSet() {
    return AllocOpaque<rcContourSet>();
}
void rcFreeContourSet(rcContourSet* cset) {
    FreeOpaque(cset);
}

bool rcCreateHeightfield(rcContext*, rcHeightfield& hf, int width, int height, const float* bmin,
                         const float* bmax, float cs, float ch) {
    if (!fm_nav_available()) return false;
    // The new module object is made before SetId drops any earlier one, so on a rebuild both exist
    // for a moment.
    SetId(&hf, fm_rc_heightfield(width, height, bmin, bmax, cs, ch));
    return IdOf(&hf) != 0;
}

bool rcRasterizeTriangles(rcContext*, const float* verts, const int nv, const int* tris,
                          const unsigned char* areas, const int nt, rcHeightfield& solid,
                          const int flagMergeThr) {
    // The id test short-circuits, so a heightfield that was never created fails here without a
    // call into the module.
    return IdOf(&solid) && fm_rc_rasterize(IdOf(&solid), verts, nv, tris, areas, nt, flagMergeThr);
}

void rcFilterLowHangingWalkableObstacles(rcContext*, const int walkableClimb,
                                         rcHeightfield& solid) {
    // The Recast signature has no result, so a missing module object is passed over silently.
    if (IdOf(&solid)) fm_rc_filter_low_hanging(IdOf(&solid), walkableClimb);
}

void rcFilterWalkableLowHeightSpans(rcContext*, int walkableHeight, rcHeightfield& solid) {
    if (IdOf(&solid)) fm_rc_filter_low_height(IdOf(&solid), walkableHeight);
}

bool rcBuildCompactHeightfield(rcContext*, const int walkableHeight, const int walkableClimb,
                               rcHeightfield& hf, rcCompactHeightfield& chf) {
    if (!IdOf(&hf)) return false;
    // The compact heightfield gets an id of its own; `hf` stays registered until the caller frees
    // it.
    SetId(&chf, fm_rc_compact(IdOf(&hf), walkableHeight, walkableClimb));
    return IdOf(&chf) != 0;
}

// Erosion, the distance field and the regions all work on the module object already registered for
// `chf`, so its id does not change. Recast needs the distance field before rcBuildRegions.
bool rcErodeWalkableArea(rcContext*, int radius, rcCompactHeightfield& chf) {
    return IdOf(&chf) && fm_rc_erode(IdOf(&chf), radius);
}

bool rcBuildDistanceField(rcContext*, rcCompactHeightfield& chf) {
    return IdOf(&chf) && fm_rc_distance_field(IdOf(&chf));
}

bool rcBuildRegions(rcContext*, rcCompactHeightfield& chf, const int borderSize,
                    const int minRegionArea, const int mergeRegionArea) {
    return IdOf(&chf) && fm_rc_regions(IdOf(&chf), borderSize, minRegionArea, mergeRegionArea);
}

bool rcBuildContours(rcContext*, rcCompactHeightfield& chf, const float maxError,
                     const int maxEdgeLen, rcContourSet& cset, const int buildFlags) {
    if (!IdOf(&chf)) return false;
    SetId(&cset, fm_rc_contours(IdOf(&chf), maxError, maxEdgeLen, buildFlags));
    return IdOf(&cset) != 0;
}

// --- Meshes copied back: the caller reads and edits them ---

rcPolyMesh::rcPolyMesh()
    : verts(nullptr),
      polys(nullptr),
      regs(nullptr),
      flags(nullptr),
      areas(nullptr),
      nverts(0),
      npolys(0),
      maxpolys(0),
      nvp(0),
      bmin(),
      bmax(),
      cs(0),
      ch(0),
      borderSize(0),
      maxEdgeError(0) {}

// The arrays come from malloc in CopyBack, hence std::free rather than Recast's own allocator.
rcPolyMesh::~rcPolyMesh() {
    FreePolyMeshArrays(*this);
}

rcPolyMesh* rcAllocPolyMesh() {
    // The constructor has to run here, because FreePolyMeshArrays relies on null pointers in a
    // mesh that was never built.
    return new (std::nothrow) rcPolyMesh();
}

void rcFreePolyMesh(rcPolyMesh* pmesh) {
    if (!pmesh) return;
    navweb::DropId(pmesh);
    delete pmesh;
}

bool rcBuildPolyMesh(rcContext*, rcContourSet& cset, const int nvp, rcPolyMesh& mesh) {
    if (!IdOf(&cset)) return false;
    // The id stays registered after the copy, because rcBuildPolyMeshDetail hands the module its
    // own mesh through it. Edits to our copy do not reach that step; they go over in
    // dtCreateNavMeshData.
    SetId(&mesh, fm_rc_polymesh(IdOf(&cset), nvp));
    if (!IdOf(&mesh)) return false;
    // The module's rcPolyMesh has the layout of Debian's header (both are Recast 1.5 / wasm32).
    rcPolyMesh theirs;
    // This copies the struct's bytes only, so its array pointers are still module addresses and
    // each array needs its own copy.
    fm_nav_get(fm_nav_pointer(IdOf(&mesh)), &theirs, sizeof theirs);
    FreePolyMeshArrays(mesh);
    // The counts size the copies below, and a negative one would become huge as a size_t. `nvp`
    // must match because it sets the stride of `polys`.
    const bool sane = theirs.nvp == nvp && theirs.npolys >= 0 && theirs.npolys <= theirs.maxpolys &&
                      theirs.nverts >= 0;
    if (sane) {
        const size_t mp = static_cast<size_t>(theirs.maxpolys);
        mesh.verts = CopyBack<unsigned short>(Ptr(theirs.verts), 3 * size_t(theirs.nverts));
        // Sized by maxpolys, not npolys, with 2 * nvp entries per polygon: 100 polygons at nvp 6
        // make 1200 shorts, or 2400 bytes.
        mesh.polys = CopyBack<unsigned short>(Ptr(theirs.polys), mp * 2 * size_t(nvp));
        mesh.regs = CopyBack<unsigned short>(Ptr(theirs.regs), mp);
        mesh.flags = CopyBack<unsigned short>(Ptr(theirs.flags), mp);
        mesh.areas = CopyBack<unsigned char>(Ptr(theirs.areas), mp);
        mesh.nverts = theirs.nverts;
        mesh.npolys = theirs.npolys;
        mesh.maxpolys = theirs.maxpolys;
        mesh.nvp = theirs.nvp;
        rcVcopy(mesh.bmin, theirs.bmin);
        rcVcopy(mesh.bmax, theirs.bmax);
        mesh.cs = theirs.cs;
        mesh.ch = theirs.ch;
        mesh.borderSize = theirs.borderSize;
        mesh.maxEdgeError = theirs.maxEdgeError;
    }
    // `theirs` only borrowed the module's arrays: its destructor must not free them here.
    theirs.verts = theirs.polys = theirs.regs = theirs.flags = nullptr;
    theirs.areas = nullptr;
    return sane;
}

rcPolyMeshDetail* rcAllocPolyMeshDetail() {
    // Zeroed memory gives null arrays and zero counts, so a detail mesh that was never built can
    // be freed too. It pairs with std::free in rcFreePolyMeshDetail.
    auto* d = static_cast<rcPolyMeshDetail*>(std::calloc(1, sizeof(rcPolyMeshDetail)));
    return d;
}

void rcFreePolyMeshDetail(rcPolyMeshDetail* dmesh) {
    if (!dmesh) return;
    navweb::DropId(dmesh);
    FreeDetailArrays(*dmesh);
    std::free(dmesh);
}

bool rcBuildPolyMeshDetail(rcContext*, const rcPolyMesh& mesh, const rcCompactHeightfield& chf,
                           float sampleDist, float sampleMaxError, rcPolyMeshDetail& dmesh) {
    // Both inputs are used through their module objects; the fields of `mesh` on our side are not
    // read.
    if (!IdOf(&mesh) || !IdOf(&chf)) return false;
    SetId(&dmesh, fm_rc_detail(IdOf(&mesh), IdOf(&chf), sampleDist, sampleMaxError));
    if (!IdOf(&dmesh)) return false;
    rcPolyMeshDetail theirs;
    fm_nav_get(fm_nav_pointer(IdOf(&dmesh)), &theirs, sizeof theirs);
    FreeDetailArrays(dmesh);
    if (theirs.nmeshes < 0 || theirs.nverts < 0 || theirs.ntris < 0) return false;
    // Each submesh takes four unsigned ints, so 10 submeshes copy 40 values.
    dmesh.meshes = CopyBack<unsigned int>(Ptr(theirs.meshes), 4 * size_t(theirs.nmeshes));
    dmesh.verts = CopyBack<float>(Ptr(theirs.verts), 3 * size_t(theirs.nverts));
    dmesh.tris = CopyBack<unsigned char>(Ptr(theirs.tris), 4 * size_t(theirs.ntris));
    dmesh.nmeshes = theirs.nmeshes;
    dmesh.nverts = theirs.nverts;
    dmesh.ntris = theirs.ntris;
    return true;
}

// --- The tile: the caller's (edited) meshes go over, the tile data comes back ---

bool dtCreateNavMeshData(dtNavMeshCreateParams* params, unsigned char** outData, int* outDataSize) {
    *outData = nullptr;
    *outDataSize = 0;
    // The outputs are cleared before this test, so every failure return leaves the caller with
    // null and 0.
    if (!fm_nav_available() || params->nvp < 3 || params->polyCount < 1) return false;
    const size_t polys = size_t(params->polyCount),
                 cons = size_t(std::max(params->offMeshConCount, 0));
    using navweb::TheirCopy;
    // These copies are named locals because `p` holds their module addresses: they have to last
    // until fm_dt_create_data has read them.
    TheirCopy verts(params->verts, sizeof(unsigned short) * 3 * size_t(params->vertCount));
    TheirCopy polyData(params->polys, sizeof(unsigned short) * polys * 2 * size_t(params->nvp));
    TheirCopy flags(params->polyFlags, sizeof(unsigned short) * polys);
    TheirCopy areas(params->polyAreas, polys);
    // Detail meshes are optional and have no count of their own; there is one per polygon, so the
    // size falls to 0 when the pointer is null.
    TheirCopy dMeshes(params->detailMeshes,
                      params->detailMeshes ? sizeof(unsigned int) * 4 * polys : 0);
    TheirCopy dVerts(params->detailVerts, sizeof(float) * 3 * size_t(params->detailVertsCount));
    TheirCopy dTris(params->detailTris, 4 * size_t(params->detailTriCount));
    // Six floats per off-mesh connection, the two end points.
    TheirCopy cVerts(params->offMeshConVerts, sizeof(float) * 6 * cons);
    TheirCopy cRad(params->offMeshConRad, sizeof(float) * cons);
    TheirCopy cFlags(params->offMeshConFlags, sizeof(unsigned short) * cons);
    TheirCopy cAreas(params->offMeshConAreas, cons);
    TheirCopy cDir(params->offMeshConDir, cons);
    TheirCopy cUser(params->offMeshConUserID, sizeof(unsigned int) * cons);

    // Working on a copy keeps the caller's pointers intact and carries the plain values over. Each
    // array pointer must then be replaced with its module address, since ours mean nothing there.
    dtNavMeshCreateParams p = *params;
    p.verts = TheirPtr<const unsigned short>(verts.get());
    p.polys = TheirPtr<const unsigned short>(polyData.get());
    p.polyFlags = TheirPtr<const unsigned short>(flags.get());
    p.polyAreas = TheirPtr<const unsigned char>(areas.get());
    p.detailMeshes = TheirPtr<const unsigned int>(dMeshes.get());
    p.detailVerts = TheirPtr<const float>(dVerts.get());
    p.detailTris = TheirPtr<const unsigned char>(dTris.get());
    p.offMeshConVerts = TheirPtr<const float>(cVerts.get());
    p.offMeshConRad = TheirPtr<const float>(cRad.get());
    p.offMeshConFlags = TheirPtr<const unsigned short>(cFlags.get());
    p.offMeshConAreas = TheirPtr<const unsigned char>(cAreas.get());
    p.offMeshConDir = TheirPtr<const unsigned char>(cDir.get());
    p.offMeshConUserID = TheirPtr<const unsigned int>(cUser.get());
    // This must follow the assignments above, because it sends the bytes of `p` as they are now.
    TheirCopy theirParams(&p, sizeof p);

    // The module must read these fields where Debian's header puts them.
    struct {
        // fm_dt_params_check fills this through a bare pointer, so the order and types of the
        // fields must match what it writes.
        int vertCount, polyCount, detailTriCount;
        float walkableClimb, ch;
        int buildBvTree;
    } seen{};
    fm_dt_params_check(theirParams.get(), &seen);
    // Exact comparison suits the floats, as they were only copied and not computed. Any difference
    // stops the build before the module uses misread parameters.
    if (seen.vertCount != p.vertCount || seen.polyCount != p.polyCount ||
        seen.detailTriCount != p.detailTriCount || seen.walkableClimb != p.walkableClimb ||
        seen.ch != p.ch || seen.buildBvTree != int(p.buildBvTree))
        return false;

    int size = 0;
    navweb::TheirObject data(fm_dt_create_data(theirParams.get(), &size));
    if (!data.id || size <= 0) return false;
    // Allocated with dtAlloc so that whoever takes over the tile, Detour included, can release it
    // with dtFree.
    auto* out = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
    if (!out) return false;
    fm_nav_get(fm_dt_array_data(data.id), out, size_t(size));
    *outData = out;
    *outDataSize = size;
    return true;
}
