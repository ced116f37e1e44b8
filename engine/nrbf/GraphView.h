// GraphView: checked, read-only access to a neutral Graph for code that maps it onto its own
// types. Every accessor says where it is looking (a path such as "saveData.carts[2].m_Item1")
// and throws SchemaError with that path when the graph holds something else: a missing member,
// a null, a different class or primitive type, a reference to an absent object.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

/// A graph that is a valid stream but not the shape the caller expects.
class SchemaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class GraphView {
  public:
    explicit GraphView(const Graph& graph) : g_(graph) {}

    const Graph& graph() const { return g_; }
    /// The object `v` refers to.
    const Object& ObjectOf(const Value& v, const std::string& where) const;
    /// The class object `v` refers to.
    const ClassObject& ClassOf(const Value& v, const std::string& where) const;
    /// The class object `v` refers to, named `name`; a generic definition such as
    /// "System.Collections.Generic.List`1" matches every instance of it.
    const ClassObject& ClassNamed(const Value& v, std::string_view name,
                                  const std::string& where) const;
    /// The array object `v` refers to.
    const ArrayObject& ArrayOf(const Value& v, const std::string& where) const;
    /// The value of member `name` of `c`.
    const Value& Member(const ClassObject& c, std::string_view name,
                        const std::string& where) const;
    /// The primitive of exactly type T in `v`.
    template <class T>
    T Primitive(const Value& v, const std::string& where) const {
        if (v.IsPrimitive())
            if (const T* p = std::get_if<T>(&v.primitive)) return *p;
        Mismatch(v, TypeName<T>(), where);
    }
    int32_t Int32(const Value& v, const std::string& where) const {
        return Primitive<int32_t>(v, where);
    }
    float Single(const Value& v, const std::string& where) const {
        return Primitive<float>(v, where);
    }
    /// An enum value: the runtime's enum record, a class with one integral member "value__".
    int64_t EnumValue(const Value& v, const std::string& where) const;

    /// True when `name` is `definition` or a generic instance of it ("Def[[...]]").
    static bool NameMatches(std::string_view name, std::string_view definition);
    /// "null", "an Int32", "class 'X'", ... for error lines.
    std::string Describe(const Value& v) const;

  private:
    const Graph& g_;

    [[noreturn]] void Mismatch(const Value& v, std::string_view expected,
                               const std::string& where) const;
    template <class T>
    static std::string_view TypeName() {
        return Name(TypeOf(Primitive_t{T{}}));
    }
    using Primitive_t = engine::nrbf::Primitive;
};

}  // namespace engine::nrbf
