/*
 * Looks up members, nodes and libraries of a neutral graph and words its types for error text. Add
 * and AddLibrary append in arrival order and note each id's position in a hash map, which Find and
 * Library then read. Object ids and library ids have separate maps, so a number used in both does
 * not clash here. A failed lookup gives nullptr or -1 instead of throwing, so callers must test
 * the result.
 */
#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

std::string MemberType::Describe() const {
    switch (binary) {
        case BinaryType::Primitive:
            return std::string(Name(primitive));
        case BinaryType::PrimitiveArray:
            return std::string(Name(primitive)) + "[]";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::SystemClass:
            return "SystemClass " + className;
        case BinaryType::Class:
            return "Class " + className + " (library " + std::to_string(libraryId) + ")";
    }
    return "unknown type";
}

int ClassInfo::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == name) return static_cast<int>(i);
    return -1;
}

const Value* ClassObject::Member(std::string_view name) const {
    if (!info) return nullptr;
    const int i = info->IndexOf(name);
    // An object may hold fewer values than its class has members; a declared member without a slot
    // gives nullptr too.
    if (i < 0 || static_cast<size_t>(i) >= values.size()) return nullptr;
    return &values[static_cast<size_t>(i)];
}

bool ArrayObject::IsSimple() const {
    // The kind counts as well as the bounds: a jagged array is not simple even when it has one
    // dimension from 0.
    return lengths.size() == 1 && (lowerBounds.empty() || lowerBounds[0] == 0) &&
           (kind == ArrayKind::Single || kind == ArrayKind::SingleOffset);
}

std::string Object::Describe() const {
    if (const ClassObject* c = AsClass()) return "class '" + (c->info ? c->info->name : "") + "'";
    if (const ArrayObject* a = AsArray()) {
        std::string shape = a->lengths.size() > 1
                                ? std::to_string(a->lengths.size()) + "-dimensional array"
                                : "array";
        return shape + " of " + a->element.Describe();
    }
    return "string";
}

bool Graph::Add(Object object) {
    if (index_.count(object.id)) return false;
    // The position is taken before the push, so the first object gets 0. Appending to a deque
    // leaves its elements in place.
    index_.emplace(object.id, objects_.size());
    objects_.push_back(std::move(object));
    return true;
}

const Object* Graph::Find(int32_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &objects_[it->second];
}

Object* Graph::Find(int32_t id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &objects_[it->second];
}

bool Graph::AddLibrary(int32_t id, std::string name) {
    if (libraryIndex_.count(id)) return false;
    libraryIndex_.emplace(id, libraries_.size());
    libraries_.emplace_back(id, std::move(name));
    return true;
}

const std::string* Graph::Library(int32_t id) const {
    auto it = libraryIndex_.find(id);
    // The name lives in a vector, so a later AddLibrary may move it and leave this pointer
    // dangling.
    return it == libraryIndex_.end() ? nullptr : &libraries_[it->second].second;
}

}  // namespace engine::nrbf
