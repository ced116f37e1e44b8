#include "engine/nav/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/platform/Log.h"

namespace engine {

void NavigationWorld::CrowdFree::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}

NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene) {}

NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::Build() {
    built_ = true;
    dirty_ = false;
    baked_ = false;
    ++builds_;
    NavMeshBuilder::Geometry geometry;
    for (NavMeshSource* source : scene_.FindObjectsOfType<NavMeshSource>()) {
        if (!source->IsEnabled()) continue;
        std::string error;
        if (!source->AppendTo(geometry, error))
            Log::Error("NavMeshSource on \"" + source->GetObject().Path() + "\": " + error);
    }
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::string error;
    const bool ok =
        NavMeshCache::Build(geometry, settings, data, error) && mesh_.Load(*data, error);
    if (!ok) {
        Log::Error("Navigation mesh of scene \"" + scene_.Name() + "\": " + error);
        mesh_.Clear();
    }
    MeshReplaced();
    return ok;
}

NavMesh& NavigationWorld::Mesh() {
    if (!built_ || (dirty_ && !baked_)) Build();
    return mesh_;
}

Files::Result NavigationWorld::Bake(const std::filesystem::path& path) {
    return Mesh().Save(path);
}

bool NavigationWorld::LoadBaked(const std::filesystem::path& path, std::string& error) {
    if (!mesh_.LoadFile(path, error)) {
        Log::Error(error);
        return false;
    }
    built_ = true;
    baked_ = true;
    dirty_ = false;
    MeshReplaced();
    return true;
}

void NavigationWorld::MeshReplaced() {
    // Agents leave the old crowd before it goes; each is placed again at its next step.
    for (auto& h : agents_)
        if (NavMeshAgent* a = h.Get()) {
            a->Detach(crowd_.get());
            a->failedAt_ = Vec3(INFINITY);  // a new mesh may have room where the old had none
        }
    crowd_.reset();
}

dtCrowd* NavigationWorld::Crowd() {
    Mesh();
    if (mesh_.IsEmpty()) return nullptr;
    if (!crowd_) {
        crowd_.reset(dtAllocCrowd());
        if (!crowd_ ||
            !crowd_->init(kMaxAgents, std::max(settings.agentRadius, 1.0f), mesh_.Detour())) {
            Log::Error("Navigation crowd of scene \"" + scene_.Name() + "\": out of memory");
            crowd_.reset();
            return nullptr;
        }
    }
    return crowd_.get();
}

void NavigationWorld::Register(NavMeshAgent& agent) {
    for (auto& h : agents_)
        if (h.Get() == &agent) return;
    agents_.emplace_back(&agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
    agent.Detach(crowd_.get());
    std::erase_if(agents_, [&](const Handle<NavMeshAgent>& h) { return !h || h.Get() == &agent; });
}

int NavigationWorld::AgentCount() const {
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](auto& h) { return bool(h); }));
}

void NavigationWorld::FrameStep(float dt) {
    Mesh();  // the level's first frame builds it; a changed source rebuilds it
    std::erase_if(agents_, [](const Handle<NavMeshAgent>& h) { return !h; });
    if (agents_.empty() || !(dt > 0)) return;
    if (!Crowd()) return;
    // Long frames (up to a third of a second) go in short steps, so that steering does not
    // cut corners or run past a stop. A scratch copy: agents may register or leave meanwhile.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep - 1e-4f)));
    for (int i = 0; i < steps; ++i) {
        stepping_.assign(agents_.begin(), agents_.end());
        for (auto& h : stepping_)
            if (NavMeshAgent* a = h.Get()) a->BeforeStep();
        dtCrowd* crowd = Crowd();
        if (!crowd) return;
        crowd->update(dt / static_cast<float>(steps), nullptr);
        for (auto& h : stepping_)
            if (NavMeshAgent* a = h.Get()) a->AfterStep(dt / static_cast<float>(steps));
    }
    stepping_.clear();
}

}  // namespace engine
