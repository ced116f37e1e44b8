// Helpers for the stream tests: the reference streams written by the .NET runtime, and short
// ways to reach into a read graph.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/Reader.h"
#include "engine/platform/Files.h"

namespace engine::nrbf::test {

/// The six reference streams, by file name.
inline const std::vector<std::string>& FixtureNames() {
    static const std::vector<std::string> names = {
        "primitives.dat", "primitive_arrays.dat", "binary_arrays.dat",
        "game_data.dat",  "empty_string.dat",     "string_array.dat",
    };
    return names;
}

inline std::vector<uint8_t> Fixture(const std::string& name) {
    auto bytes =
        Files::ReadAllBytes(std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "nrbf" / name);
    if (!bytes) ADD_FAILURE() << "missing fixture " << name;
    return bytes.value_or(std::vector<uint8_t>{});
}

/// Reads `bytes`, failing the test (and returning an empty graph) on an error.
inline Graph ReadOk(const std::vector<uint8_t>& bytes) {
    ReadResult r = Reader::Read(bytes);
    if (!r.Ok()) {
        ADD_FAILURE() << r.error;
        return {};
    }
    return std::move(*r.graph);
}

/// The class object with `id`; fails the test when it is something else.
inline const ClassObject& ClassAt(const Graph& g, int32_t id) {
    static const ClassObject none;
    const Object* o = g.Find(id);
    if (!o || !o->AsClass()) {
        ADD_FAILURE() << "object " << id << " is not a class";
        return none;
    }
    return *o->AsClass();
}

inline const ArrayObject& ArrayAt(const Graph& g, int32_t id) {
    static const ArrayObject none;
    const Object* o = g.Find(id);
    if (!o || !o->AsArray()) {
        ADD_FAILURE() << "object " << id << " is not an array";
        return none;
    }
    return *o->AsArray();
}

/// The value of member `name`; fails the test when the class has none.
inline const Value& MemberOf(const ClassObject& c, const std::string& name) {
    static const Value none;
    const Value* v = c.Member(name);
    if (!v) {
        ADD_FAILURE() << "no member " << name;
        return none;
    }
    return *v;
}

/// The primitive of type T in `v`; fails the test when it holds something else.
template <class T>
T As(const Value& v) {
    if (!v.IsPrimitive() || !std::holds_alternative<T>(v.primitive)) {
        ADD_FAILURE() << "value is not of the expected primitive type";
        return T{};
    }
    return std::get<T>(v.primitive);
}

/// The string that `v` refers to.
inline std::string StringOf(const Graph& g, const Value& v) {
    const Object* o = v.IsObject() ? g.Find(v.id) : nullptr;
    if (!o || !o->AsString()) {
        ADD_FAILURE() << "value is not a string";
        return {};
    }
    return o->AsString()->value;
}

}  // namespace engine::nrbf::test
