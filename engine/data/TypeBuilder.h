// TypeBuilder: what a component's static Reflect receives when its type registers: it records
// each editor field (with the field's codec), each method event hooks may call, and whether a
// scene holds at most one of the type, into the type's TypeRegistry record.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Declares an editor field (members of base classes too).
    template <class F, class C>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        static_assert(HasCodec<F>, "no field codec for this field type");
        info_.fields.push_back(FieldInfo{
            name, FieldCodec<F>::Name(),
            [member](Component& comp, const Json& j, LoadContext& c) {
                FieldCodec<F>::Read(static_cast<C&>(static_cast<T&>(comp)).*member, j, c);
            },
            [member](const Component& comp) {
                return FieldCodec<F>::Write(static_cast<const C&>(static_cast<const T&>(comp)).*
                                            member);
            }});
        return *this;
    }

    /// Declares a method that event hooks may call: void(), void(bool), void(int),
    /// void(float) or void(std::string).
    template <class C>
    TypeBuilder& Method(const char* name, void (C::*method)()) {
        MethodInfo m;
        m.name = name;
        m.argIndex = 0;
        m.call = [method](Component& comp, const HookArg&) {
            (static_cast<C&>(static_cast<T&>(comp)).*method)();
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Method(const char* name, void (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        MethodInfo m;
        m.name = name;
        m.argIndex = ArgIndex<Arg>();
        m.call = [method](Component& comp, const HookArg& a) {
            if (const Arg* v = std::get_if<Arg>(&a))
                (static_cast<C&>(static_cast<T&>(comp)).*method)(*v);
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    /// Declares that a scene holds at most one component of this type (the game manager, the
    /// player): the scene loader refuses a scene file with two.
    TypeBuilder& OnePerScene() {
        info_.onePerScene = true;
        return *this;
    }

    TypeInfo& Info() { return info_; }

  private:
    template <class Arg>
    static constexpr size_t ArgIndex() {
        if constexpr (std::is_same_v<Arg, bool>)
            return 1;
        else if constexpr (std::is_same_v<Arg, int>)
            return 2;
        else if constexpr (std::is_same_v<Arg, float>)
            return 3;
        else {
            static_assert(std::is_same_v<Arg, std::string>, "unsupported hook argument type");
            return 4;
        }
    }
    TypeInfo& info_;
};

}  // namespace engine
