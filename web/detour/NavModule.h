// NavModule: the calls into @recast-navigation/wasm, the page's WebAssembly build of Recast, Detour
// and DetourCrowd (web/js/library_navigation.js). That module has its own memory: "theirs"
// addresses point into it, "ours" into the game's. Its objects are named by small ids (0: none).
// The rest of web/detour/ builds Recast/Detour's C++ interface (Debian's headers) on these calls,
// so engine/nav is the same code in the browser as on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
int fm_nav_available(void);
void fm_nav_drop(int id);
uint32_t fm_nav_pointer(int id);
uint32_t fm_nav_alloc(size_t bytes);
void fm_nav_release(uint32_t theirs);
void fm_nav_put(const void* ours, uint32_t theirs, size_t bytes);
void fm_nav_get(uint32_t theirs, void* ours, size_t bytes);

int fm_rc_heightfield(int width, int height, const float* bmin, const float* bmax, float cs,
                      float ch);
int fm_rc_rasterize(int hf, const float* verts, int nv, const int* tris, const unsigned char* areas,
                    int nt, int mergeThr);
void fm_rc_filter_low_hanging(int hf, int walkableClimb);
void fm_rc_filter_low_height(int hf, int walkableHeight);
int fm_rc_compact(int hf, int walkableHeight, int walkableClimb);
int fm_rc_erode(int chf, int radius);
int fm_rc_distance_field(int chf);
int fm_rc_regions(int chf, int borderSize, int minRegionArea, int mergeRegionArea);
int fm_rc_contours(int chf, float maxError, int maxEdgeLen, int flags);
int fm_rc_polymesh(int cset, int nvp);
int fm_rc_detail(int pmesh, int chf, float sampleDist, float sampleMaxError);
int fm_dt_create_data(uint32_t theirParams, int* size);
uint32_t fm_dt_array_data(int id);
void fm_dt_params_check(uint32_t theirParams, void* out);

int fm_dt_navmesh(const unsigned char* data, int size);
uint32_t fm_dt_poly_ref_base(int navmesh);
int fm_dt_query(int navmesh, int maxNodes);
uint32_t fm_dt_find_nearest(int query, const float* center, const float* ext, int include,
                            int exclude, uint32_t* ref, float* pt);
uint32_t fm_dt_find_path(int query, uint32_t startRef, uint32_t endRef, const float* spos,
                         const float* epos, int include, int exclude, uint32_t* path, int* count,
                         int maxPath);
uint32_t fm_dt_closest_point(int query, uint32_t ref, const float* pos, float* closest,
                             bool* posOverPoly);
uint32_t fm_dt_straight_path(int query, const float* spos, const float* epos, const uint32_t* path,
                             int npath, float* verts, unsigned char* flags, uint32_t* refs,
                             int* count, int maxCorners, int options);
uint32_t fm_dt_move_along_surface(int query, uint32_t startRef, const float* start,
                                  const float* end, int include, int exclude, float* out);

int fm_dt_crowd(int navmesh, int maxAgents, float maxAgentRadius);
int fm_dt_crowd_add(int crowd, const float* pos, uint32_t theirParams);
void fm_dt_crowd_set_params(int crowd, int idx, uint32_t theirParams);
void fm_dt_crowd_remove(int crowd, int idx);
int fm_dt_crowd_request(int crowd, int idx, uint32_t ref, const float* pos);
int fm_dt_crowd_reset(int crowd, int idx);
void fm_dt_crowd_update(int crowd, float dt);
uint32_t fm_dt_crowd_agent(int crowd, int idx);
void fm_dt_crowd_teleport(int crowd, int idx, const float* pos, const float* ext, int include,
                          int exclude);
void fm_dt_agent_check(int crowd, int idx, void* out);
}

namespace navweb {

/// A block of the module's memory holding a copy of `bytes` of ours; freed with the object.
class TheirCopy {
  public:
    TheirCopy(const void* ours, size_t bytes) : ptr_(bytes ? fm_nav_alloc(bytes) : 0) {
        if (ptr_) fm_nav_put(ours, ptr_, bytes);
    }
    ~TheirCopy() { fm_nav_release(ptr_); }
    TheirCopy(const TheirCopy&) = delete;
    TheirCopy& operator=(const TheirCopy&) = delete;
    uint32_t get() const { return ptr_; }

  private:
    uint32_t ptr_;
};

/// Releases a module object when it goes out of scope.
struct TheirObject {
    int id = 0;
    explicit TheirObject(int i) : id(i) {}
    ~TheirObject() {
        if (id) fm_nav_drop(id);
    }
    TheirObject(const TheirObject&) = delete;
    TheirObject& operator=(const TheirObject&) = delete;
};

/// The module's id for an object of ours (a mesh, query, crowd or Recast stage), 0 when none.
int IdOf(const void* ours);
void SetId(const void* ours, int id);
/// Forgets `ours` and drops its module object.
void DropId(const void* ours);

}  // namespace navweb
