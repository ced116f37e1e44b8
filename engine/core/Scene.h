// Scene: owns its scene objects, runs their life cycle and their deferred destruction, and
// answers scene-wide lookups. Also holds the scene's timed sequences and its scene systems
// (physics, navigation, tweens, ...), which die with it. One scene is active at a time (see
// Engine).
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// A per-scene engine service (physics world, navigation mesh, tweens, ...) that lives and dies
/// with the scene, after its objects. The frame loop calls FixedStep once per physics step, and
/// FrameStep once per frame with the frame time, after the timed sequences and before
/// LateUpdate (so what Update asked for moves in the same frame and cameras follow it in
/// LateUpdate). Systems step by their StepOrder, lower first, and in the order they were made
/// within one order.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void FrameStep(float /*dt*/) {}
    /// Read once, when the system is made.
    virtual int StepOrder() const { return 0; }
};

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }

    /// A new shown object (root when parent is null). In a running scene it is live at once:
    /// components added to it are awoken immediately. Its instance id is the next one in build
    /// order, or `instanceId` when given, which must have been reserved and not used yet.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr, int instanceId = 0);

    /// Instance ids that build order passes over: the ids a scene file gives its objects (a
    /// save keeps their progress by id) and the ids earlier builds gave them. Before any object
    /// is made.
    void ReserveInstanceIds(std::vector<int> ids);
    /// Records that an earlier build gave the object that now has id `current` the id `former`.
    void AddFormerInstanceId(int former, int current);
    /// The id an object of this scene has now for `id`: the object's own id when an earlier build
    /// gave it `id` (AddFormerInstanceId), else `id` itself. O(log of the former ids).
    int CurrentInstanceId(int id) const;

    /// While a build scope is open (scene loading, template instantiation) new objects and
    /// components stay dormant; closing the scope wakes the built tree when the scene runs.
    class BuildScope {
      public:
        explicit BuildScope(Scene& s) : scene_(s) { ++scene_.building_; }
        ~BuildScope() { --scene_.building_; }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& scene_;
    };
    /// Wakes a tree built in a build scope (Awake, OnEnable, Start queued) if the scene runs.
    void WakeTree(SceneObject& root);

    /// Starts the scene: every shown object's components get Awake then OnEnable, in execution
    /// order (stable in hierarchy order), then every Start in the same order.
    void Activate();
    bool IsRunning() const { return running_; }
    /// True from the start of the scene's destruction: services stay silent while it unloads.
    bool IsUnloading() const { return unloading_; }

    /// Asks for destruction of a scene object (with its subtree) or a component. Takes effect
    /// at the end of the frame; until then the target stays reachable.
    void Destroy(Object* target);
    /// Deletes what was asked for (OnDisable, OnDestroy, then delete). End of frame.
    void FlushDestroyed();
    /// Moves each time Destroy marks something for destruction: a service that must let go of
    /// what is on its way out looks for it only after this moved.
    uint64_t DestroyRequests() const { return destroyRequests_; }
    /// Hands over the watched transforms whose world placement went stale since the last call
    /// (Transform::Watch), each once and brought up to date, so their next move lists them
    /// again. `out` is cleared first and keeps its capacity.
    void TakeMovedTransforms(std::vector<Transform*>& out);

    const std::vector<Transform*>& Roots() const { return roots_; }
    /// Object by "Root/Child/Name" path, or nullptr.
    SceneObject* Find(std::string_view path) const;
    /// First component of the type in hierarchy order (shown objects only unless asked).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* r : roots_)
            if (T* t = r->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* r : roots_) {
            auto part = r->GetObject().GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    size_t ObjectCount() const { return objects_.size(); }

    /// Calls f(T&) for every component of the type in the scene, shown or hidden, destruction
    /// pending or not, in no particular order: the scene keeps a list per component class, so
    /// this visits T's classes, not the hierarchy.
    /// f must not add components meanwhile.
    template <class T, class F>
    void ForEachOfType(F&& f) const {
        for (uint32_t k : ClassesOf<T>()) {
            const ClassList& list = byClass_[k];
            for (size_t i = 0; i < list.items.size(); ++i) f(*ComponentCast<T>(list.items[i]));
        }
    }
    /// Changes whenever any component is added to the scene or deleted from it.
    uint64_t ComponentsVersion() const { return componentsVersion_; }
    /// Changes whenever the shown tree may look different: a component added or deleted, an
    /// object shown or hidden, re-parented or moved among its siblings. A walk over the tree can
    /// keep what it found until this moves.
    uint64_t TreeVersion() const { return treeVersion_; }
    /// Changes whenever a component of the type is added to the scene or deleted from it, so a
    /// reader can keep what it found (handles, a list in hierarchy order) until this moves.
    /// Showing, hiding and re-parenting do not count. Costs a few loads per class that is a T.
    template <class T>
    uint64_t VersionOf() const {
        uint64_t sum = 0;
        for (uint32_t k : ClassesOf<T>()) sum += byClass_[k].version;
        return sum;
    }
    /// Every component of the type in hierarchy order, hidden ones too, as FindObjectsOfType
    /// would list them when the type last gained or lost a component: kept until VersionOf<T>()
    /// moves (re-parenting since then is not reflected). Valid until the next such change.
    template <class T>
    const std::vector<T*>& AllOfType() const {
        const TypeId id = TypeIdOf<std::remove_cv_t<T>>();
        if (id >= ordered_.size()) ordered_.resize(id + 1);
        if (!ordered_[id]) ordered_[id] = std::make_unique<Ordered<T>>();
        auto& kept = static_cast<Ordered<T>&>(*ordered_[id]);
        const uint64_t v = VersionOf<T>();
        if (kept.version != v) {
            kept.version = v;
            kept.items = FindObjectsOfType<T>(true);
        }
        return kept.items;
    }

    // Frame phases, called by the Engine in this order.
    void RunPendingStarts();
    void UpdatePhase();
    void LateUpdatePhase();
    void BroadcastFocus(bool focus);
    void BroadcastPause(bool pause);
    void BroadcastQuit();

    /// The scene's system of type T (looked up by its exact type), made on first use.
    template <class T>
    T& System() {
        if (T* t = FindSystem<T>()) return *t;
        systems_.push_back(std::make_unique<T>(*this));
        systemTypes_.push_back(TypeIdOf<T>());
        systemOrders_.push_back(systems_.back()->StepOrder());
        return static_cast<T&>(*systems_.back());
    }
    /// The scene's system of type T, or nullptr when none was made.
    template <class T>
    T* FindSystem() const {
        const TypeId id = TypeIdOf<T>();
        for (size_t i = 0; i < systems_.size(); ++i)
            if (systemTypes_[i] == id) return static_cast<T*>(systems_[i].get());
        return nullptr;
    }
    /// One physics step for every system.
    void FixedStep(float dt) {
        StepSystems([dt](SceneSystem& s) { s.FixedStep(dt); });
    }
    /// The frame step of every system.
    void SystemsFrameStep(float dt) {
        StepSystems([dt](SceneSystem& s) { s.FrameStep(dt); });
    }

    RoutineScheduler& Routines() { return routines_; }

    /// Next instance id; ids follow creation order (passing over the reserved ones), so a scene
    /// file loads with the same ids.
    int NextInstanceId();

  private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct Bucket {
        int order;
        std::vector<Component*> items;
        size_t holes = 0;
    };
    /// The components of one concrete class (by ComponentClass index).
    struct ClassList {
        const ComponentClass* cls = nullptr;
        std::vector<Component*> items;
        uint64_t version = 0;  // additions and deletions so far
    };
    /// The classes of this scene that are a T (by TypeId), worked out again whenever a class's
    /// list goes from empty to not empty (a class is asked through one of its components).
    struct TypeQuery {
        uint64_t classesSeen = ~uint64_t{0};
        std::vector<uint32_t> classes;
    };
    template <class T>
    const std::vector<uint32_t>& ClassesOf() const {
        const TypeId id = TypeIdOf<std::remove_cv_t<T>>();
        if (id >= queries_.size()) queries_.resize(id + 1);
        TypeQuery& q = queries_[id];
        if (q.classesSeen != classesSeen_) {
            q.classesSeen = classesSeen_;
            q.classes.clear();
            for (uint32_t k = 0; k < byClass_.size(); ++k) {
                const ClassList& list = byClass_[k];
                if (!list.cls) continue;
                const int known = list.cls->Known(id);
                const bool is =
                    !list.items.empty() ? list.cls->template Is<T>(*list.items[0]) : known > 0;
                if (is) q.classes.push_back(k);
            }
        }
        return q.classes;
    }
    struct OrderedBase {
        virtual ~OrderedBase() = default;
        uint64_t version = ~uint64_t{0};
    };
    template <class T>
    struct Ordered : OrderedBase {
        std::vector<T*> items;
    };

    void OnComponentAttached(Component& c);
    void ListByClass(Component& c);
    void UnlistByClass(Component& c);
    void WakeComponent(Component& c);
    void QueueStart(Component& c);
    void ActivationChanged(SceneObject& root, bool nowActive);
    void ListForUpdate(Component& c);
    void UnlistForUpdate(Component& c);
    void CompactBuckets();
    void TeardownComponent(Component& c);
    /// At its deletion: hands `x` back to its keeper, reborn (engine/core/ObjectKeeper.h);
    /// false when it has none that takes it.
    bool HandBack(SceneObject& x);
    template <class F>
    void ForEachUpdatable(F&& f);
    /// Calls step(system) by step order. A pass per order, each reading the list afresh: a
    /// system made during a step joins when its order's pass is still to come.
    template <class F>
    void StepSystems(F&& step) {
        long long done = LLONG_MIN;
        for (;;) {
            long long next = LLONG_MAX;
            for (int order : systemOrders_)
                if (order > done && order < next) next = order;
            if (next == LLONG_MAX) return;
            for (size_t i = 0; i < systems_.size(); ++i)
                if (systemOrders_[i] == next) step(*systems_[i]);
            done = next;
        }
    }
    bool Live() const { return running_ && building_ == 0; }

    std::string name_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;  // declared first: outlives the objects
    std::vector<TypeId> systemTypes_;                    // exact type of each system
    std::vector<int> systemOrders_;                      // step order of each system
    std::vector<ClassList> byClass_;                     // by ComponentClass index
    uint64_t componentsVersion_ = 0;                     // additions and deletions, all classes
    uint64_t treeVersion_ = 0;                           // see TreeVersion()
    uint64_t classesSeen_ = 0;                // class lists that went from empty to not empty
    mutable std::vector<TypeQuery> queries_;  // by TypeId
    mutable std::vector<std::unique_ptr<OrderedBase>> ordered_;  // by TypeId
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Bucket> buckets_;  // update lists by execution order, ascending
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> startSpare_;  // RunPendingStarts' second buffer
    // Scratch stacks of activation changes (SceneObject::SetActive, ActivationChanged): kept
    // between calls, so showing and hiding allocate nothing once they have grown.
    std::vector<Handle<SceneObject>> activationScratch_;
    std::vector<Handle<Component>> componentScratch_;
    // FlushDestroyed's lists, kept between frames.
    std::vector<Handle<Object>> destroyBatch_;
    std::vector<SceneObject*> destroySubtree_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<Handle<Object>> pendingDestroy_;
    RoutineScheduler routines_;
    int nextInstanceId_ = 1;
    std::vector<int> reservedIds_;                // ascending
    size_t reservedPassed_ = 0;                   // reserved ids below nextInstanceId_
    std::vector<int> explicitUsed_;               // reserved ids given to an object, ascending
    std::vector<std::pair<int, int>> formerIds_;  // (former, current), ascending
    int building_ = 0;
    bool running_ = false;
    bool tearingDown_ = false;
    bool unloading_ = false;

    // TakeMovedTransforms' list (handles: a listed object may be deleted before it is taken).
    std::vector<Handle<Transform>> moved_;
    std::vector<Handle<Transform>> movedTaken_;
    uint64_t destroyRequests_ = 0;
};

}  // namespace engine
