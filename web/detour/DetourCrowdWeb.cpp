// DetourCrowd, as engine/nav's NavigationWorld and NavMeshAgent call it, carried out by the page's
// DetourCrowd module. The crowd moves in the module; after every call that changes an agent, the
// agent is copied back into this side's array, so the caller reads a dtCrowdAgent as it would
// from Detour itself (position, velocity, corners, corridor, target state). Debian's headers give
// the layout both sides share (Detour 1.5, wasm32); the first agent of each crowd checks it.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "NavModule.h"
#include "engine/platform/Log.h"

using navweb::IdOf;

namespace {

constexpr int kMaxPath = 256;  // corridor length, as DetourCrowd's own

std::vector<dtCrowd*>& Crowds() {
    static std::vector<dtCrowd*> crowds;
    return crowds;
}

// Where the module's dtCrowdAgent keeps what is copied back (wasm32 layout of Debian's header).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kCorridorAt = offsetof(dtCrowdAgent, corridor);
constexpr size_t kAfterBoundary = offsetof(dtCrowdAgent, topologyOptTime);
constexpr size_t kNposAt = offsetof(dtCrowdAgent, npos);
constexpr size_t kVelAt = offsetof(dtCrowdAgent, vel);
constexpr size_t kNcornersAt = offsetof(dtCrowdAgent, ncorners);
constexpr size_t kTargetStateAt = offsetof(dtCrowdAgent, targetState);
constexpr size_t kParamsAt = offsetof(dtCrowdAgent, params);
#pragma clang diagnostic pop
// dtPathCorridor: m_pos[3], m_target[3], m_path, m_npath, m_maxPath.
static_assert(sizeof(dtPathCorridor) == 36, "dtPathCorridor layout");
constexpr size_t kCorridorPath = 24, kCorridorCount = 28;

template <class T>
T At(const unsigned char* raw, size_t offset) {
    T v;
    std::memcpy(&v, raw + offset, sizeof v);
    return v;
}

// The module's agent `idx` copied into `ours`.
void CopyBack(int crowd, int idx, dtCrowdAgent& ours) {
    alignas(dtCrowdAgent) unsigned char raw[sizeof(dtCrowdAgent)];
    fm_nav_get(fm_dt_crowd_agent(crowd, idx), raw, sizeof raw);
    std::memcpy(static_cast<void*>(&ours), raw, kCorridorAt);  // active, state, partial
    std::memcpy(reinterpret_cast<unsigned char*>(&ours) + kAfterBoundary, raw + kAfterBoundary,
                sizeof(dtCrowdAgent) - kAfterBoundary);
    ours.params.userData = nullptr;  // theirs points into the module
    const unsigned char* c = raw + kCorridorAt;
    const int npath = std::clamp(At<int>(c, kCorridorCount), 0, kMaxPath);
    dtPolyRef path[kMaxPath];
    if (npath > 0)
        fm_nav_get(At<uint32_t>(c, kCorridorPath), path, sizeof(dtPolyRef) * size_t(npath));
    float pos[3], target[3];
    std::memcpy(pos, c, sizeof pos);
    std::memcpy(target, c + 12, sizeof target);
    ours.corridor.reset(npath ? path[0] : 0, pos);
    if (npath > 0) ours.corridor.setCorridor(target, path, npath);
}

// True when the module's agent reads the same through its own accessors as through the layout
// above; otherwise nothing copied back could be trusted.
bool LayoutMatches(int crowd, int idx) {
    alignas(dtCrowdAgent) unsigned char raw[sizeof(dtCrowdAgent)];
    fm_nav_get(fm_dt_crowd_agent(crowd, idx), raw, sizeof raw);
    struct {
        float npos[3], vel[3];
        int ncorners, targetState;
        float radius, maxSpeed;
    } seen;
    fm_dt_agent_check(crowd, idx, &seen);
    const dtCrowdAgentParams params = At<dtCrowdAgentParams>(raw, kParamsAt);
    return std::memcmp(seen.npos, raw + kNposAt, sizeof seen.npos) == 0 &&
           std::memcmp(seen.vel, raw + kVelAt, sizeof seen.vel) == 0 &&
           seen.ncorners == At<int>(raw, kNcornersAt) &&
           seen.targetState == int(raw[kTargetStateAt]) && seen.radius == params.radius &&
           seen.maxSpeed == params.maxSpeed;
}

}  // namespace

// --- Parts of an agent that live on this side ---

dtPathCorridor::dtPathCorridor() : m_pos(), m_target(), m_path(nullptr), m_npath(0), m_maxPath(0) {}

dtPathCorridor::~dtPathCorridor() {
    dtFree(m_path);
}

bool dtPathCorridor::init(const int maxPath) {
    dtFree(m_path);
    m_path = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * size_t(maxPath), DT_ALLOC_PERM));
    m_npath = 0;
    m_maxPath = m_path ? maxPath : 0;
    return m_path != nullptr;
}

void dtPathCorridor::reset(dtPolyRef ref, const float* pos) {
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    m_npath = 0;
    if (m_maxPath > 0) {
        m_path[0] = ref;
        m_npath = 1;
    }
}

void dtPathCorridor::setCorridor(const float* target, const dtPolyRef* polys, const int npath) {
    dtVcopy(m_target, target);
    m_npath = std::min(npath, m_maxPath);
    std::memcpy(m_path, polys, sizeof(dtPolyRef) * size_t(m_npath));
}

// Moves the agent whose corridor this is (a player-steered agent): slid along the mesh by the
// module, put there, and sent on to its target again, so its path is kept and adjusted.
bool dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* navquery,
                                  const dtQueryFilter* filter) {
    for (dtCrowd* crowd : Crowds())
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            dtCrowdAgent* ag = crowd->getEditableAgent(i);
            if (&ag->corridor != this || !ag->active) continue;
            float result[3];
            const dtStatus st = fm_dt_move_along_surface(IdOf(navquery), getFirstPoly(), m_pos,
                                                         npos, filter->getIncludeFlags(),
                                                         filter->getExcludeFlags(), result);
            if (dtStatusFailed(st)) return false;
            const bool hadTarget = ag->targetState == DT_CROWDAGENT_TARGET_VALID ||
                                   ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            const dtPolyRef targetRef = ag->targetRef;
            float targetPos[3];
            dtVcopy(targetPos, ag->targetPos);
            const int id = IdOf(crowd);
            fm_dt_crowd_teleport(id, i, result, crowd->getQueryHalfExtents(),
                                 filter->getIncludeFlags(), filter->getExcludeFlags());
            if (hadTarget && targetRef) fm_dt_crowd_request(id, i, targetRef, targetPos);
            CopyBack(id, i, *ag);
            return true;
        }
    return false;
}

dtLocalBoundary::dtLocalBoundary() : m_nsegs(0), m_npolys(0) {
    dtVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
}

dtLocalBoundary::~dtLocalBoundary() = default;

void dtLocalBoundary::reset() {
    dtVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_npolys = 0;
    m_nsegs = 0;
}

// A member of dtCrowd; the module's crowd keeps its own queue.
dtPathQueue::dtPathQueue()
    : m_queue(), m_nextHandle(1), m_maxPathSize(0), m_queueHead(0), m_navquery(nullptr) {}
dtPathQueue::~dtPathQueue() = default;

// --- The crowd ---

dtCrowd::dtCrowd()
    : m_maxAgents(0),
      m_agents(nullptr),
      m_activeAgents(nullptr),
      m_agentAnims(nullptr),
      m_obstacleQuery(nullptr),
      m_grid(nullptr),
      m_pathResult(nullptr),
      m_maxPathResult(0),
      m_maxAgentRadius(0),
      m_velocitySampleCount(0),
      m_navquery(nullptr) {
    dtVset(m_agentPlacementHalfExtents, 0, 0, 0);
    Crowds().push_back(this);
}

dtCrowd::~dtCrowd() {
    navweb::DropId(this);
    delete[] m_agents;
    std::erase(Crowds(), this);
}

dtCrowd* dtAllocCrowd() {
    return new (std::nothrow) dtCrowd();
}

void dtFreeCrowd(dtCrowd* ptr) {
    delete ptr;
}

bool dtCrowd::init(const int maxAgents, const float maxAgentRadius, dtNavMesh* nav) {
    navweb::DropId(this);
    delete[] m_agents;
    m_agents = nullptr;
    m_maxAgents = 0;
    const int id = IdOf(nav) ? fm_dt_crowd(IdOf(nav), maxAgents, maxAgentRadius) : 0;
    if (!id) return false;
    navweb::SetId(this, id);
    m_maxAgentRadius = maxAgentRadius;
    // As DetourCrowd: how far from its spot an agent is looked for on the mesh.
    dtVset(m_agentPlacementHalfExtents, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f,
           maxAgentRadius * 2.0f);
    m_agents = new (std::nothrow) dtCrowdAgent[size_t(maxAgents)];
    if (!m_agents) return false;
    for (int i = 0; i < maxAgents; ++i) {
        m_agents[i].active = false;
        if (!m_agents[i].corridor.init(kMaxPath)) return false;
    }
    m_maxAgents = maxAgents;
    return true;
}

int dtCrowd::getAgentCount() const {
    return m_maxAgents;
}

const dtCrowdAgent* dtCrowd::getAgent(const int idx) {
    return idx >= 0 && idx < m_maxAgents ? &m_agents[idx] : nullptr;
}

dtCrowdAgent* dtCrowd::getEditableAgent(const int idx) {
    return idx >= 0 && idx < m_maxAgents ? &m_agents[idx] : nullptr;
}

int dtCrowd::addAgent(const float* pos, const dtCrowdAgentParams* params) {
    const int id = IdOf(this);
    if (!id) return -1;
    navweb::TheirCopy theirs(params, sizeof *params);
    const int idx = fm_dt_crowd_add(id, pos, theirs.get());
    if (idx < 0 || idx >= m_maxAgents) return -1;
    static bool checked = false;
    if (!checked) {
        if (!LayoutMatches(id, idx)) {
            engine::Log::Error(
                "Navigation: this page's DetourCrowd lays its agents out unlike Detour 1.5; "
                "agents cannot walk");
            fm_dt_crowd_remove(id, idx);
            return -1;
        }
        checked = true;
    }
    CopyBack(id, idx, m_agents[idx]);
    return idx;
}

void dtCrowd::updateAgentParameters(const int idx, const dtCrowdAgentParams* params) {
    if (!getAgent(idx) || !IdOf(this)) return;
    navweb::TheirCopy theirs(params, sizeof *params);
    fm_dt_crowd_set_params(IdOf(this), idx, theirs.get());
    CopyBack(IdOf(this), idx, m_agents[idx]);
}

void dtCrowd::removeAgent(const int idx) {
    if (!getAgent(idx) || !IdOf(this)) return;
    fm_dt_crowd_remove(IdOf(this), idx);
    m_agents[idx].active = false;
}

bool dtCrowd::requestMoveTarget(const int idx, dtPolyRef ref, const float* pos) {
    if (!getAgent(idx) || !IdOf(this)) return false;
    const bool ok = fm_dt_crowd_request(IdOf(this), idx, ref, pos) != 0;
    CopyBack(IdOf(this), idx, m_agents[idx]);
    return ok;
}

bool dtCrowd::resetMoveTarget(const int idx) {
    if (!getAgent(idx) || !IdOf(this)) return false;
    const bool ok = fm_dt_crowd_reset(IdOf(this), idx) != 0;
    CopyBack(IdOf(this), idx, m_agents[idx]);
    return ok;
}

void dtCrowd::update(const float dt, dtCrowdAgentDebugInfo*) {
    if (!IdOf(this)) return;
    fm_dt_crowd_update(IdOf(this), dt);
    for (int i = 0; i < m_maxAgents; ++i)
        if (m_agents[i].active) CopyBack(IdOf(this), i, m_agents[i]);
}
