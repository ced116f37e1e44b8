// FieldCodec: how editor fields are read from scene data and written back: the field codecs of
// the engine's types (numbers, strings, vectors, enums, lists, references to objects,
// components, templates and assets, records), and the LoadContext through which a codec reports
// bad data (the context names file, object and field) and resolves references. Included by
// what reads or writes scene data and by the codecs of types with their own form; component
// headers need only engine/data/Reflect.h.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Watched.h"
#include "engine/data/Reflect.h"

namespace engine {

/// What a field codec may ask of the loader.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    /// Reports bad data in the field being read (the context adds file, object and field).
    virtual void Error(const std::string& message) = 0;
    /// Runs `fn` once every object of the scene or template being loaded exists. Errors
    /// reported from inside keep the location that was current when Defer was called.
    virtual void Defer(std::function<void()> fn) = 0;
    /// Object by path within the scene or template being loaded ("" = none).
    virtual SceneObject* ResolveObject(std::string_view path) = 0;
    /// A template by name, loaded on first use; nullptr (and an error) when missing.
    virtual std::shared_ptr<const Template> FindTemplate(std::string_view name) = 0;
    /// An asset of a kind ("sprite", "sound", "font", "material", "renderTarget") by name.
    virtual std::shared_ptr<const Asset> FindAsset(std::string_view kind,
                                                   std::string_view name) = 0;
};

template <class T>
concept HasCodec = requires(T& v, const Json& j, LoadContext& c) {
    FieldCodec<T>::Read(v, j, c);
};

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Read(bool& v, const Json& j, LoadContext& c) {
        if (!j.is_boolean()) return c.Error("expected true or false, got " + j.dump());
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
    static const char* Name() { return "int"; }
    static void Read(int& v, const Json& j, LoadContext& c) {
        // Unsigned first: a huge unsigned value read as int64 wraps into range.
        if (j.is_number_unsigned() &&
            j.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
            return c.Error("integer out of 32-bit range: " + j.dump());
        if (j.is_number_integer()) {
            const auto x = j.get<int64_t>();
            if (x >= std::numeric_limits<int32_t>::min() &&
                x <= std::numeric_limits<int32_t>::max()) {
                v = static_cast<int>(x);
                return;
            }
            return c.Error("integer out of 32-bit range: " + j.dump());
        }
        c.Error("expected an integer, got " + j.dump());
    }
    static Json Write(const int& v) { return v; }
};

/// True when `j` is a number a float holds as a finite value (1e308 is not).
inline bool IsFloatNumber(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max();
}

template <>
struct FieldCodec<float> {
    static const char* Name() { return "float"; }
    static void Read(float& v, const Json& j, LoadContext& c) {
        if (!j.is_number()) return c.Error("expected a number, got " + j.dump());
        if (!IsFloatNumber(j)) return c.Error("number out of range for a float: " + j.dump());
        v = j.get<float>();
    }
    static Json Write(const float& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Read(std::string& v, const Json& j, LoadContext& c) {
        if (!j.is_string()) return c.Error("expected a string, got " + j.dump());
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <int N, class V>
struct VecCodec {
    static void Read(V& v, const Json& j, LoadContext& c) {
        if (!j.is_array() || j.size() != N)
            return c.Error("expected an array of " + std::to_string(N) + " numbers, got " +
                           j.dump());
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<size_t>(i)].is_number())
                return c.Error("expected an array of numbers, got " + j.dump());
            if (!IsFloatNumber(j[static_cast<size_t>(i)]))
                return c.Error("number out of range for a float: " + j.dump());
        }
        for (int i = 0; i < N; ++i) v[i] = j[static_cast<size_t>(i)].get<float>();
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2, Vec2> {
    static const char* Name() { return "vector2"; }
};
template <>
struct FieldCodec<Vec3> : VecCodec<3, Vec3> {
    static const char* Name() { return "vector3"; }
};
template <>
struct FieldCodec<Vec4> : VecCodec<4, Vec4> {
    static const char* Name() { return "vector4"; }
};

/// A Watched field is read and written as its value; reading it tells the owner.
template <class T>
struct FieldCodec<Watched<T>> {
    static const char* Name() { return FieldCodec<T>::Name(); }
    static void Read(Watched<T>& v, const Json& j, LoadContext& c) {
        T value = v;
        FieldCodec<T>::Read(value, j, c);
        v = value;
    }
    static Json Write(const Watched<T>& v) { return FieldCodec<T>::Write(v.Get()); }
};

template <ReflectedEnum E>
struct FieldCodec<E> {
    static const char* Name() { return "enum"; }
    static void Read(E& v, const Json& j, LoadContext& c) {
        if (j.is_string()) {
            for (auto& [n, x] : EnumTraits<E>::Values())
                if (n == j.get<std::string>()) {
                    v = static_cast<E>(x);
                    return;
                }
        } else if (j.is_number_integer()) {
            for (auto& [n, x] : EnumTraits<E>::Values())
                if (x == j.get<int64_t>()) {
                    v = static_cast<E>(x);
                    return;
                }
        }
        std::string names;
        for (auto& [n, x] : EnumTraits<E>::Values()) names += (names.empty() ? "" : ", ") + n;
        c.Error("expected one of " + names + ", got " + j.dump());
    }
    static Json Write(const E& v) { return EnumName(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* Name() { return "list"; }
    static void Read(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!j.is_array()) return c.Error("expected a list, got " + j.dump());
        v.clear();
        v.reserve(j.size());
        for (auto& e : j) {
            v.emplace_back();
            FieldCodec<T>::Read(v.back(), e, c);
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

/// Object or component reference by path; resolved once the whole scene exists.
template <class T>
struct FieldCodec<Handle<T>> {
    static const char* Name() { return "reference"; }
    static void Read(Handle<T>& v, const Json& j, LoadContext& c) {
        v = nullptr;
        if (j.is_null()) return;
        if (!j.is_string()) return c.Error("expected an object path or null, got " + j.dump());
        std::string path = j.get<std::string>();
        if (path.empty()) return;
        Handle<T>* target = &v;  // the component outlives the deferred step
        c.Defer([target, path, &c] {
            SceneObject* o = c.ResolveObject(path);
            if (!o) return c.Error("no object at path \"" + path + "\"");
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = o;
            } else {
                T* comp = o->GetComponent<T>();
                if (!comp)
                    return c.Error("object \"" + path + "\" has no component of the expected type");
                *target = comp;
            }
        });
    }
    static Json Write(const Handle<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return t->Path();
        else
            return t->GetObject().Path();
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static const char* Name() { return "template"; }
    static void Read(TemplateRef& v, const Json& j, LoadContext& c) {
        v = {};
        if (j.is_null()) return;
        if (!j.is_string()) return c.Error("expected a template name or null, got " + j.dump());
        v.name = j.get<std::string>();
        v.data = c.FindTemplate(v.name);
    }
    static Json Write(const TemplateRef& v) {
        return v.name.empty() ? Json(nullptr) : Json(v.name);
    }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static const char* Name() { return T::kKind; }
    static void Read(AssetRef<T>& v, const Json& j, LoadContext& c) {
        v = {};
        if (j.is_null()) return;
        if (!j.is_string())
            return c.Error(std::string("expected a ") + T::kKind + " name or null, got " +
                           j.dump());
        v.name = j.get<std::string>();
        v.data = std::dynamic_pointer_cast<const T>(c.FindAsset(T::kKind, v.name));
        if (!v.data) c.Error(std::string("no ") + T::kKind + " named \"" + v.name + "\"");
    }
    static Json Write(const AssetRef<T>& v) {
        return v.name.empty() ? Json(nullptr) : Json(v.name);
    }
};

// ---------------------------------------------------------------------------------------------
// Records: plain structs in editor lists.

template <class R>
class RecordBuilder {
  public:
    struct Entry {
        std::string name;
        std::function<void(R&, const Json&, LoadContext&)> read;
        std::function<Json(const R&)> write;
    };
    template <class F>
    RecordBuilder& Field(const char* name, F R::*member) {
        static_assert(HasCodec<F>, "no field codec for this field type");
        entries.push_back({name,
                           [member](R& r, const Json& j, LoadContext& c) {
                               FieldCodec<F>::Read(r.*member, j, c);
                           },
                           [member](const R& r) { return FieldCodec<F>::Write(r.*member); }});
        return *this;
    }
    std::vector<Entry> entries;
};

template <class R>
concept ReflectedRecord = requires(RecordBuilder<R>& b) {
    RecordTraits<R>::Describe(b);
};

template <ReflectedRecord R>
struct FieldCodec<R> {
    static const char* Name() { return "record"; }
    static const std::vector<typename RecordBuilder<R>::Entry>& Entries() {
        static const auto entries = [] {
            RecordBuilder<R> b;
            RecordTraits<R>::Describe(b);
            return b.entries;
        }();
        return entries;
    }
    static void Read(R& v, const Json& j, LoadContext& c) {
        if (!j.is_object()) return c.Error("expected an object, got " + j.dump());
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (auto& e : Entries())
                if (e.name == key) {
                    e.read(v, value, c);
                    known = true;
                }
            if (!known) c.Error("unknown field \"" + key + "\" in list entry");
        }
    }
    static Json Write(const R& v) {
        Json o = Json::object();
        for (auto& e : Entries()) o[e.name] = e.write(v);
        return o;
    }
};

}  // namespace engine
