// StoredType: what a program's own type says about how it is stored in an MS-NRBF stream, kept
// light so that the type's header can say it next to its members (engine/nrbf/Stored.h does the
// writing, reading and JSON from it).
//
// A struct or class lists its stored members once, in stream order:
//   static constexpr engine::nrbf::StoredClass kStored{"Vector3S", kLibrary, true};
//   template <class S> static void Schema(S& s) { s.Field("x", &Vector3S::x); ... }
// A struct stored as the runtime's System.Tuple`N of its members marks itself with
// `static constexpr engine::nrbf::StoredTuple kStored{};` (its Schema names are for JSON only;
// the stream calls them m_Item1..N). A map member may name its pair's JSON keys:
// `s.Field("resources", &saveData::resources, engine::nrbf::PairNames{"type", "n"})`.
// A member added after streams were written without it says so, as the runtime's
// [OptionalField] does: `s.Field("taken", &saveData::taken, engine::nrbf::OptionalField{2})`;
// a stream that lacks it reads as the member's default (what the type's constructor gives),
// while a stream that lacks any other member is refused.
// An enum (stored as the runtime's enum record, an Int32 "value__") specialises EnumStorage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::nrbf {

/// A class or struct of the program's own library.
struct StoredClass {
    std::string_view name;     // as the stream names it ("Resource+Type" for a nested type)
    std::string_view library;  // the library's full name
    bool valueType;            // written in place (a struct), else an object of its own
};

/// A struct stored as System.Tuple`N of its members, in order.
struct StoredTuple {};

/// Marks a member added in version `versionAdded` of its type: a stream written before it
/// lacks the member, and reading it keeps the member's default. Written like any other member.
struct OptionalField {
    int versionAdded = 2;
};

/// The JSON keys of a map's pairs.
struct PairNames {
    std::string_view key = "key";
    std::string_view value = "value";
};

/// How an enum E is stored; specialise with:
///   static constexpr StoredClass kStored;         // its record's name and library
///   static constexpr std::string_view kWhat;      // for errors: "9 is not a <kWhat>"
///   static bool Declared(int64_t value);          // a value the enum declares
///   static std::string Name(E value);             // for JSON and errors
template <class E>
struct EnumStorage;

}  // namespace engine::nrbf
