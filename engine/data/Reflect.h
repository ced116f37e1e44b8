// Reflect: how components, records and enums declare their editor fields once. This is the
// light half, all a component's header needs: a component lists its fields in a static template
// `Reflect`, which is compiled only where the component registers itself:
//
//   class Wind : public engine::Component {          // Wind.h: includes only this header
//   public:
//       float tInterval = 1;
//       template <class B> static void Reflect(B& b) {
//           b.Field("tInterval", &Wind::tInterval);
//           engine::FieldAbove(b, &Wind::tInterval, 0.0f);
//       }
//   };
//   FM_REGISTER_COMPONENT(Wind);  // Wind.cpp, with engine/data/RegisterComponent.h
//
// Records (plain structs in editor lists) specialise RecordTraits with a template Describe,
// enums EnumTraits (FM_ENUM). What reads and writes the data (the JSON library, the field
// codecs, the loader's context: engine/data/FieldCodec.h) and what registers a type
// (engine/data/RegisterComponent.h, with the field rules of engine/data/FieldRules.h) stay out
// of component headers.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;
class Template;
class LoadContext;  // engine/data/FieldCodec.h

/// Base of every named asset (sprites, sound clips, fonts, materials, render targets).
class Asset {
  public:
    virtual ~Asset() = default;
    std::string name;
};

/// A reference to a template by name (instantiate it with engine::Instantiate).
struct TemplateRef {
    std::string name;
    std::shared_ptr<const Template> data;
    explicit operator bool() const { return data != nullptr; }
};

/// A reference to an asset of type T by name. T declares `static constexpr const char* kKind`.
template <class T>
struct AssetRef {
    std::string name;
    std::shared_ptr<const T> data;
    explicit operator bool() const { return data != nullptr; }
    const T* operator->() const { return data.get(); }
};

// ---------------------------------------------------------------------------------------------
// Enums: FM_ENUM(game::Resource::Type, {"Coin", 1}, {"Gem", 2}) at global scope.

template <class E>
struct EnumTraits;  // static const std::vector<std::pair<std::string, int>>& Values();

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::Values();
};

/// Name of an enum value, or its number as text when it has no name.
template <ReflectedEnum E>
std::string EnumName(E value) {
    for (auto& [n, v] : EnumTraits<E>::Values())
        if (v == static_cast<int>(value)) return n;
    return std::to_string(static_cast<int>(value));
}

#define FM_ENUM(Type, ...)                                                        \
    template <>                                                                   \
    struct engine::EnumTraits<Type> {                                             \
        static const std::vector<std::pair<std::string, int>>& Values() {         \
            static const std::vector<std::pair<std::string, int>> v{__VA_ARGS__}; \
            return v;                                                             \
        }                                                                         \
    }

// ---------------------------------------------------------------------------------------------
// Declared here, defined where types register (engine/data/FieldCodec.h, TypeBuilder.h,
// FieldRules.h).

/// How a field type is read and written: static void Read(T&, const Json&, LoadContext&);
/// static Json Write(const T&); static const char* Name(). A type with its own form declares
/// its specialisation beside it and defines it in its .cpp.
template <class T, class = void>
struct FieldCodec;

/// A record's fields: `template <class B> static void Describe(B& b) { b.Field(...); }`.
template <class R>
struct RecordTraits;
template <class R>
class RecordBuilder;
/// What a component's Reflect receives when the type registers.
template <class T>
class TypeBuilder;

template <class T>
class Watched;  // engine/core/Watched.h
/// The value a field holds: a Watched field's value type, else the field's own type.
template <class F>
struct FieldValueOf {
    using type = F;
};
template <class T>
struct FieldValueOf<Watched<T>> {
    using type = T;
};
template <class F>
using FieldValue = typename FieldValueOf<F>::type;

/// Field rules (engine/data/FieldRules.h): checks on the field declared last with `member`.
template <class T, class F, class C, class Ok>
void FieldRule(TypeBuilder<T>& b, F C::*member, Ok ok, std::string what);
template <class T, class F, class C>
void FieldAtLeast(TypeBuilder<T>& b, F C::*member, FieldValue<F> min);
template <class T, class F, class C>
void FieldAbove(TypeBuilder<T>& b, F C::*member, FieldValue<F> lo);
template <class T, class F, class C>
void FieldInRange(TypeBuilder<T>& b, F C::*member, FieldValue<F> lo, FieldValue<F> hi);

}  // namespace engine
