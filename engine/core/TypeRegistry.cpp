/*
 * Keeps one TypeInfo per registered name, with a second map from C++ type to that name, so a
 * lookup by type takes two steps.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/ComponentClass.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

std::map<std::string, TypeInfo, std::less<>>& TypeRegistry::ByName() {
    static std::map<std::string, TypeInfo, std::less<>> byName;
    return byName;
}

std::map<std::type_index, std::string>& TypeRegistry::ByType() {
    static std::map<std::type_index, std::string> byType;
    return byType;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    // Both map keys are taken from info before the move below empties it.
    ByType()[info.type] = info.name;
    auto& slot = ByName()[info.name];
    slot = std::move(info);
    // Map elements keep their address as others are added, so the class can hold a pointer to the
    // slot. Adding the same name again overwrites that slot in place. A record left at the default
    // void type has no class to link.
    if (slot.type != std::type_index(typeid(void))) {
        ComponentClass& cls = ComponentClass::Of(slot.type);
        cls.info_ = &slot;
        slot.cls = &cls;
    }
    return slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& t = ByType();
    auto it = t.find(type);
    return it == t.end() ? nullptr : Find(it->second);
}

const std::map<std::string, TypeInfo, std::less<>>& TypeRegistry::All() {
    return ByName();
}

}  // namespace engine
