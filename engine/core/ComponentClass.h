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
//   - ComponentCast<T>(c): the lookups' test, a T* or nullptr. For an interface beside
//     Component (ContactListener) the table also keeps where the interface sits in the class,
//     so a hit costs no cast either (the engine has no virtual inheritance, which would move it).
// Everything here runs on the main thread, like the rest of the scene graph.
#pragma once

#include <climits>
#include <cstdint>
#include <type_traits>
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
        if (id >= isA_.size() || isA_[id] == kUnknown) return -1;
        return isA_[id] == kNot ? 0 : 1;
    }
    /// Whether `c` (a component of this class) is a T.
    template <class T>
    bool Is(const Component& c) const {
        return Offset<T>(c) != kNot;
    }
    /// Byte offset of the T inside a component of this class, or kNot.
    template <class T>
    int32_t Offset(const Component& c) const {
        const TypeId id = TypeIdOf<std::remove_cv_t<T>>();
        if (id < isA_.size() && isA_[id] != kUnknown) return isA_[id];
        const T* t = dynamic_cast<const T*>(&c);
        return Learn(id, t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) -
                                                  reinterpret_cast<const char*>(&c))
                           : kNot);
    }

    static constexpr int32_t kNot = INT32_MIN;

  private:
    friend class TypeRegistry;
    static constexpr int32_t kUnknown = INT32_MIN + 1;
    ComponentClass(std::type_index type, uint32_t index) : type_(type), index_(index) {}
    int32_t Learn(TypeId id, int32_t offset) const;

    std::type_index type_;
    uint32_t index_;
    const TypeInfo* info_ = nullptr;
    mutable std::vector<int32_t> isA_;  // by TypeId: offset of the T, kNot, or kUnknown
};

}  // namespace engine
