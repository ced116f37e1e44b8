#include "engine/core/Scene.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/core/ObjectKeeper.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Log.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {
    // Room for the starts of a frame's new objects (a crystal's pieces shown again), so a
    // running level queues them without growing the lists.
    pendingStart_.reserve(256);
    startSpare_.reserve(256);
}

Scene::~Scene() {
    unloading_ = true;
    // Unloading: every live component is disabled and destroyed, parents before children.
    std::vector<Handle<Component>> all;
    for (Transform* r : std::vector<Transform*>(roots_))
        r->GetObject().ForEachInHierarchy([&](SceneObject& o) {
            for (auto& c : o.components_) all.emplace_back(c.get());
        });
    for (auto& h : all)
        if (Component* c = h.Get()) TeardownComponent(*c);
    routines_.Clear();
    tearingDown_ = true;
    // Children before parents, so no object outlives the ones it points at.
    std::vector<SceneObject*> order;
    for (Transform* r : roots_)
        r->GetObject().ForEachInHierarchy([&](SceneObject& o) { order.push_back(&o); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        objects_[static_cast<size_t>(o->sceneIndex_)].reset();
    }
    objects_.clear();
}

int Scene::NextInstanceId() {
    while (reservedPassed_ < reservedIds_.size() &&
           reservedIds_[reservedPassed_] <= nextInstanceId_) {
        if (reservedIds_[reservedPassed_] == nextInstanceId_) ++nextInstanceId_;
        ++reservedPassed_;
    }
    return nextInstanceId_++;
}

void Scene::ReserveInstanceIds(std::vector<int> ids) {
    if (!objects_.empty())
        throw std::logic_error("Scene::ReserveInstanceIds: the scene already has objects");
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    reservedIds_ = std::move(ids);
    reservedPassed_ = 0;
}

void Scene::AddFormerInstanceId(int former, int current) {
    const auto at = std::lower_bound(formerIds_.begin(), formerIds_.end(),
                                     std::pair<int, int>{former, INT_MIN});
    if (at != formerIds_.end() && at->first == former)
        throw std::logic_error("Scene::AddFormerInstanceId: " + std::to_string(former) +
                               " is already a former id");
    formerIds_.insert(at, {former, current});
}

int Scene::CurrentInstanceId(int id) const {
    const auto at =
        std::lower_bound(formerIds_.begin(), formerIds_.end(), std::pair<int, int>{id, INT_MIN});
    return at != formerIds_.end() && at->first == id ? at->second : id;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent, int instanceId) {
    if (instanceId != 0) {
        // An explicit id is one the scene set aside, given once.
        if (!std::binary_search(reservedIds_.begin(), reservedIds_.end(), instanceId))
            throw std::logic_error("Scene::CreateObject: instance id " +
                                   std::to_string(instanceId) + " was not reserved");
        const auto used = std::lower_bound(explicitUsed_.begin(), explicitUsed_.end(), instanceId);
        if (used != explicitUsed_.end() && *used == instanceId)
            throw std::logic_error("Scene::CreateObject: instance id " +
                                   std::to_string(instanceId) + " is taken");
        explicitUsed_.insert(used, instanceId);
    }
    auto owned = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* o = owned.get();
    o->name = std::move(name);
    o->scene_ = this;
    o->instanceId_ = instanceId != 0 ? instanceId : NextInstanceId();
    o->sceneIndex_ = static_cast<int>(objects_.size());
    auto t = std::make_unique<Transform>();
    t->object_ = o;
    t->class_ = &ComponentClass::Of<Transform>();
    t->type_ = t->class_->Info();
    t->parent_ = parent;
    o->transform_ = t.get();
    o->components_.push_back(std::move(t));
    (parent ? parent->children_ : roots_).push_back(o->transform_);
    o->activeInHierarchy_ = !parent || parent->GetObject().activeInHierarchy_;
    ListByClass(*o->transform_);
    objects_.push_back(std::move(owned));
    return o;
}

void Scene::OnComponentAttached(Component& c) {
    // Listed before it is woken, so the component is already in its class list when its own Awake
    // runs.
    ListByClass(c);
    if (Live() && c.object_->activeInHierarchy_) WakeComponent(c);
}

void Scene::ListByClass(Component& c) {
    const uint32_t k = c.class_->Index();
    if (k >= byClass_.size()) byClass_.resize(k + 1);
    ClassList& list = byClass_[k];
    list.cls = c.class_;
    if (list.items.empty()) ++classesSeen_;
    // The component remembers its position, which lets UnlistByClass remove it without a search.
    c.classSlot_ = static_cast<int>(list.items.size());
    list.items.push_back(&c);
    ++list.version;
    ++componentsVersion_;
    ++treeVersion_;
}

// Fills the gap with the last entry, so removal takes constant time but does not keep the order.
// Removing A from A, B, C leaves C, B, and C's classSlot_ becomes 0.
void Scene::UnlistByClass(Component& c) {
    ClassList& list = byClass_[c.class_->Index()];
    const auto slot = static_cast<size_t>(c.classSlot_);
    Component* last = list.items.back();
    list.items[slot] = last;
    last->classSlot_ = c.classSlot_;
    list.items.pop_back();
    // Has to follow the move above: when c is itself the last entry, that move writes c's old slot
    // back into it.
    c.classSlot_ = -1;
    ++list.version;
    ++componentsVersion_;
    ++treeVersion_;
}

// Can be called repeatedly, as each step has its own flag, set before the callback so that a
// nested call does not repeat it. A disabled component still gets Awake and a place in the start
// queue, but no OnEnable. Awake may deactivate the object, which is why the active state is read
// after it.
void Scene::WakeComponent(Component& c) {
    if (c.destroyPending_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
    if (!c.started_) QueueStart(c);
}

void Scene::QueueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
}

void Scene::WakeTree(SceneObject& root) {
    if (!Live()) return;
    // On the scratch stack (an Awake that instantiates wakes its tree above this one's part).
    const size_t base = componentScratch_.size();
    root.ForEachInHierarchy([&](SceneObject& o) {
        if (!o.activeInHierarchy_) return;
        for (auto& c : o.components_) componentScratch_.emplace_back(c.get());
    });
    const size_t end = componentScratch_.size();
    // Goes by index because a nested wake can grow the scratch list and move its storage. With
    // three components here, a nested call works from index 3 upwards and shrinks the list back to
    // 3 before returning.
    for (size_t i = base; i < end; ++i)
        if (Component* c = componentScratch_[i].Get(); c && c->object_->activeInHierarchy_)
            WakeComponent(*c);
    componentScratch_.resize(base);
}

// Wakes the whole scene in one order, then runs the Starts, so each component woken here has had
// its Awake before the first of those Starts. A second call does nothing.
void Scene::Activate() {
    if (running_) return;
    running_ = true;
    std::vector<Component*> list;
    for (Transform* r : roots_)
        r->GetObject().ForEachInHierarchy([&](SceneObject& o) {
            if (!o.activeInHierarchy_) return;
            for (auto& c : o.components_) list.push_back(c.get());
        });
    // Execution order counts across the whole tree: a deep child at -10 wakes before a root at 0.
    // Equal orders keep their hierarchy order because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) {
        return a->executionOrder_ < b->executionOrder_;
    });
    std::vector<Handle<Component>> handles(list.begin(), list.end());
    for (auto& h : handles)
        if (Component* c = h.Get(); c && c->object_->activeInHierarchy_) WakeComponent(*c);
    RunPendingStarts();
}

// Visits o's own components, not those of its children. On the way down, sequences stop even for
// disabled components, while OnDisable goes only to those whose OnEnable has run.
void Scene::ActivationChanged(SceneObject& o, bool nowActive) {
    if (!Live()) return;
    // The components as they are now, on a scratch stack (callbacks may add components or
    // change activation again, which stacks above), by handle: one destroyed meanwhile is
    // skipped.
    const size_t base = componentScratch_.size();
    for (auto& c : o.components_) componentScratch_.emplace_back(c.get());
    const size_t end = componentScratch_.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = componentScratch_[i].Get();
        if (!c) continue;
        if (nowActive) {
            // An earlier callback may have switched the object off again; the remaining components
            // then stay asleep.
            if (o.activeInHierarchy_) WakeComponent(*c);
        } else {
            routines_.StopAll(*c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    componentScratch_.resize(base);
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        // The batch takes the queue; the queue takes the kept spare, so a Start that queues
        // more (an instance made in Start) finds room without allocating.
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStart_);
        pendingStart_.swap(startSpare_);
        auto before = [](const auto& a, const auto& b) {
            const Component* ca = a.Get();
            const Component* cb = b.Get();
            return (ca ? ca->executionOrder_ : 0) < (cb ? cb->executionOrder_ : 0);
        };
        // A frame's few new components are put in order in place (stable_sort takes a
        // buffer); a scene's start is sorted the usual way.
        if (batch.size() <= 256) {
            for (size_t i = 1; i < batch.size(); ++i)
                for (size_t j = i; j > 0 && before(batch[j], batch[j - 1]); --j)
                    std::swap(batch[j], batch[j - 1]);
        } else {
            std::stable_sort(batch.begin(), batch.end(), before);
        }
        for (auto& h : batch) {
            Component* c = h.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || c->destroyPending_ || !c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            if (c->ReceivesFrameSteps()) ListForUpdate(*c);
            c->Start();
        }
        batch.clear();
        if (startSpare_.capacity() < batch.capacity()) startSpare_.swap(batch);
    }
}

// Buckets stay sorted by order, and a missing one is inserted in place: with buckets -5, 0 and 10,
// order 3 goes in before 10. Inserting moves whole buckets, but updateIndex_ counts within a
// bucket and stays right.
void Scene::ListForUpdate(Component& c) {
    auto it = std::lower_bound(buckets_.begin(), buckets_.end(), c.executionOrder_,
                               [](const Bucket& b, int order) { return b.order < order; });
    if (it == buckets_.end() || it->order != c.executionOrder_)
        it = buckets_.insert(it, Bucket{c.executionOrder_, {}, 0});
    c.updateIndex_ = static_cast<int>(it->items.size());
    it->items.push_back(&c);
}

void Scene::UnlistForUpdate(Component& c) {
    if (tearingDown_ || c.updateIndex_ < 0) return;
    for (auto& b : buckets_) {
        if (b.order != c.executionOrder_) continue;
        // A hole instead of an erase keeps the updateIndex_ of the entries behind it valid until
        // CompactBuckets runs.
        b.items[static_cast<size_t>(c.updateIndex_)] = nullptr;
        ++b.holes;
    }
    c.updateIndex_ = -1;
}

void Scene::CompactBuckets() {
    for (auto& b : buckets_) {
        if (b.holes == 0) continue;
        std::erase(b.items, nullptr);
        // Closing gaps shifts later entries down: A, hole, C becomes A, C, and C's updateIndex_
        // goes from 2 to 1.
        for (size_t i = 0; i < b.items.size(); ++i) b.items[i]->updateIndex_ = static_cast<int>(i);
        b.holes = 0;
    }
}

// Visits lower orders first, and within one order those that started earlier. The flag is read
// just before each call, so a component disabled by an earlier one in the same walk is skipped.
template <class F>
void Scene::ForEachUpdatable(F&& f) {
    // Components are listed only when their Start runs (before this phase), and unlisted only
    // at the end of the frame, so the lists do not change while we walk them. `enableCalled_`
    // is true exactly while a component is enabled and shown (OnEnable ran, OnDisable did not
    // yet), and it lives in the component itself, so the walk touches no object.
    for (auto& b : buckets_) {
        Component** items = b.items.data();
        const size_t n = b.items.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = items[i];
            if (c && c->enableCalled_) f(*c);
        }
    }
}

void Scene::UpdatePhase() {
    ForEachUpdatable([](Component& c) { c.Update(); });
}

void Scene::LateUpdatePhase() {
    ForEachUpdatable([](Component& c) { c.LateUpdate(); });
}

namespace {
// Gathers the receivers first and checks each again before its call: one that an earlier receiver
// deleted or disabled is passed over, and one created meanwhile is not told.
template <class F>
void Broadcast(const std::vector<Transform*>& roots, F&& f) {
    std::vector<Handle<Component>> list;
    for (Transform* r : roots)
        r->GetObject().ForEachInHierarchy([&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            for (auto& c : o.Components()) list.emplace_back(c.get());
        });
    for (auto& h : list)
        if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) f(*c);
}
}  // namespace

void Scene::BroadcastFocus(bool focus) {
    Broadcast(roots_, [focus](Component& c) { c.OnApplicationFocus(focus); });
}

void Scene::BroadcastPause(bool pause) {
    Broadcast(roots_, [pause](Component& c) { c.OnApplicationPause(pause); });
}

void Scene::BroadcastQuit() {
    Broadcast(roots_, [](Component& c) { c.OnApplicationQuit(); });
}

void Scene::Destroy(Object* target) {
    if (!target || target->destroyPending_) return;
    ++destroyRequests_;
    // What is to be destroyed runs no further timed sequence, from now on.
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        o->ForEachInHierarchy([this](SceneObject& x) {
            x.destroyPending_ = true;
            for (auto& c : x.components_) {
                c->destroyPending_ = true;
                routines_.StopAll(*c);
            }
        });
    } else {
        if (dynamic_cast<Transform*>(target)) {
            Log::Error("Cannot destroy a transform on its own; destroy its scene object instead");
            return;
        }
        target->destroyPending_ = true;
        routines_.StopAll(*static_cast<Component*>(target));
    }
    pendingDestroy_.emplace_back(target);
}

void Scene::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    movedTaken_.clear();
    movedTaken_.swap(moved_);  // reading a placement below lists nothing, but keep them apart
    for (const Handle<Transform>& h : movedTaken_)
        if (Transform* t = h.Get()) {
            t->listedMoved_ = false;
            t->World();  // clean again, so the next move marks it (and lists it) anew
            out.push_back(t);
        }
    movedTaken_.clear();
}

// Clears each flag before its callback, so a second teardown does nothing. A component that never
// woke gets neither callback.
void Scene::TeardownComponent(Component& c) {
    routines_.StopAll(c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
}

void Scene::FlushDestroyed() {
    // The lists below are members kept between frames (callbacks may only ask for more
    // destruction, which waits for the next pass), so a frame that destroys allocates nothing.
    std::vector<Handle<Object>>& batch = destroyBatch_;
    std::vector<SceneObject*>& subtree = destroySubtree_;
    std::vector<Handle<Component>>& comps = destroyComponents_;
    while (!pendingDestroy_.empty()) {
        batch.swap(pendingDestroy_);
        for (auto& h : batch) {
            Object* target = h.Get();
            if (!target) continue;
            if (auto* so = dynamic_cast<SceneObject*>(target)) {
                subtree.clear();
                so->ForEachInHierarchy([&](SceneObject& x) { subtree.push_back(&x); });
                comps.clear();
                for (SceneObject* x : subtree)
                    for (auto& c : x->components_) comps.emplace_back(c.get());
                for (auto& ch : comps)
                    if (Component* c = ch.Get()) TeardownComponent(*c);
                // Callbacks may have re-parented things; detach the root where it is now.
                Handle<SceneObject> rootHandle(so);
                if (!rootHandle) continue;
                auto& siblings = so->transform_->SiblingList();
                std::erase(siblings, so->transform_);
                ++treeVersion_;
                subtree.clear();
                so->ForEachInHierarchy([&](SceneObject& x) { subtree.push_back(&x); });
                for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                    if (HandBack(**it)) continue;  // its keeper has it again
                    const size_t idx = static_cast<size_t>((*it)->sceneIndex_);
                    std::unique_ptr<SceneObject> dead = std::move(objects_[idx]);
                    if (idx + 1 != objects_.size()) {
                        objects_[idx] = std::move(objects_.back());
                        objects_[idx]->sceneIndex_ = static_cast<int>(idx);
                    }
                    objects_.pop_back();
                    dead.reset();
                }
            } else {
                auto* c = static_cast<Component*>(target);
                TeardownComponent(*c);
                if (!Handle<Component>(c)) continue;
                SceneObject& owner = *c->object_;
                auto& list = owner.components_;
                auto it = std::find_if(list.begin(), list.end(),
                                       [c](const auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    list.erase(it);
                    ++owner.componentsVersion_;
                    ++treeVersion_;
                }
            }
        }
        batch.clear();
    }
    CompactBuckets();
}

bool Scene::HandBack(SceneObject& x) {
    Component* k = x.keeper_.Get();
    if (!k || k->destroyPending_ || k->object_->destroyPending_) return false;
    auto* keeper = ComponentCast<ObjectKeeper>(k);
    if (!keeper) return false;
    // It dies as a deletion would have it (its components were torn down with the rest of the
    // subtree, its children are gone or handed back already), then starts again hidden at the
    // root: new handles, components that wake again when it is next shown.
    Transform& t = *x.transform_;
    if (t.parent_) std::erase(t.parent_->children_, &t);
    std::erase(roots_, &t);
    t.parent_ = nullptr;
    t.children_.clear();
    roots_.push_back(&t);
    ++treeVersion_;
    x.destroyPending_ = false;
    x.activeSelf_ = false;
    x.activeInHierarchy_ = false;
    x.Reissue();
    ++x.componentsVersion_;
    for (auto& owned : x.components_) {
        Component& c = *owned;
        if (c.updateIndex_ >= 0) UnlistForUpdate(c);
        c.destroyPending_ = false;
        c.awoken_ = c.started_ = c.startQueued_ = c.enableCalled_ = false;
        c.Reissue();
        ++byClass_[c.class_->Index()].version;  // as if deleted and added: kept lists look again
        ++componentsVersion_;
    }
    t.listedMoved_ = false;
    if (!t.stale_) t.MarkStale();
    if (keeper->TakeBack(x)) return true;
    // Declined: deleted after all, from wherever the keeper left it.
    if (Transform* p = t.parent_)
        std::erase(p->children_, &t);
    else
        std::erase(roots_, &t);
    t.parent_ = nullptr;
    return false;
}

// Matches the first part of the path against root names and hands the rest to Transform::Find:
// "UI/Panel/Button" looks for "Panel/Button" under "UI". If that fails, other roots of the same
// name are tried. Inactive objects are not filtered out at the root.
SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Transform* r : roots_) {
        if (r->GetObject().name != first) continue;
        if (slash == std::string_view::npos) return &r->GetObject();
        if (Transform* t = r->Find(path.substr(slash + 1))) return &t->GetObject();
    }
    return nullptr;
}

}  // namespace engine
