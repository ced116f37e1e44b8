// SystemCollections: the runtime's serialised forms of its standard types, built into and read
// out of a neutral graph:
//   - an enum value: a class named after the enum with the one member "value__";
//   - Dictionary`2: "Version", "Comparer" (the key type's default equality comparer, a class
//     of its own with no members, one instance per comparer type), "HashSize", and once the map
//     has an entry "KeyValuePairs": an array of in-place KeyValuePair`2 {key, value};
//   - List`1: "_items" (an array as long as the capacity, nulls past the size), "_size",
//     "_version";
//   - Tuple`N: "m_Item1" ... "m_ItemN".
// Reading checks the layout and refuses what the runtime itself would refuse or lose.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/nrbf/GraphBuilder.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/SystemTypes.h"

namespace engine::nrbf {

class SystemCollections {
  public:
    static constexpr std::string_view kDictionary = "System.Collections.Generic.Dictionary`2";
    static constexpr std::string_view kList = "System.Collections.Generic.List`1";
    static constexpr std::string_view kKeyValuePair = "System.Collections.Generic.KeyValuePair`2";
    static constexpr std::string_view kTuple3 = "System.Tuple`3";

    /// The metadata of the enum records of `enumType` (underlying Int32); share it among values.
    static std::shared_ptr<const ClassInfo> EnumInfo(const TypeRef& enumType);
    /// An enum value, as an in-place enum record.
    static Value Enum(GraphBuilder& b, const std::shared_ptr<const ClassInfo>& info, int32_t value);
    static Value Enum(GraphBuilder& b, const TypeRef& enumType, int32_t value);

    /// The runtime's default equality comparer for keys of `key`: EnumEqualityComparer`1 for an
    /// enum with an Int32 underlying type, GenericEqualityComparer`1 for Int32 and the like.
    static std::string DefaultComparer(const TypeRef& key, bool keyIsEnum);
    /// The Dictionary`2 type for `key` and `value`.
    static TypeRef DictionaryType(const TypeRef& key, const TypeRef& value);
    /// The metadata of a Dictionary`2 record: without "KeyValuePairs" until it holds an entry.
    static std::shared_ptr<const ClassInfo> DictionaryInfo(const TypeRef& key, const TypeRef& value,
                                                           const std::string& comparer,
                                                           bool withPairs);
    /// The metadata of a comparer record (no members).
    static std::shared_ptr<const ClassInfo> ComparerInfo(const std::string& comparer);
    /// The KeyValuePair`2 type for `key` and `value`, and the metadata of its in-place records.
    static TypeRef KeyValuePairType(const TypeRef& key, const TypeRef& value);
    static std::shared_ptr<const ClassInfo> KeyValuePairInfo(const TypeRef& key,
                                                             const TypeRef& value);
    /// A dictionary holding `pairs` in order, as if they had been added one by one to an empty
    /// one (Version = number of pairs, HashSize from the runtime's growth).
    static Value Dictionary(GraphBuilder& b, const TypeRef& key, const TypeRef& value,
                            const std::string& comparer,
                            std::vector<std::pair<Value, Value>> pairs);

    /// The List`1 type for `element`, and the metadata of its record.
    static TypeRef ListType(const TypeRef& element);
    static std::shared_ptr<const ClassInfo> ListInfo(const TypeRef& element);
    /// A list of `items`, as if added one by one to an empty one (capacity 4, 8, 16, ...).
    static Value List(GraphBuilder& b, const TypeRef& element, std::vector<Value> items);

    /// The Tuple`N type for `items`.
    static TypeRef TupleType(const std::vector<TypeRef>& items);
    /// The metadata of Tuple`N objects for `items`; share it among tuples.
    static std::shared_ptr<const ClassInfo> TupleInfo(const std::vector<TypeRef>& items);
    /// A tuple of `values`, one per item type.
    static Value Tuple(GraphBuilder& b, const std::shared_ptr<const ClassInfo>& info,
                       std::vector<Value> values);
    static Value Tuple(GraphBuilder& b, const std::vector<TypeRef>& items,
                       std::vector<Value> values);

    /// The (key, value) pairs of the dictionary `v` refers to, in stored order. Throws
    /// SchemaError for another class, a missing member, a negative or zero HashSize that does not
    /// match the pairs, a missing pair array or a null key.
    static std::vector<std::pair<Value, Value>> ReadDictionary(const GraphView& view,
                                                               const Value& v,
                                                               const std::string& where);
    /// The first `_size` items of the list `v` refers to. Throws SchemaError for another class,
    /// a missing member or a size outside 0 .. capacity.
    static std::vector<Value> ReadList(const GraphView& view, const Value& v,
                                       const std::string& where);
    /// The `arity` items of the tuple `v` refers to.
    static std::vector<Value> ReadTuple(const GraphView& view, const Value& v, size_t arity,
                                        const std::string& where);
};

}  // namespace engine::nrbf
