/*
 * Builds the graph objects that stand for the .NET runtime's enums, dictionaries, lists and
 * tuples, and turns such objects back into plain vectors. A collection is built from its TypeRefs
 * to a full generic name, from there to a ClassInfo, and last to an object whose values follow the
 * ClassInfo's member order. Reading goes the other way through a GraphView, by member name, and a
 * layout that does not fit ends in a SchemaError that carries the place. No state is kept here
 * between calls; what objects share, such as a comparer, lives in the GraphBuilder.
 */
#include "engine/nrbf/SystemCollections.h"

#include <memory>

namespace engine::nrbf {

namespace {

// The final true marks the member types as present, so Writer emits a record that carries types.
// The names and types must therefore have the same length and order.
std::shared_ptr<const ClassInfo> Info(std::string name, int32_t library,
                                      std::vector<std::string> members,
                                      std::vector<MemberType> types) {
    return std::make_shared<const ClassInfo>(
        ClassInfo{std::move(name), library, std::move(members), std::move(types), true});
}

// Only a type declared Class carries a library id. The 0 for the rest makes Writer choose a system
// class record, which names no library.
int32_t LibraryOf(const TypeRef& t) {
    return t.member.binary == BinaryType::Class ? t.member.libraryId : 0;
}

}  // namespace

std::shared_ptr<const ClassInfo> SystemCollections::EnumInfo(const TypeRef& enumType) {
    return Info(enumType.name, LibraryOf(enumType), {"value__"},
                {MemberType::Of(PrimitiveType::Int32)});
}

Value SystemCollections::Enum(GraphBuilder& b, const std::shared_ptr<const ClassInfo>& info,
                              int32_t value) {
    // The true asks for an in-place object, which Writer puts inside its owner and refuses to
    // write a second time. Each use of an enum value thus needs an object of its own.
    return b.Class(info, {Value::Of(value)}, true);
}

Value SystemCollections::Enum(GraphBuilder& b, const TypeRef& enumType, int32_t value) {
    return Enum(b, EnumInfo(enumType), value);
}

// The key's qualified name becomes the one generic argument: a System.Int32 key gives
// GenericEqualityComparer`1[[System.Int32, mscorlib, ...]].
std::string SystemCollections::DefaultComparer(const TypeRef& key, bool keyIsEnum) {
    return SystemTypes::Generic(keyIsEnum ? "System.Collections.Generic.EnumEqualityComparer`1"
                                          : "System.Collections.Generic.GenericEqualityComparer`1",
                                {key});
}

TypeRef SystemCollections::DictionaryType(const TypeRef& key, const TypeRef& value) {
    return SystemTypes::SystemType(SystemTypes::Generic(kDictionary, {key, value}));
}

// The member order here has to match the order in which Dictionary() pushes its values, and
// withPairs has to agree with whether it pushed the pair array. Otherwise Writer finds a different
// number of values and members.
std::shared_ptr<const ClassInfo> SystemCollections::DictionaryInfo(const TypeRef& key,
                                                                   const TypeRef& value,
                                                                   const std::string& comparer,
                                                                   bool withPairs) {
    std::vector<std::string> members = {"Version", "Comparer", "HashSize"};
    std::vector<MemberType> types = {MemberType::Of(PrimitiveType::Int32),
                                     MemberType::SystemClass(comparer),
                                     MemberType::Of(PrimitiveType::Int32)};
    if (withPairs) {
        members.push_back("KeyValuePairs");
        // A KeyValuePair`2 is declared SystemClass, so ArrayOf yields a system class whose name is
        // the full pair type followed by "[]".
        types.push_back(SystemTypes::ArrayOf(KeyValuePairType(key, value)));
    }
    return Info(DictionaryType(key, value).name, 0, std::move(members), std::move(types));
}

std::shared_ptr<const ClassInfo> SystemCollections::ComparerInfo(const std::string& comparer) {
    return Info(comparer, 0, {}, {});
}

TypeRef SystemCollections::KeyValuePairType(const TypeRef& key, const TypeRef& value) {
    return SystemTypes::SystemType(SystemTypes::Generic(kKeyValuePair, {key, value}));
}

std::shared_ptr<const ClassInfo> SystemCollections::KeyValuePairInfo(const TypeRef& key,
                                                                     const TypeRef& value) {
    // The member types are those of the key and value themselves, so a primitive key is written
    // raw inside the pair, with no record of its own.
    return Info(KeyValuePairType(key, value).name, 0, {"key", "value"}, {key.member, value.member});
}

Value SystemCollections::Dictionary(GraphBuilder& b, const TypeRef& key, const TypeRef& value,
                                    const std::string& comparer,
                                    std::vector<std::pair<Value, Value>> pairs) {
    // The builder's key includes the comparer's full name, so dictionaries with the same key type
    // refer to one comparer object, while a different key type gets another.
    const Value comparerObject =
        b.Shared("comparer " + comparer, [&] { return b.Class(ComparerInfo(comparer), {}); });
    const auto count = static_cast<int32_t>(pairs.size());
    // The count serves as Version, since each insertion raises it by one. Four pairs give Version
    // 4 and HashSize 7, because 3 buckets are too few and the next prime from 6 up is 7.
    std::vector<Value> values = {Value::Of(count), comparerObject,
                                 Value::Of(SystemTypes::DictionaryHashSize(pairs.size()))};
    if (!pairs.empty()) {
        // One ClassInfo serves all pairs of this dictionary, so Writer can spell out the pair's
        // members once and refer back to them for the later pairs.
        const auto pairInfo = KeyValuePairInfo(key, value);
        ArrayObject array;
        array.lengths = {count};
        array.element = KeyValuePairType(key, value).member;
        array.items.reserve(pairs.size());
        for (auto& [k, v] : pairs) array.items.push_back(b.Class(pairInfo, {k, v}, true));
        values.push_back(b.Array(std::move(array)));
    }
    // The emptiness test is the same as the one above, which keeps the three-member layout with
    // three values and the four-member layout with four.
    return b.Class(DictionaryInfo(key, value, comparer, !pairs.empty()), std::move(values));
}

TypeRef SystemCollections::ListType(const TypeRef& element) {
    return SystemTypes::SystemType(SystemTypes::Generic(kList, {element}));
}

std::shared_ptr<const ClassInfo> SystemCollections::ListInfo(const TypeRef& element) {
    return Info(ListType(element).name, 0, {"_items", "_size", "_version"},
                {SystemTypes::ArrayOf(element), MemberType::Of(PrimitiveType::Int32),
                 MemberType::Of(PrimitiveType::Int32)});
}

Value SystemCollections::List(GraphBuilder& b, const TypeRef& element, std::vector<Value> items) {
    // The size has to be read before items is moved into the array. Five items give a capacity of
    // 8, so the array ends with three nulls while _size and _version both stay 5.
    const size_t size = items.size();
    ArrayObject array;
    const int32_t capacity = SystemTypes::ListCapacity(size);
    // Writer requires the item count to equal the product of the lengths, so the items are later
    // resized to this same capacity.
    array.lengths = {capacity};
    array.element = element.member;
    array.items = std::move(items);
    array.items.resize(static_cast<size_t>(capacity), Value::Null());
    const Value arrayValue = b.Array(std::move(array));
    const auto count = static_cast<int32_t>(size);
    return b.Class(ListInfo(element), {arrayValue, Value::Of(count), Value::Of(count)});
}

TypeRef SystemCollections::TupleType(const std::vector<TypeRef>& items) {
    // The arity in the name comes from the number of items: three items give "System.Tuple`3"
    // followed by three bracketed arguments.
    return SystemTypes::SystemType(
        SystemTypes::Generic("System.Tuple`" + std::to_string(items.size()), items));
}

std::shared_ptr<const ClassInfo> SystemCollections::TupleInfo(const std::vector<TypeRef>& items) {
    std::vector<std::string> members;
    std::vector<MemberType> types;
    for (size_t i = 0; i < items.size(); ++i) {
        // The runtime counts tuple items from 1, so index 0 becomes m_Item1.
        members.push_back("m_Item" + std::to_string(i + 1));
        types.push_back(items[i].member);
    }
    return Info(TupleType(items).name, 0, std::move(members), std::move(types));
}

Value SystemCollections::Tuple(GraphBuilder& b, const std::shared_ptr<const ClassInfo>& info,
                               std::vector<Value> values) {
    return b.Class(info, std::move(values));
}

Value SystemCollections::Tuple(GraphBuilder& b, const std::vector<TypeRef>& items,
                               std::vector<Value> values) {
    // This builds new metadata on each call; for many tuples of one type, the overload that takes
    // a ClassInfo avoids that.
    return Tuple(b, TupleInfo(items), std::move(values));
}

std::vector<std::pair<Value, Value>> SystemCollections::ReadDictionary(const GraphView& view,
                                                                       const Value& v,
                                                                       const std::string& where) {
    const ClassObject& c = view.ClassNamed(v, kDictionary, where);
    // Version is read only for the check that it exists and is an Int32; its value is not used.
    view.Int32(view.Member(c, "Version", where), where + ".Version");
    view.Member(c, "Comparer", where);
    const int32_t hashSize = view.Int32(view.Member(c, "HashSize", where), where + ".HashSize");
    if (hashSize < 0)
        throw SchemaError(where + ".HashSize: " + std::to_string(hashSize) + " is negative");
    // The lookup goes to the class itself, not through the view, because an absent KeyValuePairs
    // is legal when the dictionary is empty.
    const Value* pairs = c.Member("KeyValuePairs");
    const std::string pairsWhere = where + ".KeyValuePairs";
    if (hashSize == 0) {
        // The runtime drops the pairs of a dictionary without buckets; refuse rather than lose
        // them.
        if (pairs && !pairs->IsNull() && !view.ArrayOf(*pairs, pairsWhere).items.empty())
            throw SchemaError(where + ": HashSize is 0 but KeyValuePairs holds pairs");
        return {};
    }
    // A positive HashSize means that buckets were allocated, so the array must be there, though it
    // may hold no items.
    if (!pairs || pairs->IsNull())
        throw SchemaError(where + ": HashSize is " + std::to_string(hashSize) +
                          " but there is no KeyValuePairs array");
    const ArrayObject& array = view.ArrayOf(*pairs, pairsWhere);
    if (!array.IsSimple()) throw SchemaError(pairsWhere + ": expected a one-dimensional array");
    std::vector<std::pair<Value, Value>> out;
    out.reserve(array.items.size());
    for (size_t i = 0; i < array.items.size(); ++i) {
        const std::string at = pairsWhere + "[" + std::to_string(i) + "]";
        const ClassObject& pair = view.ClassNamed(array.items[i], kKeyValuePair, at);
        // The key is checked for null here, but a null value is passed on. Keys are not compared
        // with each other, so pairs come back exactly as stored.
        const Value& key = view.Member(pair, "key", at);
        if (key.IsNull()) throw SchemaError(at + ".key: a dictionary key is null");
        out.emplace_back(key, view.Member(pair, "value", at));
    }
    return out;
}

std::vector<Value> SystemCollections::ReadList(const GraphView& view, const Value& v,
                                               const std::string& where) {
    const ClassObject& c = view.ClassNamed(v, kList, where);
    const ArrayObject& items = view.ArrayOf(view.Member(c, "_items", where), where + "._items");
    if (!items.IsSimple()) throw SchemaError(where + "._items: expected a one-dimensional array");
    const int32_t size = view.Int32(view.Member(c, "_size", where), where + "._size");
    view.Int32(view.Member(c, "_version", where), where + "._version");
    // The negative test comes first, so the cast sees only sizes from 0 up. A size of 5 in an
    // array of 8 passes and returns the first five items; 9 is refused.
    if (size < 0 || static_cast<size_t>(size) > items.items.size())
        throw SchemaError(where + "._size: " + std::to_string(size) +
                          " is outside the capacity of " + std::to_string(items.items.size()));
    return {items.items.begin(), items.items.begin() + size};
}

std::vector<Value> SystemCollections::ReadTuple(const GraphView& view, const Value& v, size_t arity,
                                                const std::string& where) {
    // The arity is part of the class name, so a tuple of another arity is refused before its
    // members are read.
    const ClassObject& c = view.ClassNamed(v, "System.Tuple`" + std::to_string(arity), where);
    std::vector<Value> out;
    for (size_t i = 1; i <= arity; ++i)
        out.push_back(view.Member(c, "m_Item" + std::to_string(i), where));
    return out;
}

}  // namespace engine::nrbf
