// NavMeshAgent: a walker on the scene's navigation mesh, moved by the NavigationWorld's crowd
// (DetourCrowd: path corridor, steering, avoidance of other agents) one step per frame.
// After each step, with `updatePosition`, it writes its position to its Transform (the point
// on the mesh under its feet; NextPosition() has it either way) and, with `updateRotation`,
// turns its heading toward its velocity at `angularSpeed`.
// It is placed on the mesh where its transform stands the first time it is needed; moving
// the transform directly later (a restored save, a teleport) places it there again with its
// destination kept. Disabling or hiding it removes it from the crowd and forgets its path.
// Arrival: once the path's end is within `stoppingDistance` it brakes and holds; it keeps the
// path (HasPath stays true, RemainingDistance <= stoppingDistance) until a new destination.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMesh.h"

struct dtCrowdAgent;
class dtCrowd;

namespace engine {

class NavigationWorld;

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;          ///< top speed, units per second
    float angularSpeed = 120;    ///< turning rate, degrees per second
    float acceleration = 8;      ///< units per second squared, speeding up and braking
    float stoppingDistance = 0;  ///< arrive when the path's end is this close
    float radius = 0.5f;         ///< for avoiding other agents (the mesh uses the world's setting)
    float height = 2;
    bool updatePosition = true;  ///< write the simulated position to the transform
    bool updateRotation = true;  ///< turn the transform toward the velocity

    /// Starts walking to the mesh point nearest `target` (snapped within twice the agent
    /// radius across and the agent height up or down). False when the agent is not on a
    /// mesh or the target is off it; the previous path is kept then. The path itself is
    /// computed at the next frame step (PathPending until then).
    bool SetDestination(const Vec3& target);
    /// The snapped destination last set.
    Vec3 Destination() const { return destination_; }
    /// Distance left along the path; 0 without a destination, infinite while the first path
    /// is pending or when none could be found.
    float RemainingDistance() const;
    /// A path to the destination (complete or partial) is known.
    bool HasPath() const;
    /// A destination was set and its path is still being computed.
    bool PathPending() const;
    /// Complete, Partial (the destination is unreachable: the agent walks as near as it can),
    /// or Invalid (no path).
    NavMeshPath::Status PathStatus() const {
        return hasDestination_ ? status_ : NavMeshPath::Status::Invalid;
    }
    /// Holding still (true) or following the path (false). The path is kept either way.
    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    /// Current velocity in units per second (zero when not on a mesh).
    Vec3 Velocity() const;
    /// True once placed on the mesh.
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
    /// The simulated position on the mesh (the transform's, unless `updatePosition` is off).
    Vec3 NextPosition() const;

    /// Teleports to the mesh point nearest `position` and forgets the path. False (nothing
    /// changes) when no mesh point is near.
    bool Warp(const Vec3& position);
    /// Forgets the destination and brakes to a stop.
    void ResetPath();
    /// Displaces the agent by `offset` at once, sliding along the mesh edges instead of
    /// leaving the mesh (a player-steered agent); a path, if any, is kept and adjusted.
    void Move(const Vec3& offset);

    /// Refuses negative or non-finite speeds, distances and sizes at load.
    void Validate(std::vector<std::string>& errors) const override;
    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("speed", &NavMeshAgent::speed);
        b.Field("angularSpeed", &NavMeshAgent::angularSpeed);
        b.Field("acceleration", &NavMeshAgent::acceleration);
        b.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
        b.Field("radius", &NavMeshAgent::radius);
        b.Field("height", &NavMeshAgent::height);
        b.Field("updatePosition", &NavMeshAgent::updatePosition);
        b.Field("updateRotation", &NavMeshAgent::updateRotation);
        b.Method("ResetPath", &NavMeshAgent::ResetPath);
        b.Method("SetStopped", &NavMeshAgent::SetStopped);
    }

  private:
    friend class NavigationWorld;

    struct Params {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        bool operator==(const Params&) const = default;
    };

    NavigationWorld* World() const;
    dtCrowd* Crowd() const;
    /// The crowd with this agent placed in it (rebuilding a due mesh first), or nullptr.
    dtCrowd* ReadyCrowd();
    const dtCrowdAgent* CrowdAgent() const;
    /// Placed on the mesh, trying where the transform stands when not yet.
    bool EnsurePlaced();
    bool PlaceAt(const Vec3& position);
    /// Leaves the crowd (`crowd` null when it is already gone).
    void Detach(dtCrowd* crowd);
    bool RequestTarget();
    void PushParams();
    void WriteTransform(const Vec3& position);
    /// Path length through the crowd's next corners, when they reach the path's end.
    bool CornerDistanceToEnd(float& distance) const;
    void BeforeStep();
    void AfterStep(float dt);

    int crowdIndex_ = -1;
    Vec3 destination_{0};
    Vec3 lastWritten_{0};
    Vec3 failedAt_{INFINITY};   // where placement last failed (retried once the transform moves)
    bool reportedOff_ = false;  // the last failure was logged; quiet until placed again
    NavMeshPath::Status status_ = NavMeshPath::Status::Invalid;
    Params pushed_;
    float speedCap_ = INFINITY;  // braking toward stoppingDistance
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
};

}  // namespace engine
