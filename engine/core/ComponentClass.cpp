#include "engine/core/ComponentClass.h"

#include <memory>
#include <unordered_map>

#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

struct Classes {
    std::vector<std::unique_ptr<ComponentClass>> byIndex;
    std::unordered_map<std::type_index, ComponentClass*> byType;
    // type_info objects are unique per class within one program, so their address finds a
    // record without hashing the type's name; byType catches the rare second copy.
    std::unordered_map<const std::type_info*, ComponentClass*> byAddress;
};

Classes& All() {
    static Classes* all = new Classes();  // never freed: components may outlive static teardown
    return *all;
}

}  // namespace

TypeId detail::NewTypeId() {
    static TypeId next = 0;
    return next++;
}

ComponentClass& ComponentClass::Of(const std::type_info& type) {
    Classes& all = All();
    if (auto it = all.byAddress.find(&type); it != all.byAddress.end()) return *it->second;
    ComponentClass& c = Of(std::type_index(type));
    all.byAddress.emplace(&type, &c);
    return c;
}

ComponentClass& ComponentClass::Of(std::type_index type) {
    Classes& all = All();
    if (auto it = all.byType.find(type); it != all.byType.end()) return *it->second;
    const auto index = static_cast<uint32_t>(all.byIndex.size());
    all.byIndex.push_back(std::unique_ptr<ComponentClass>(new ComponentClass(type, index)));
    ComponentClass& c = *all.byIndex.back();
    all.byType.emplace(type, &c);
    c.info_ = TypeRegistry::Find(type);
    return c;
}

const ComponentClass* ComponentClass::ByIndex(uint32_t index) {
    const Classes& all = All();
    return index < all.byIndex.size() ? all.byIndex[index].get() : nullptr;
}

int32_t ComponentClass::Learn(TypeId id, int32_t offset) const {
    if (id >= isA_.size()) isA_.resize(id + 1, kUnknown);
    isA_[id] = offset;
    return offset;
}

}  // namespace engine
