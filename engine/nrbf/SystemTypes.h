// SystemTypes: the .NET runtime's own names and sizes that a stream written "as the runtime
// would" must use: assembly-qualified type names (mscorlib 4.0), generic type names, array type
// names, and the capacities its Dictionary and List reach after a number of insertions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

/// A type as a stream names it.
struct TypeRef {
    std::string name;      // full name: "System.Int32", "Resource+Type" (nested types use '+')
    std::string assembly;  // full assembly name
    MemberType member;     // how a member of this type is declared

    /// "name, assembly", the form of a generic argument.
    std::string Qualified() const { return name + ", " + assembly; }
};

class SystemTypes {
  public:
    /// The system library's name as the runtime writes it into type names.
    static constexpr std::string_view kMscorlib =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    /// A primitive type: "System.Int32" in mscorlib, declared Primitive.
    static TypeRef Primitive(PrimitiveType type);
    /// A class or struct of a library other than the system's, declared Class.
    static TypeRef UserType(std::string name, std::string assembly, int32_t libraryId);
    /// A class or struct of the system library, declared SystemClass.
    static TypeRef SystemType(std::string name);
    /// "Definition[[arg1, asm],[arg2, asm]]", e.g. Generic("System.Tuple`3", {...}).
    static std::string Generic(std::string_view definition, const std::vector<TypeRef>& args);
    /// How a member holding a one-dimensional array of `element` is declared.
    static MemberType ArrayOf(const TypeRef& element);

    /// The runtime's HashHelpers.GetPrime: the smallest of its primes at least `min`.
    static int32_t GetPrime(int32_t min);
    /// A Dictionary's bucket count after `count` insertions into an empty one (0 for none).
    static int32_t DictionaryHashSize(size_t count);
    /// A List's capacity after `count` additions to an empty one (4, 8, 16, ...; 0 for none).
    static int32_t ListCapacity(size_t count);
};

}  // namespace engine::nrbf
