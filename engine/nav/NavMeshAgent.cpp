/*
 * Ties a scene object to an agent of the scene's Detour crowd. BeforeStep puts the agent in the
 * crowd or moves it there, works out a braking speed and pushes changed settings; after the crowd
 * has advanced, AfterStep copies position and heading back and notes path status and arrival. A
 * negative crowdIndex_ means the object is not in the crowd. The destination is kept here as well
 * as in the crowd, so it outlives a stop or a new placement, both of which wipe the crowd's
 * target.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT(NavMeshAgent);

namespace {

constexpr float kArriveSlack = 0.05f;      // how near a stoppingDistance of 0 counts as there
constexpr float kMovedExternally = 1e-3f;  // transform moved by someone else
constexpr float kMinBrakeSpeed = 0.2f;     // keeps braking from stalling short of the stop
constexpr int kMaxCorners = 256;
constexpr float kMinRadius = 0.05f;  // DetourCrowd divides by the radius when slowing down

// Zero or negative gives 0.05; NaN or infinity gives 0.5.
float SafeRadius(float r) {
    return std::isfinite(r) ? std::max(r, kMinRadius) : 0.5f;
}

Vec3 ToVec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

std::string Describe(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

NavigationWorld* NavMeshAgent::World() const {
    return GetScene().FindSystem<NavigationWorld>();
}

dtCrowd* NavMeshAgent::Crowd() const {
    // Never builds: a query on an agent must not rebuild the mesh under the others.
    NavigationWorld* w = World();
    return w ? w->CurrentCrowd() : nullptr;
}

// Gives the crowd only when this agent has a place in it, so callers may use crowdIndex_ directly.
// The crowd is fetched after the placement, since a pointer taken before a rebuild could be stale.
dtCrowd* NavMeshAgent::ReadyCrowd() {
    NavigationWorld* w = World();
    if (!w) return nullptr;
    w->Mesh();  // a due rebuild happens first, so the placement below is on the new mesh
    return EnsurePlaced() ? Crowd() : nullptr;
}

// Null while the agent is not placed; the getters below then fall back to the transform, zero or
// infinity.
const dtCrowdAgent* NavMeshAgent::CrowdAgent() const {
    if (crowdIndex_ < 0) return nullptr;
    dtCrowd* crowd = Crowd();
    return crowd ? crowd->getAgent(crowdIndex_) : nullptr;
}

// Only reports, one entry per bad field. The finite test is what catches NaN, which would pass the
// comparison with 0. PlaceAt and PushParams clamp the same values on their own.
void NavMeshAgent::Validate(std::vector<std::string>& errors) const {
    const struct {
        const char* name;
        float value;
        bool zeroOk;
    } limits[] = {{"speed", speed, true},
                  {"angularSpeed", angularSpeed, true},
                  {"acceleration", acceleration, true},
                  {"stoppingDistance", stoppingDistance, true},
                  {"radius", radius, true},
                  {"height", height, false}};
    for (const auto& l : limits)
        if (!std::isfinite(l.value) || l.value < 0 || (!l.zeroOk && l.value == 0))
            errors.push_back(std::string(l.name) +
                             (l.zeroOk ? " must be 0 or more" : " must be above 0") + ", got " +
                             std::to_string(l.value));
}

void NavMeshAgent::OnEnable() {
    GetScene().System<NavigationWorld>().Register(*this);
}

// The destination is dropped, so an agent enabled again stands until SetDestination is called;
// stopped_ keeps its value.
void NavMeshAgent::OnDisable() {
    if (NavigationWorld* w = World()) w->Unregister(*this);
    hasDestination_ = arrived_ = false;
    status_ = NavMeshPath::Status::Invalid;
}

// True when the agent is already in the crowd or could be placed now. The comparison with
// failedAt_ is exact, so the slightest move allows another try.
bool NavMeshAgent::EnsurePlaced() {
    if (crowdIndex_ >= 0) return true;
    if (!IsActiveAndEnabled()) return false;
    const Vec3 here = GetTransform().Position();
    if (here == failedAt_) return false;  // already reported; retried once it moves
    return PlaceAt(here);
}

// Snaps `position` to the mesh and adds a new crowd agent there, giving up the old one. The new
// agent starts without speed or corridor, and the transform is moved to the snapped point.
bool NavMeshAgent::PlaceAt(const Vec3& position) {
    NavigationWorld* world = World();
    dtCrowd* crowd = world ? world->Crowd() : nullptr;
    // Leaves the crowd slot as it is: a failure before the Detach below keeps the old placement,
    // and the caller decides whether to drop it.
    auto fail = [&](const std::string& why) {
        // One line per stretch off the mesh, not one per frame of walking about off it.
        if (!reportedOff_) Log::Error("NavMeshAgent on \"" + GetObject().Path() + "\": " + why);
        reportedOff_ = true;
        failedAt_ = position;
        return false;
    };
    if (!crowd) return fail("the scene has no navigation mesh");
    NavMesh& mesh = world->Mesh();
    dtPolyRef ref = 0;
    float pt[3];
    const Vec3 ext = mesh.SnapExtents();
    mesh.Query()->findNearestPoly(&position.x, &ext.x, crowd->getFilter(0), &ref, pt);
    if (!ref) return fail("no navigation mesh near " + Describe(position));
    // Done only once a spot on the mesh is known, and before adding, so that an agent already in a
    // full crowd can reuse its own slot.
    Detach(crowd);
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof(params));
    params.radius = SafeRadius(radius);
    params.height = std::isfinite(height) ? std::max(height, 0.01f) : 2.0f;
    params.maxAcceleration = std::isfinite(acceleration) ? std::max(acceleration, 0.0f) : 0.0f;
    params.maxSpeed = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    // Both ranges scale with the radius: 0.5 gives 6 and 15. PushParams repeats these factors and
    // must stay in step.
    params.collisionQueryRange = params.radius * 12;
    params.pathOptimizationRange = params.radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    const int idx = crowd->addAgent(pt, &params);
    if (idx < 0)
        return fail("too many agents (at most " + std::to_string(NavigationWorld::kMaxAgents) +
                    " move at once)");
    crowdIndex_ = idx;
    pushed_ = Params{};  // pushed again with validation at the next step
    speedCap_ = INFINITY;
    // Infinity equals no real position, so the next failure elsewhere is not mistaken for one
    // already reported.
    failedAt_ = Vec3(INFINITY);
    reportedOff_ = false;
    WriteTransform(ToVec(pt));
    // The new crowd agent has no target yet. This must follow the assignment of crowdIndex_, which
    // RequestTarget needs.
    if (hasDestination_ && !arrived_ && !stopped_) RequestTarget();
    return true;
}

// The index is cleared even without a crowd, as it means nothing outside the crowd that gave it.
void NavMeshAgent::Detach(dtCrowd* crowd) {
    if (crowdIndex_ >= 0 && crowd) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
}

// Looks the polygon up again, because a polygon ref holds only for the mesh it came from, and
// stores the snapped point. When the destination is off the mesh it returns false and leaves
// destination_ alone.
bool NavMeshAgent::RequestTarget() {
    NavigationWorld* world = World();
    dtCrowd* crowd = Crowd();
    if (!world || !crowd || crowdIndex_ < 0) return false;
    const NavMesh& mesh = world->CurrentMesh();
    dtPolyRef ref = 0;
    float pt[3];
    const Vec3 ext = mesh.SnapExtents();
    mesh.Query()->findNearestPoly(&destination_.x, &ext.x, crowd->getFilter(0), &ref, pt);
    if (!ref) return false;
    destination_ = ToVec(pt);
    return crowd->requestMoveTarget(crowdIndex_, ref, pt);
}

// May place the agent first. Any false return leaves the previous destination in force.
bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    dtCrowd* crowd = ReadyCrowd();
    if (!crowd) return false;
    NavMesh& mesh = World()->Mesh();
    dtPolyRef ref = 0;
    float pt[3];
    const Vec3 ext = mesh.SnapExtents();
    mesh.Query()->findNearestPoly(&target.x, &ext.x, crowd->getFilter(0), &ref, pt);
    if (!ref) return false;
    destination_ = ToVec(pt);
    // When one destination replaces another, the old status stays until the new path is ready, so
    // HasPath does not flicker to false in between.
    if (!hasDestination_) status_ = NavMeshPath::Status::Invalid;
    hasDestination_ = true;
    arrived_ = false;
    speedCap_ = INFINITY;
    // A stopped agent only remembers the destination; SetStopped(false) requests it later.
    if (!stopped_) crowd->requestMoveTarget(crowdIndex_, ref, pt);
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = arrived_ = false;
    status_ = NavMeshPath::Status::Invalid;
    if (dtCrowd* crowd = crowdIndex_ >= 0 ? Crowd() : nullptr) crowd->resetMoveTarget(crowdIndex_);
}

// Stopping takes the target from the crowd but keeps destination_, and resuming asks for it again
// unless the agent had already arrived.
void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    dtCrowd* crowd = crowdIndex_ >= 0 ? Crowd() : nullptr;
    if (!crowd) return;
    if (stopped_)
        crowd->resetMoveTarget(crowdIndex_);
    else if (hasDestination_ && !arrived_)
        RequestTarget();
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!IsActiveAndEnabled()) return false;
    NavigationWorld* world = World();
    dtCrowd* crowd = world ? world->Crowd() : nullptr;
    if (!crowd) return false;
    dtPolyRef ref = 0;
    float pt[3];
    NavMesh& mesh = world->Mesh();
    const Vec3 ext = mesh.SnapExtents();
    mesh.Query()->findNearestPoly(&position.x, &ext.x, crowd->getFilter(0), &ref, pt);
    if (!ref) return false;
    // Cleared only after the target point is known to be on the mesh, so a refused warp up to here
    // changes nothing, and before PlaceAt, which would otherwise request the old destination
    // again.
    hasDestination_ = arrived_ = false;
    status_ = NavMeshPath::Status::Invalid;
    return PlaceAt(ToVec(pt));
}

// Moves the agent along the mesh surface, so an offset that leads through an edge is stopped
// there. The destination is kept.
void NavMeshAgent::Move(const Vec3& offset) {
    dtCrowd* crowd = ReadyCrowd();
    if (!crowd) return;
    NavigationWorld* world = World();
    dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
    const Vec3 target = ToVec(ag->npos) + offset;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return;
    ag->corridor.movePosition(&target.x, world->Mesh().Query(), crowd->getFilter(0));
    // The corridor may end up short of `target`; npos takes its position so that the two agree in
    // the next crowd step.
    dtVcopy(ag->npos, ag->corridor.getPos());
    ag->boundary.reset();  // its walls are looked up again around the new spot
    WriteTransform(ToVec(ag->npos));
}

Vec3 NavMeshAgent::NextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? ToVec(ag->npos) : GetTransform().Position();
}

Vec3 NavMeshAgent::Velocity() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? ToVec(ag->vel) : Vec3(0);
}

// True while the crowd is still working on the route. A failed request is not pending: HasPath is
// then false too.
bool NavMeshAgent::PathPending() const {
    if (!hasDestination_ || arrived_ || stopped_) return false;
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// status_ is filled in by AfterStep, so a first destination counts as a path only after a crowd
// step has found one.
bool NavMeshAgent::HasPath() const {
    return hasDestination_ && status_ != NavMeshPath::Status::Invalid;
}

// 0 without a destination, infinity while the length is unknown. For a partial path it measures to
// the point that can be reached, not to destination_.
float NavMeshAgent::RemainingDistance() const {
    if (!hasDestination_) return 0;
    if (status_ == NavMeshPath::Status::Invalid) return INFINITY;
    const dtCrowdAgent* ag = CrowdAgent();
    NavigationWorld* world = World();
    if (!ag || !world) return INFINITY;
    if (arrived_ || stopped_) {
        // The crowd forgets the corridor of an agent without a target: ask the mesh instead.
        NavMeshPath path;
        return world->CurrentMesh().CalculatePath(ToVec(ag->npos), destination_, path)
                   ? path.Length()
                   : INFINITY;
    }
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return INFINITY;
    std::array<float, kMaxCorners * 3> corners;  // on the stack: no allocation per query
    int n = 0;
    // Straightens the whole corridor, as the crowd agent itself holds just its next few corners.
    // Beyond kMaxCorners the sum covers only the first part.
    world->CurrentMesh().Query()->findStraightPath(ag->npos, c.getTarget(), c.getPath(),
                                                   c.getPathCount(), corners.data(), nullptr,
                                                   nullptr, &n, kMaxCorners);
    float sum = 0;
    for (int i = 1; i < n; ++i) sum += dtVdist(&corners[3 * (i - 1)], &corners[3 * i]);
    return sum;
}

// Works only when the path's end is among the agent's upcoming corners; false means it is farther
// off or unknown. With 3 to the first corner and 4 from there to the end, the distance is 7.
bool NavMeshAgent::CornerDistanceToEnd(float& distance) const {
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag || ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        return false;
    distance = dtVdist(ag->npos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i)
        distance += dtVdist(&ag->cornerVerts[3 * (i - 1)], &ag->cornerVerts[3 * i]);
    return true;
}

void NavMeshAgent::PushParams() {
    dtCrowd* crowd = Crowd();
    if (!crowd || crowdIndex_ < 0) return;
    Params want{speed, acceleration, radius, height};
    const float cap = std::min(speedCap_, std::max(speed, 0.0f));
    // The speed is compared separately because braking changes it from step to step while the
    // fields stay the same.
    if (want == pushed_ && crowd->getAgent(crowdIndex_)->params.maxSpeed == cap) return;
    // pushed_ holds the raw fields, not the clamped ones, so a speed of -1 is logged when it is
    // set and not again at each braking change.
    if (!(want == pushed_)) {
        auto check = [&](const char* name, float v, bool ok) {
            if (!ok)
                Log::Error("NavMeshAgent on \"" + GetObject().Path() + "\": " + name +
                           " must be >= 0" + (std::string(name) == "height" ? " (and > 0)" : "") +
                           ", got " + std::to_string(v) + "; using the nearest valid value");
        };
        check("speed", speed, speed >= 0);
        check("acceleration", acceleration, acceleration >= 0);
        check("radius", radius, radius >= 0);
        check("height", height, height > 0);
        pushed_ = want;
    }
    // Starts from the agent's current settings, so the flags and separation weight given in
    // PlaceAt survive.
    dtCrowdAgentParams p = crowd->getAgent(crowdIndex_)->params;
    p.radius = SafeRadius(radius);
    p.height = std::isfinite(height) ? std::max(height, 0.01f) : 2.0f;
    p.maxAcceleration = std::isfinite(acceleration) ? std::max(acceleration, 0.0f) : 0.0f;
    p.maxSpeed = std::isfinite(cap) ? cap : 0.0f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    crowd->updateAgentParameters(crowdIndex_, &p);
}

void NavMeshAgent::WriteTransform(const Vec3& position) {
    if (!updatePosition) return;
    GetTransform().SetPosition(position);
    // Read back instead of storing `position`, since the transform may round it; BeforeStep
    // compares with this to notice moves made by others.
    lastWritten_ = GetTransform().Position();
}

void NavMeshAgent::BeforeStep() {
    if (crowdIndex_ < 0) {
        if (!EnsurePlaced()) return;
    } else if (updatePosition &&
               glm::distance(GetTransform().Position(), lastWritten_) > kMovedExternally) {
        // PlaceAt also requests a pending destination again, so an agent moved by hand goes on
        // from its new spot.
        if (!PlaceAt(GetTransform().Position())) {
            Detach(Crowd());  // off the mesh now: wait there until moved back
            return;
        }
    }
    // Brake so as to stand still at stoppingDistance rather than run past it.
    speedCap_ = INFINITY;
    // Uses v = sqrt(2 * a * d), the speed from which deceleration a stops within d. With
    // acceleration 8, 3 left and a stoppingDistance of 1 that is sqrt(32) + 0.2, about 5.86. It
    // must be set before PushParams, which applies it.
    float left = 0;
    if (hasDestination_ && !arrived_ && !stopped_ && stoppingDistance > 0 &&
        CornerDistanceToEnd(left))
        speedCap_ =
            std::sqrt(2 * std::max(acceleration, 0.0f) * std::max(left - stoppingDistance, 0.0f)) +
            kMinBrakeSpeed;
    PushParams();
}

void NavMeshAgent::AfterStep(float dt) {
    dtCrowd* crowd = Crowd();
    if (!crowd || crowdIndex_ < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    if (!ag->active) return;
    WriteTransform(ToVec(ag->npos));
    if (updateRotation) {
        const Vec2 v(ag->vel[0], ag->vel[2]);
        // Near standstill the direction of the velocity is mostly noise, so the heading is kept.
        if (glm::length(v) > 0.05f) {
            // Yaw 0 faces +z and 90 faces +x, hence x comes first. The turn is limited to
            // angularSpeed * dt: 120 degrees per second over 0.02 s allows 2.4 degrees. Pitch and
            // roll are set to 0.
            const float want = std::atan2(v.x, v.y) * kRad2Deg;
            const float now = GetTransform().EulerAngles().y;
            const float turn = std::max(angularSpeed, 0.0f) * dt;
            const float delta = std::clamp(DeltaAngle(now, want), -turn, turn);
            GetTransform().SetRotation(QuatFromEuler(Vec3(0, now + delta, 0)));
        }
    }
    if (!hasDestination_ || arrived_ || stopped_) return;
    // The destination stays set, so RemainingDistance gives infinity rather than 0, which would
    // look like arrival.
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        status_ = NavMeshPath::Status::Invalid;
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    status_ = ag->partial ? NavMeshPath::Status::Partial : NavMeshPath::Status::Complete;
    float left = 0;
    // The slack lets a stoppingDistance of 0 succeed at 0.05. The crowd's target is then released
    // so that it stops steering, while destination_ and status_ stay for the queries.
    if (CornerDistanceToEnd(left) && left <= stoppingDistance + kArriveSlack) {
        arrived_ = true;
        speedCap_ = INFINITY;
        crowd->resetMoveTarget(crowdIndex_);
    }
}

}  // namespace engine
