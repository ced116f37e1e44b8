#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

SceneObject::~SceneObject() {
    // Components go first, the transform (component 0) last, since others may ask for it.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    if (!c.class_) c.class_ = &ComponentClass::Of(typeid(c));
    if (!c.type_) c.type_ = c.class_->Info();
    if (c.type_) c.executionOrder_ = c.type_->executionOrder;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    scene_->OnComponentAttached(c);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->Parent();
    const bool now = activeSelf_ && (!parent || parent->GetObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    ++scene_->treeVersion_;
    // Flip the whole subtree first, then run the steps, so callbacks see a settled hierarchy.
    // The changed objects go on the scene's scratch stack (callbacks may show or hide more,
    // which stacks above this call's part), reached by index, by handle: no allocation once
    // the stack has grown, and an object destroyed meanwhile is skipped.
    std::vector<Handle<SceneObject>>& stack = scene_->activationScratch_;
    const size_t base = stack.size();
    auto flip = [&](auto& self, SceneObject& o) -> void {
        const Transform* p = o.transform_->Parent();
        const bool v = o.activeSelf_ && (!p || p->GetObject().activeInHierarchy_);
        if (v == o.activeInHierarchy_) return;
        o.activeInHierarchy_ = v;
        stack.emplace_back(&o);
        for (Transform* c : o.transform_->Children()) self(self, c->GetObject());
    };
    flip(flip, *this);
    const size_t end = stack.size();
    for (size_t i = base; i < end; ++i)
        if (SceneObject* o = stack[i].Get()) scene_->ActivationChanged(*o, o->activeInHierarchy_);
    stack.resize(base);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_->Parent(); t; t = t->Parent())
        path = t->GetObject().name + "/" + path;
    return path;
}

}  // namespace engine
