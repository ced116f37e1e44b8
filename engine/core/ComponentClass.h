// ComponentClass: what component lookups know of each concrete component class, so that
// GetComponent<T>, the children / parent searches and the scene-wide searches cost a load and a
// compare per component visited instead of a dynamic_cast (with its type-name compares).
//
//   - TypeIdOf<T>(): a small dense number for every type a lookup asks for (a concrete class, an
//     abstract base such as Facility or Collider, an interface such as ContactListener).
//   - ComponentClass: one record per concrete class that was ever attached, with a dense index
//     (the scene's per-class lists use it) and, per TypeId, whether the class is a T. The answer
//     is worked out once by a cast on the first component of the class that meets the question,
//     then read from the table; it depends on the class alone, so it never goes stale.
//   - ComponentCast<T>(c): the lookups' test, a T* or nullptr.
// Everything here runs on the main thread, like the rest of the scene graph.
#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
struct TypeInfo;

using TypeId = uint32_t;

namespace detail {
TypeId NewTypeId();
}

/// The lookup number of type T (made on first use, never reused).
template <class T>
TypeId TypeIdOf() {
    static const TypeId id = detail::NewTypeId();
    return id;
}

class ComponentClass {
public:
    /// The record of the concrete class T (no lookup after the first call).
    template <class T>
    static ComponentClass& Of() {
        static ComponentClass& c = Of(typeid(T));
        return c;
    }
    /// The record of a concrete class by its run-time type (made on first use).
    static ComponentClass& Of(const std::type_info& type);
    static ComponentClass& Of(std::type_index type);
    /// The record with a dense index, or nullptr.
    static const ComponentClass* ByIndex(uint32_t index);

    uint32_t Index() const { return index_; }
    std::type_index Type() const { return type_; }
    /// The registered record of the class (name, fields, order), or nullptr when unregistered.
    const TypeInfo* Info() const { return info_; }

    /// 1 when the class is a T, 0 when not, -1 while nobody asked yet.
    int Known(TypeId id) const {
        return id < isA_.size() ? isA_[id] : -1;
    }
    /// Whether `c` (a component of this class) is a T.
    template <class T>
    bool Is(const Component& c) const {
        const TypeId id = TypeIdOf<T>();
        if (id < isA_.size()) {
            const int8_t known = isA_[id];
            if (known >= 0) return known != 0;
        }
        return Learn(id, dynamic_cast<const T*>(&c) != nullptr);
    }

private:
    friend class TypeRegistry;
    ComponentClass(std::type_index type, uint32_t index) : type_(type), index_(index) {}
    bool Learn(TypeId id, bool is) const;

    std::type_index type_;
    uint32_t index_;
    const TypeInfo* info_ = nullptr;
    mutable std::vector<int8_t> isA_;  // by TypeId: 1 yes, 0 no, -1 not asked yet
};

}  // namespace engine
