// Stored: a program's types, described once (engine/nrbf/StoredType.h), as MS-NRBF streams.
// For each type Stored<T> knows its stream type, writes a value straight into a DirectWriter
// as the runtime would lay it out, reads it back from a Graph (checked, with the path of what
// is wrong), and shows it as JSON. StoredStream puts a whole stream together.
//
// Sections:
//   - primitives: int32_t (Int32), float (Single), in place
//   - enums (EnumStorage): the runtime's enum record in place, value__ Int32
//   - StoredClass types: value types in place, classes as objects of their own
//   - StoredTuple types: System.Tuple`N objects
//   - insertion-ordered maps (begin/end over pairs, TryAdd): Dictionary`2 with the key type's
//     default comparer (one object per comparer type in a stream)
//   - std::vector of a reference type: List`1, capacity as the runtime grows it
//   - the member walkers every class-like type uses, and StoredStream
// Every Stored<T> has: kValueType, Type(), Write(w, v) (as a member or item value), Read(view,
// value, where, out), Json(v); reference types also WriteObject(w, source, id), the deferred
// record; map keys also Text(v).
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/nrbf/ClassLayout.h"
#include "engine/nrbf/DirectWriter.h"
#include "engine/nrbf/GraphJson.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/StoredType.h"
#include "engine/nrbf/SystemCollections.h"
#include "engine/nrbf/SystemTypes.h"

namespace engine::nrbf {

template <class T>
struct Stored;

// ---------------------------------------------------------------------------------------------
// Primitives.

template <class T, PrimitiveType P>
struct StoredPrimitive {
    static constexpr bool kValueType = true;
    static const TypeRef& Type() {
        static const TypeRef type = SystemTypes::Primitive(P);
        return type;
    }
    static void Write(DirectWriter& w, T v) { w.Primitive(v); }
    static void Read(const GraphView& view, const Value& value, const std::string& where, T& out) {
        out = view.Primitive<T>(value, where);
    }
    static nlohmann::json Json(T v) {
        if constexpr (std::is_floating_point_v<T>)
            return GraphJson::Number(v);
        else
            return v;
    }
    static std::string Text(T v) { return std::to_string(v); }
};

template <>
struct Stored<int32_t> : StoredPrimitive<int32_t, PrimitiveType::Int32> {};
template <>
struct Stored<float> : StoredPrimitive<float, PrimitiveType::Single> {};

// ---------------------------------------------------------------------------------------------
// Enums.

template <class E>
concept StoredEnum = std::is_enum_v<E> && requires {
    EnumStorage<E>::kStored;
};

template <StoredEnum E>
struct Stored<E> {
    using Storage = EnumStorage<E>;
    static constexpr bool kValueType = true;
    static const TypeRef& Type() {
        static const TypeRef type =
            SystemTypes::UserType(std::string(Storage::kStored.name),
                                  std::string(Storage::kStored.library), DirectWriter::kLibraryId);
        return type;
    }
    static const ClassLayout& Layout() {
        static const ClassLayout layout(*SystemCollections::EnumInfo(Type()),
                                        std::string(Storage::kStored.library));
        return layout;
    }
    static void Write(DirectWriter& w, E v) {
        w.Class(Layout(), w.ValueTypeId());
        w.Primitive(static_cast<int32_t>(v));
    }
    static void Read(const GraphView& view, const Value& value, const std::string& where, E& out) {
        view.ClassNamed(value, Storage::kStored.name, where);
        const int64_t raw = view.EnumValue(value, where);
        if (!Storage::Declared(raw))
            throw SchemaError(where + ": " + std::to_string(raw) + " is not a " +
                              std::string(Storage::kWhat));
        out = static_cast<E>(raw);
    }
    static nlohmann::json Json(E v) { return Storage::Name(v); }
    static std::string Text(E v) { return Storage::Name(v); }
};

// ---------------------------------------------------------------------------------------------
// Member walkers: what Schema(S&) of a class-like type is called with.

namespace stored {

// True when a Field call's extra arguments hold an E.
template <class E, class... X>
inline constexpr bool kHas = (std::is_same_v<E, X> || ...);

// A member's JSON, with its pair names when the Field call gives them.
template <class F>
nlohmann::json JsonOf(const F& v) {
    return Stored<F>::Json(v);
}
template <class F, class X, class... Rest>
nlohmann::json JsonOf(const F& v, const X& x, const Rest&... rest) {
    if constexpr (std::is_same_v<X, PairNames>)
        return Stored<F>::Json(v, x);
    else
        return JsonOf(v, rest...);
}

// A member may be one of a base class (a type that grows another lists the base's Schema).
template <class O, class B>
inline constexpr bool kMemberOf = std::is_base_of_v<B, O>;

template <class O>
struct MemberLayout {
    bool tuple;
    std::vector<std::string> names;
    std::vector<MemberType> types;
    std::vector<TypeRef> typeRefs;
    template <class F, class B, class... X>
    void Field(std::string_view name, F B::*, const X&...) {
        static_assert(kMemberOf<O, B>, "a member of the type or of a base");
        names.push_back(tuple ? "m_Item" + std::to_string(names.size() + 1) : std::string(name));
        types.push_back(Stored<F>::Type().member);
        typeRefs.push_back(Stored<F>::Type());
    }
};

template <class O>
struct MemberWriter {
    DirectWriter& w;
    const O& object;
    template <class F, class B, class... X>
    void Field(std::string_view, F B::*member, const X&...) {
        Stored<F>::Write(w, object.*member);
    }
};

template <class O>
struct MemberReader {
    const GraphView& view;
    const ClassObject& c;
    const std::string& where;
    O& object;
    bool tuple;
    size_t index = 0;
    template <class F, class B, class... X>
    void Field(std::string_view name, F B::*member, const X&...) {
        const std::string stored = tuple ? "m_Item" + std::to_string(++index) : std::string(name);
        if constexpr (kHas<OptionalField, X...>) {
            // A stream from before the member was added: it keeps its default.
            const Value* v = c.Member(stored);
            if (v) Stored<F>::Read(view, *v, where + "." + stored, object.*member);
        } else {
            Stored<F>::Read(view, view.Member(c, stored, where), where + "." + stored,
                            object.*member);
        }
    }
};

template <class O>
struct MemberJson {
    nlohmann::json& out;
    const O& object;
    template <class F, class B, class... X>
    void Field(std::string_view name, F B::*member, const X&... extra) {
        out[std::string(name)] = JsonOf(object.*member, extra...);
    }
};

// The parts class-like types share; `Tuple` says how members are named in the stream.
template <class T, bool Tuple>
struct ClassLike {
    static std::vector<TypeRef> MemberTypes() {
        MemberLayout<T> l{Tuple, {}, {}, {}};
        T::Schema(l);
        return l.typeRefs;
    }
    static ClassInfo Info(std::string name, int32_t library) {
        MemberLayout<T> l{Tuple, {}, {}, {}};
        T::Schema(l);
        return ClassInfo{std::move(name), library, std::move(l.names), std::move(l.types), true};
    }
    static void WriteMembers(DirectWriter& w, const T& v) {
        MemberWriter<T> writer{w, v};
        T::Schema(writer);
    }
    static void ReadMembers(const GraphView& view, const ClassObject& c, const std::string& where,
                            T& out) {
        MemberReader<T> reader{view, c, where, out, Tuple};
        T::Schema(reader);
    }
    static nlohmann::json Json(const T& v) {
        nlohmann::json out = nlohmann::json::object();
        MemberJson<T> json{out, v};
        T::Schema(json);
        return out;
    }
    // A reference-type object as a member or item: its id now, its record later.
    template <class Self>
    static void WriteReference(DirectWriter& w, const T& v) {
        const int32_t id = w.Fresh();
        w.MemberReference(id);
        w.Defer(&Self::WriteObject, &v, id);
    }
};

}  // namespace stored

// ---------------------------------------------------------------------------------------------
// Classes and structs of the program's own library.

template <class T>
concept StoredUserClass = std::same_as<std::remove_cvref_t<decltype(T::kStored)>, StoredClass>;

template <StoredUserClass T>
struct Stored<T> : stored::ClassLike<T, false> {
    using Base = stored::ClassLike<T, false>;
    static constexpr bool kValueType = T::kStored.valueType;
    static const TypeRef& Type() {
        static const TypeRef type =
            SystemTypes::UserType(std::string(T::kStored.name), std::string(T::kStored.library),
                                  DirectWriter::kLibraryId);
        return type;
    }
    static const ClassLayout& Layout() {
        static const ClassLayout layout(
            Base::Info(std::string(T::kStored.name), DirectWriter::kLibraryId),
            std::string(T::kStored.library));
        return layout;
    }
    static void Write(DirectWriter& w, const T& v) {
        if constexpr (kValueType) {
            w.Class(Layout(), w.ValueTypeId());
            Base::WriteMembers(w, v);
        } else {
            Base::template WriteReference<Stored>(w, v);
        }
    }
    static void WriteObject(DirectWriter& w, const void* source, int32_t id) {
        w.Class(Layout(), id);
        Base::WriteMembers(w, *static_cast<const T*>(source));
    }
    static void Read(const GraphView& view, const Value& value, const std::string& where, T& out) {
        Base::ReadMembers(view, view.ClassNamed(value, T::kStored.name, where), where, out);
    }
};

// ---------------------------------------------------------------------------------------------
// Structs stored as System.Tuple`N.

template <class T>
concept StoredTupleType = std::same_as<std::remove_cvref_t<decltype(T::kStored)>, StoredTuple>;

template <StoredTupleType T>
struct Stored<T> : stored::ClassLike<T, true> {
    using Base = stored::ClassLike<T, true>;
    static constexpr bool kValueType = false;
    static const TypeRef& Type() {
        static const TypeRef type = SystemCollections::TupleType(Base::MemberTypes());
        return type;
    }
    static const ClassLayout& Layout() {
        static const ClassLayout layout(Base::Info(Type().name, 0), "");
        return layout;
    }
    static void Write(DirectWriter& w, const T& v) { Base::template WriteReference<Stored>(w, v); }
    static void WriteObject(DirectWriter& w, const void* source, int32_t id) {
        w.Class(Layout(), id);
        Base::WriteMembers(w, *static_cast<const T*>(source));
    }
    static void Read(const GraphView& view, const Value& value, const std::string& where, T& out) {
        static const std::string definition =
            "System.Tuple`" + std::to_string(Base::MemberTypes().size());
        Base::ReadMembers(view, view.ClassNamed(value, definition, where), where, out);
    }
};

// ---------------------------------------------------------------------------------------------
// Insertion-ordered maps as Dictionary`2.

template <class M>
concept StoredMap = requires(M& m, const M& cm, typename M::value_type e) {
    cm.begin();
    cm.end();
    cm.size();
    m.TryAdd(e.first, e.second);
};

/// The default comparer of a key type: one object of its own per stream, shared by every
/// dictionary with that key type.
template <class K>
struct StoredComparer {
    static const std::string& Name() {
        static const std::string name =
            SystemCollections::DefaultComparer(Stored<K>::Type(), std::is_enum_v<K>);
        return name;
    }
    static const ClassLayout& Layout() {
        static const ClassLayout layout(*SystemCollections::ComparerInfo(Name()), "");
        return layout;
    }
    static void WriteObject(DirectWriter& w, const void*, int32_t id) { w.Class(Layout(), id); }
};

template <StoredMap M>
struct Stored<M> {
    using K = std::remove_const_t<typename M::value_type::first_type>;
    using V = typename M::value_type::second_type;
    static constexpr bool kValueType = false;

    static const TypeRef& Type() {
        static const TypeRef type =
            SystemCollections::DictionaryType(Stored<K>::Type(), Stored<V>::Type());
        return type;
    }
    static const ClassLayout& Layout(bool withPairs) {
        static const ClassLayout empty = MakeLayout(false);
        static const ClassLayout full = MakeLayout(true);
        return withPairs ? full : empty;
    }
    static const ClassLayout& PairLayout() {
        static const ClassLayout layout(
            *SystemCollections::KeyValuePairInfo(Stored<K>::Type(), Stored<V>::Type()), "");
        return layout;
    }
    static const std::vector<uint8_t>& PairElement() {
        static const std::vector<uint8_t> bytes = ClassLayout::ElementType(
            SystemCollections::KeyValuePairType(Stored<K>::Type(), Stored<V>::Type()).member);
        return bytes;
    }

    static void Write(DirectWriter& w, const M& m) {
        const int32_t id = w.Fresh();
        w.MemberReference(id);
        w.Defer(&WriteObject, &m, id);
    }
    // Version (entries added), the comparer, HashSize, and the pairs once there are any.
    static void WriteObject(DirectWriter& w, const void* source, int32_t id) {
        const M& m = *static_cast<const M*>(source);
        const auto count = static_cast<int32_t>(m.size());
        w.Class(Layout(count > 0), id);
        w.Primitive(count);
        bool isNew = false;
        const int32_t comparer = w.Shared(&StoredComparer<K>::Layout(), isNew);
        w.MemberReference(comparer);
        if (isNew) w.Defer(&StoredComparer<K>::WriteObject, nullptr, comparer);
        w.Primitive(SystemTypes::DictionaryHashSize(m.size()));
        if (count == 0) return;
        const int32_t pairs = w.Fresh();
        w.MemberReference(pairs);
        w.Defer(&WritePairs, &m, pairs);
    }
    static void WritePairs(DirectWriter& w, const void* source, int32_t id) {
        const M& m = *static_cast<const M*>(source);
        w.Array(id, static_cast<int32_t>(m.size()), PairElement());
        for (const auto& [k, v] : m) {
            w.Class(PairLayout(), w.ValueTypeId());
            Stored<K>::Write(w, k);
            Stored<V>::Write(w, v);
        }
    }

    static void Read(const GraphView& view, const Value& value, const std::string& where, M& out) {
        const auto pairs = SystemCollections::ReadDictionary(view, value, where);
        out = M{};  // what the stream holds, not added to a default
        for (size_t i = 0; i < pairs.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            K k{};
            V v{};
            Stored<K>::Read(view, pairs[i].first, at + ".key", k);
            Stored<V>::Read(view, pairs[i].second, at + ".value", v);
            if (!out.TryAdd(k, v))
                throw SchemaError(at + ".key: " + Stored<K>::Text(k) + " appears twice");
        }
    }
    static nlohmann::json Json(const M& m, const PairNames& names = {}) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& [k, v] : m)
            out.push_back({{std::string(names.key), Stored<K>::Json(k)},
                           {std::string(names.value), Stored<V>::Json(v)}});
        return out;
    }

  private:
    static ClassLayout MakeLayout(bool withPairs) {
        return ClassLayout(*SystemCollections::DictionaryInfo(Stored<K>::Type(), Stored<V>::Type(),
                                                              StoredComparer<K>::Name(), withPairs),
                           "");
    }
};

// ---------------------------------------------------------------------------------------------
// Lists of reference-type items as List`1.

template <class T>
struct Stored<std::vector<T>> {
    static_assert(
        !Stored<T>::kValueType,
        "a stored list holds objects (the runtime keeps value types in the array itself)");
    static constexpr bool kValueType = false;

    static const TypeRef& Type() {
        static const TypeRef type = SystemCollections::ListType(Stored<T>::Type());
        return type;
    }
    static const ClassLayout& Layout() {
        static const ClassLayout layout(*SystemCollections::ListInfo(Stored<T>::Type()), "");
        return layout;
    }
    static const std::vector<uint8_t>& ItemType() {
        static const std::vector<uint8_t> bytes =
            ClassLayout::ElementType(Stored<T>::Type().member);
        return bytes;
    }

    static void Write(DirectWriter& w, const std::vector<T>& v) {
        const int32_t id = w.Fresh();
        w.MemberReference(id);
        w.Defer(&WriteObject, &v, id);
    }
    // _items, then _size and _version (both the count: one addition each).
    static void WriteObject(DirectWriter& w, const void* source, int32_t id) {
        const auto& v = *static_cast<const std::vector<T>*>(source);
        w.Class(Layout(), id);
        const int32_t items = w.Fresh();
        w.MemberReference(items);
        w.Primitive(static_cast<int32_t>(v.size()));
        w.Primitive(static_cast<int32_t>(v.size()));
        w.Defer(&WriteItems, &v, items);
    }
    // The array as long as the capacity; each item a reference, then nulls. The items follow
    // in order, so their ids are consecutive.
    static void WriteItems(DirectWriter& w, const void* source, int32_t id) {
        const auto& v = *static_cast<const std::vector<T>*>(source);
        const int32_t capacity = SystemTypes::ListCapacity(v.size());
        w.Array(id, capacity, ItemType());
        int32_t first = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const int32_t item = w.Fresh();
            if (i == 0) first = item;
            w.MemberReference(item);
        }
        w.Nulls(capacity - static_cast<int32_t>(v.size()));
        if (!v.empty()) w.Defer(&WriteElements, &v, first);
    }
    static void WriteElements(DirectWriter& w, const void* source, int32_t first) {
        const auto& v = *static_cast<const std::vector<T>*>(source);
        for (size_t i = 0; i < v.size(); ++i)
            Stored<T>::WriteObject(w, &v[i], first + static_cast<int32_t>(i));
    }

    static void Read(const GraphView& view, const Value& value, const std::string& where,
                     std::vector<T>& out) {
        const std::vector<Value> items = SystemCollections::ReadList(view, value, where);
        out.clear();  // what the stream holds, not added to a default
        out.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            T item{};
            Stored<T>::Read(view, items[i], where + "[" + std::to_string(i) + "]", item);
            out.push_back(std::move(item));
        }
    }
    static nlohmann::json Json(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : v) out.push_back(Stored<T>::Json(item));
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Whole streams.

class StoredStream {
  public:
    /// The stream of `root` (a class of the program's own library) in `out`, which keeps its
    /// capacity: no allocation once it has held a stream as large. O(size of the stream).
    template <class T>
    static void Write(const T& root, std::vector<uint8_t>& out) {
        static_assert(StoredUserClass<T> && !T::kStored.valueType, "the root is a class");
        DirectWriter w(out);
        Stored<T>::WriteObject(w, &root, w.Begin(T::kStored.library));
        w.Finish();
    }
    /// The root of `graph` as a T; throws SchemaError naming the first member that is missing
    /// (unless it is an OptionalField, which keeps its default) or of another type. Members T
    /// does not know are ignored.
    template <class T>
    static T Read(const Graph& graph) {
        const GraphView view(graph);
        const ClassObject& c =
            view.ClassNamed(Value::Ref(graph.header.rootId), T::kStored.name, "the root object");
        T out{};
        Stored<T>::ReadMembers(view, c, std::string(T::kStored.name), out);
        return out;
    }
    template <class T>
    static nlohmann::json Json(const T& v) {
        return Stored<T>::Json(v);
    }
};

}  // namespace engine::nrbf
