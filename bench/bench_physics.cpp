// The physics service next to bare Bullet on the same scene (a floor, a grid of 400 crates,
// 40 trigger areas and a player):
//   - CharacterController::Move (three sweep passes with sliding) per call, against one bare
//     btCollisionWorld::convexSweepTest of the same capsule over the same distance;
//   - a trigger contact's begin / stay / end dispatch: one physics step in which a body is in
//     a trigger with a listener, against the same step with nobody listening, and against one
//     bare contactTest of the trigger's box (what a hand-made trigger check would cost);
//   - Physics::OverlapSphere into a reused list, against the bare contactTest it wraps.
// Read the ratios off one run: Move / BareSweep and Move / BareThreePasses; (StepWithTriggerEvents
// - StepWithoutContact) per event (detection, tracking and dispatch of the trigger contact) /
// BareOverlap, with StepWithoutListeners telling tracking from delivery; OverlapSphere /
// BareOverlapSphere. Goals: each of our calls within 2x of the bare Bullet it wraps (the
// trigger's own cost per event against one bare contactTest of its box), and no allocation.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FreshProcess.h"
#include "bench/support/Goals.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace {

using engine::Vec3;

/// Counts trigger events so the work cannot be optimised away.
class Counter : public engine::Component, public engine::ContactListener {
  public:
    int64_t enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerStay(engine::Collider&) override { ++stays; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

struct Level {
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    engine::CharacterController* player = nullptr;
    engine::BoxCollider* area = nullptr;
    engine::Rigidbody* visitor = nullptr;
    Counter* counter = nullptr;

    explicit Level(bool listen) {
        bench::FreshProcess();
        auto s = std::make_unique<engine::Scene>("Bench");
        auto box = [&](const std::string& name, const Vec3& pos, const Vec3& size, bool trigger) {
            engine::SceneObject* o = s->CreateObject(name);
            o->GetTransform().SetPosition(pos);
            auto* b = o->AddComponent<engine::BoxCollider>();
            b->size = size;
            b->isTrigger = trigger;
            return b;
        };
        box("Floor", Vec3(0, -0.5f, 0), Vec3(200, 1, 200), false);
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z)
                box("Crate", Vec3(-50 + 5.0f * x, 0.5f, -50 + 5.0f * z), Vec3(1), false);
        for (int i = 0; i < 40; ++i) box("Area", Vec3(-60 + 3.0f * i, 1, 60), Vec3(2), true);
        area = box("Watched", Vec3(70, 1, 0), Vec3(2), true);
        if (listen) counter = area->GetObject().AddComponent<Counter>();
        auto* v = box("Visitor", Vec3(70, 1, 10), Vec3(0.5f), false);
        visitor = v->GetObject().AddComponent<engine::Rigidbody>();
        visitor->isKinematic = true;
        engine::SceneObject* p = s->CreateObject("Player");
        p->GetTransform().SetPosition(Vec3(-47.5f, 0.02f, -47.5f));
        player = p->AddComponent<engine::CharacterController>();
        player->center = Vec3(0, 1, 0);
        engine.SetScene(std::move(s));
        scene = engine.ActiveScene();
        scene->System<engine::PhysicsWorld>().FixedStep(engine::Time::kFixedDeltaTime);
    }
    engine::PhysicsWorld& World() { return scene->System<engine::PhysicsWorld>(); }
};

constexpr float kDt = 1.0f / 30;
const Vec3 kWalk = Vec3(7, -3, 2) * kDt;  // the player's speed, toward a row of crates

// The timed loop, counting its allocations.
template <class F>
void Run(benchmark::State& state, F&& call) {
    state.counters["allocs/call"] = bench::TimedLoopAllocations(state, call);
}

void BM_ControllerMove(benchmark::State& state) {
    Level level(false);
    engine::Transform& t = level.player->GetTransform();
    const Vec3 start = t.Position();
    int n = 0;
    Run(state, [&] {
        // Walk into the first crate and slide along it, then start over.
        if (++n == 60) {
            n = 0;
            t.SetPosition(start);
        }
        benchmark::DoNotOptimize(level.player->Move(kWalk));
    });
}
BENCHMARK(BM_ControllerMove);

void BM_BareSweep(benchmark::State& state) {
    Level level(false);
    btCollisionWorld& world = level.World().BulletWorld();
    btCapsuleShape capsule(0.5f, 1.0f);
    for (int i = 0; i < 3; ++i) level.player->Move(Vec3(0, -0.1f, 0));  // settle as Move does
    const Vec3 from = level.player->GetTransform().Position() + Vec3(0, 1, 0);
    const btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
    const Vec3 to = from + Vec3(kWalk.x, 0, kWalk.z);
    const btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
    // Like Move, skip the player's own capsule (the only capsule in the scene).
    struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE;
        }
    };
    for (auto _ : state) {
        NotMe cb(a.getOrigin(), b.getOrigin());
        world.convexSweepTest(&capsule, a, b, cb);
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
}
BENCHMARK(BM_BareSweep);

/// The three passes Move makes on flat ground (up by the step offset, sideways, down by the
/// step and the fall), bare: the floor Move stands on is hit by the down pass here too.
void BM_BareThreePasses(benchmark::State& state) {
    Level level(false);
    btCollisionWorld& world = level.World().BulletWorld();
    btCapsuleShape capsule(0.5f, 1.0f);
    for (int i = 0; i < 3; ++i) level.player->Move(Vec3(0, -0.1f, 0));
    const Vec3 p = level.player->GetTransform().Position() + Vec3(0, 1, 0);
    struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE;
        }
    };
    auto sweep = [&](const Vec3& from, const Vec3& to) {
        const btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
        const btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
        NotMe cb(a.getOrigin(), b.getOrigin());
        world.convexSweepTest(&capsule, a, b, cb);
        return cb.m_closestHitFraction;
    };
    const Vec3 up = p + Vec3(0, 0.3f, 0);
    const Vec3 side = up + Vec3(kWalk.x, 0, kWalk.z);
    for (auto _ : state) {
        float f = sweep(p, up);
        f += sweep(up, side);
        f += sweep(side, side - Vec3(0, 0.3f - kWalk.y, 0));
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_BareThreePasses);

/// One physics step per iteration. The visitor steps into the watched trigger and out again
/// every 10 steps (begin, eight stays, end per cycle), with a listener or without; or it
/// stays away, for the cost of a step without that contact.
enum class Visit { Listened, Unheard, Away };

void StepCycle(benchmark::State& state, Visit visit) {
    Level level(visit == Visit::Listened);
    engine::PhysicsWorld& world = level.World();
    engine::Transform& v = level.visitor->GetTransform();
    int n = 0;
    auto step = [&] {
        const bool inside = visit != Visit::Away && (n % 10) < 9;
        v.SetPosition(Vec3(70, 1, inside ? 0.0f : 10.0f));
        ++n;
        world.FixedStep(engine::Time::kFixedDeltaTime);
    };
    for (int i = 0; i < 20; ++i) step();  // two cycles: the lists reach their working size
    if (level.counter) level.counter->enters = level.counter->stays = level.counter->exits = 0;
    state.counters["allocs/call"] = bench::TimedLoopAllocations(state, step);
    if (level.counter)
        state.counters["events/step"] =
            benchmark::Counter(static_cast<double>(level.counter->enters + level.counter->stays +
                                                   level.counter->exits),
                               benchmark::Counter::kAvgIterations);
}

void BM_StepWithTriggerEvents(benchmark::State& state) {
    StepCycle(state, Visit::Listened);
}
BENCHMARK(BM_StepWithTriggerEvents);

void BM_StepWithoutListeners(benchmark::State& state) {
    StepCycle(state, Visit::Unheard);
}
BENCHMARK(BM_StepWithoutListeners);

void BM_StepWithoutContact(benchmark::State& state) {
    StepCycle(state, Visit::Away);
}
BENCHMARK(BM_StepWithoutContact);

void BM_BareOverlap(benchmark::State& state) {
    Level level(false);
    btCollisionWorld& world = level.World().BulletWorld();
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(70, 1, 0)));
    level.visitor->GetTransform().SetPosition(Vec3(70, 1, 0));
    level.World().FixedStep(engine::Time::kFixedDeltaTime);
    struct Hits : btCollisionWorld::ContactResultCallback {
        int count = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++count;
            return 0;
        }
    };
    for (auto _ : state) {
        Hits hits;
        world.contactTest(&probe, hits);
        benchmark::DoNotOptimize(hits.count);
    }
}
BENCHMARK(BM_BareOverlap);

void BM_OverlapSphere(benchmark::State& state) {
    Level level(false);
    std::vector<engine::Collider*> out;
    out.reserve(16);
    Run(state, [&] {
        engine::Physics::OverlapSphere(*level.scene, Vec3(-47.5f, 0.5f, -47.5f), 1.0f, out);
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(BM_OverlapSphere);

void BM_BareOverlapSphere(benchmark::State& state) {
    Level level(false);
    btCollisionWorld& world = level.World().BulletWorld();
    btSphereShape sphere(1.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(-47.5f, 0.5f, -47.5f)));
    struct Hits : btCollisionWorld::ContactResultCallback {
        int count = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++count;
            return 0;
        }
    };
    for (auto _ : state) {
        Hits hits;
        world.contactTest(&probe, hits);
        benchmark::DoNotOptimize(hits.count);
    }
}
BENCHMARK(BM_BareOverlapSphere);

}  // namespace

FM_BENCH_GOALS {
    // Our layer over Bullet: a controller's move within 2x of its three bare sweeps, a trigger
    // contact's own cost (what a step with it costs more than a step without, per event:
    // detection, tracking and delivery) within 2x of one bare contact test of the trigger's box
    // (a hand-made check), an overlap query within 2x of the bare contact test it wraps; none
    // of them allocates.
    bench::RatioAtMost("BM_ControllerMove", "BM_BareThreePasses", 2, bench::Per::Iteration);
    const char* with = "BM_StepWithTriggerEvents";
    const char* without = "BM_StepWithoutContact";
    const char* bare = "BM_BareOverlap";
    bench::CounterAtLeast(with, "events/step", 0.9);
    bench::Goal(std::string("(") + with + " - " + without + ") per event <= 2 x " + bare,
                {with, without, bare}, [=](const bench::Results& r) -> bench::Verdict {
                    const auto events = r.at(with).counters.find("events/step");
                    if (events == r.at(with).counters.end() || events->second <= 0)
                        return {false, "no trigger events"};
                    const double own =
                        (r.at(with).nsPerIteration - r.at(without).nsPerIteration) / events->second;
                    const double b = r.at(bare).nsPerIteration;
                    // A difference below the steps' noise is a cost too small to see: met.
                    return {own <= 2 * b, "ratio " + bench::Number(own / b) + " (" +
                                              bench::Duration(own) + " per event / " +
                                              bench::Duration(b) + ")"};
                });
    bench::RatioAtMost("BM_OverlapSphere", "BM_BareOverlapSphere", 2, bench::Per::Iteration);
    for (const char* b : {"BM_ControllerMove", "BM_StepWithTriggerEvents",
                          "BM_StepWithoutListeners", "BM_StepWithoutContact", "BM_OverlapSphere"})
        bench::CounterAtMost(b, "allocs/call", 0);
}

FM_BENCH_MAIN();
