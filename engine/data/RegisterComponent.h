// RegisterComponent: makes a component type known by name to the scene loader, with its
// execution order, its editor fields and hook methods (its static Reflect, run with a
// TypeBuilder) and a factory. In the type's .cpp:
//
//   FM_REGISTER_COMPONENT(Wind);                // or FM_REGISTER_COMPONENT_ORDER(Wind, -100)
//
// The engine and game libraries are linked whole, so a registration is never dropped.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/data/FieldRules.h"
#include "engine/data/TypeBuilder.h"

namespace engine {

/// Registers component type T under `name` with its execution order.
template <class T>
bool RegisterComponent(const char* name, int executionOrder = 0) {
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    info.executionOrder = executionOrder;
    // A member function inherited from Component keeps Component as its class.
    using Step = void (Component::*)();
    info.frameSteps = !std::is_same_v<decltype(&T::Update), Step> ||
                      !std::is_same_v<decltype(&T::LateUpdate), Step>;
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    if constexpr (requires(TypeBuilder<T> & x) { T::Reflect(x); }) T::Reflect(b);
    TypeRegistry::Add(std::move(info));
    return true;
}

#define FM_CONCAT_INNER(a, b) a##b
#define FM_CONCAT(a, b) FM_CONCAT_INNER(a, b)
#define FM_REGISTER_COMPONENT(Type) \
    static const bool FM_CONCAT(fmRegistered_, __LINE__) = ::engine::RegisterComponent<Type>(#Type)
#define FM_REGISTER_COMPONENT_ORDER(Type, order)           \
    static const bool FM_CONCAT(fmRegistered_, __LINE__) = \
        ::engine::RegisterComponent<Type>(#Type, order)

}  // namespace engine
