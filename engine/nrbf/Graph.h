// Graph: the neutral object graph an MS-NRBF stream holds, independent of any program's types.
// Sections:
//   - MemberType, ClassInfo: the declared type of a member or item; a class's name, library and
//     members (shared by every object that reuses the same metadata)
//   - Value: a member or item slot: null, a primitive, or an object by id
//   - ClassObject, ArrayObject, StringObject, Object: the nodes, each with its stream id
//   - CodedValue, MethodCall, MethodReturn: the remoting-message records
//   - Graph: header, libraries, nodes by id, the method record if any
// Objects point at each other by id only, so a graph may hold cycles and stays cheap to copy.
// Nothing here names or creates a program type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/nrbf/NrbfTypes.h"

namespace engine::nrbf {

/// The declared type of a class member or of an array's items.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    int32_t libraryId = 0;                          // Class

    static MemberType Of(PrimitiveType type) { return {BinaryType::Primitive, type, {}, 0}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, 0}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Null, {}, 0}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), 0};
    }
    static MemberType Class(std::string name, int32_t library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), library};
    }
    static MemberType PrimitiveArray(PrimitiveType type) {
        return {BinaryType::PrimitiveArray, type, {}, 0};
    }
    bool operator==(const MemberType&) const = default;
    /// "Int32", "String", "SystemClass System.Tuple`3[...]", "Class Vector3S (library 2)", ...
    std::string Describe() const;
};

/// A class's metadata: name, library (0 for the system library) and members in stream order.
struct ClassInfo {
    std::string name;
    int32_t libraryId = 0;
    std::vector<std::string> memberNames;
    /// One per member when `hasTypes`; empty otherwise.
    std::vector<MemberType> memberTypes;
    /// False for ClassWithMembers and SystemClassWithMembers records: every value is a record.
    bool hasTypes = true;

    /// Index of the member called `name`, or -1.
    int IndexOf(std::string_view name) const;
    bool operator==(const ClassInfo&) const = default;
};

/// A member or item slot.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive{false};  // Kind::Primitive
    int32_t id = 0;              // Kind::Object: the id of the object in the graph

    static Value Null() { return {}; }
    static Value Of(Primitive p) { return {Kind::Primitive, std::move(p), 0}; }
    static Value Ref(int32_t id) { return {Kind::Object, false, id}; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }
    bool IsObject() const { return kind == Kind::Object; }
    bool operator==(const Value&) const = default;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member, in member order

    /// The value of member `name`, or nullptr when the class has no such member.
    const Value* Member(std::string_view name) const;
};

struct ArrayObject {
    ArrayKind kind = ArrayKind::Single;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension (zeros unless an offset shape)
    MemberType element;
    std::vector<Value> items;  // row-major, product of lengths

    /// True for one dimension starting at index 0.
    bool IsSimple() const;
};

struct StringObject {
    std::string value;  // the stream's bytes, UTF-8 unless the writer erred
};

/// A node of the graph.
struct Object {
    int32_t id = 0;
    /// Written in the place of a member or item instead of as a record of its own: a value type
    /// (negative ids are common), or a string at its first use.
    bool inlined = false;
    /// Where its record starts in the stream; 0 for built graphs.
    size_t offset = 0;
    std::variant<ClassObject, ArrayObject, StringObject> body;

    const ClassObject* AsClass() const { return std::get_if<ClassObject>(&body); }
    const ArrayObject* AsArray() const { return std::get_if<ArrayObject>(&body); }
    const StringObject* AsString() const { return std::get_if<StringObject>(&body); }
    /// "class 'saveData'", "array of Int32", "string", for error lines.
    std::string Describe() const;
};

/// A value with its type code, as the method records carry them.
struct CodedValue {
    PrimitiveType type = PrimitiveType::Null;
    std::optional<Primitive> value;  // value types
    std::string text;                // PrimitiveType::String
    bool operator==(const CodedValue&) const = default;
};

struct MethodCall {
    int32_t flags = 0;
    std::string methodName;
    std::string typeName;
    std::optional<std::string> callContext;
    std::optional<std::vector<CodedValue>> args;
};

struct MethodReturn {
    int32_t flags = 0;
    std::optional<CodedValue> returnValue;
    std::optional<std::string> callContext;
    std::optional<std::vector<CodedValue>> args;
};

struct Header {
    int32_t rootId = 1;
    int32_t headerId = -1;
    int32_t majorVersion = 1;
    int32_t minorVersion = 0;
};

class Graph {
  public:
    Header header;
    std::optional<MethodCall> methodCall;
    std::optional<MethodReturn> methodReturn;

    /// Adds `object` last; false (nothing added) when its id is taken. Pointers returned by
    /// Find stay valid.
    bool Add(Object object);
    /// The object with `id`, or nullptr. O(1).
    const Object* Find(int32_t id) const;
    Object* Find(int32_t id);
    /// The object the header names as the root, or nullptr.
    const Object* Root() const { return Find(header.rootId); }
    /// Every object in the order added (stream order for read graphs).
    const std::deque<Object>& Objects() const { return objects_; }

    /// Adds a library; false when `id` is taken.
    bool AddLibrary(int32_t id, std::string name);
    /// The library's name, or nullptr.
    const std::string* Library(int32_t id) const;
    /// Libraries in the order added.
    const std::vector<std::pair<int32_t, std::string>>& Libraries() const { return libraries_; }

  private:
    std::deque<Object> objects_;
    std::unordered_map<int32_t, size_t> index_;
    std::vector<std::pair<int32_t, std::string>> libraries_;
    std::unordered_map<int32_t, size_t> libraryIndex_;
};

}  // namespace engine::nrbf
