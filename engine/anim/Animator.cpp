/*
 * Reads and writes named parameters, all stored as floats in one list. The typed getters and
 * setters go through FindFor, which logs a warning and yields null for an unknown name or the
 * wrong kind; a getter then returns 0 or false and a setter changes nothing.
 */
#include "engine/anim/Animator.h"

#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT(Animator);

// Linear scan, so the first of two equal names wins. The pointer aims into `parameters` and must
// not be kept across changes to that list.
const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::Parameter* Animator::FindFor(std::string_view name, bool wantBool, const char* op) {
    auto* p = const_cast<Parameter*>(Find(name));
    if (!p) {
        Log::Warning("Animator on " + GetObject().Path() + ": " + op + " of unknown parameter \"" +
                     std::string(name) + "\"");
        return nullptr;
    }
    if (p->isBool != wantBool) {
        Log::Warning("Animator on " + GetObject().Path() + ": parameter \"" + std::string(name) +
                     "\" is not a " + (wantBool ? "bool" : "float"));
        return nullptr;
    }
    return p;
}

float Animator::GetFloat(std::string_view name) const {
    auto* p = const_cast<Animator*>(this)->FindFor(name, false, "GetFloat");
    return p ? p->value : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = FindFor(name, false, "SetFloat")) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto* p = const_cast<Animator*>(this)->FindFor(name, true, "GetBool");
    return p && p->value != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = FindFor(name, true, "SetBool")) p->value = value ? 1.0f : 0.0f;
}

}  // namespace engine
