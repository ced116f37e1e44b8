// TypeRegistry: what the engine knows of each component type by name: a factory, the
// execution order, the editor fields the scene loader fills and the methods event hooks may
// call. Types register themselves once (see engine/data/RegisterComponent.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class ComponentClass;
class LoadContext;

/// Argument of an event hook call: none, bool, int, float or string.
using HookArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
    std::string name;
    std::string typeName;  // for error messages and `validate`
    /// Fills the field from scene data; reports bad data through the context.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    /// The field's current value as scene data (for dumps and cloning).
    std::function<nlohmann::json(const Component&)> write;
};

struct MethodInfo {
    std::string name;
    size_t argIndex = 0;  // HookArg alternative the method takes (0 = none)
    std::function<void(Component&, const HookArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    /// The lookup record of the class (its dense index); set when the type is added.
    const ComponentClass* cls = nullptr;
    int executionOrder = 0;
    bool onePerScene = false;  // the scene loader refuses a scene with two
    /// The class (or a base below Component) has its own Update or LateUpdate: its components
    /// go on the scene's update list. Unregistered classes are always listed.
    bool frameSteps = true;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class TypeRegistry {
  public:
    /// Registers (or replaces) a type; returns the stored record.
    static TypeInfo& Add(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const std::map<std::string, TypeInfo, std::less<>>& All();

  private:
    static std::map<std::string, TypeInfo, std::less<>>& ByName();
    static std::map<std::type_index, std::string>& ByType();
};

}  // namespace engine
