/*
 * Gives checked access to a graph for code that expects a certain shape. Each accessor resolves a
 * Value to its node, tests the node's form and returns a reference into g_, or throws SchemaError.
 * The caller's `where` text opens the message, so it should say which part of the data was being
 * read. A typical chain goes from ClassNamed to Member, and on to ArrayOf or EnumValue with the
 * member's value.
 */
#include "engine/nrbf/GraphView.h"

namespace engine::nrbf {

bool GraphView::NameMatches(std::string_view name, std::string_view definition) {
    if (name == definition) return true;
    // A generic type's stream name carries its arguments after the definition, so
    // "List`1[[Int32]]" matches "List`1". Requiring "[[" right after the prefix keeps
    // "List`10[[Int32]]" out, because "0[" follows there.
    return name.size() > definition.size() + 2 && name.substr(0, definition.size()) == definition &&
           name.substr(definition.size(), 2) == "[[" &&
           definition.find('`') != std::string_view::npos;
}

std::string GraphView::Describe(const Value& v) const {
    switch (v.kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Primitive:
            return "a " + std::string(Name(TypeOf(v.primitive)));
        case Value::Kind::Object: {
            const Object* o = g_.Find(v.id);
            // An id that is not in the graph is worded as a missing object, which tells a dangling
            // reference from a node of the wrong type.
            return o ? "a " + o->Describe() : "a missing object " + std::to_string(v.id);
        }
    }
    return "a value";
}

void GraphView::Mismatch(const Value& v, std::string_view expected,
                         const std::string& where) const {
    // This throws on every path, and the accessors depend on that: they dereference their pointer
    // right after the call. A null where an array was due reads "player: expected an array, found
    // null" when `where` is "player".
    throw SchemaError(where + ": expected " + std::string(expected) + ", found " + Describe(v));
}

const Object& GraphView::ObjectOf(const Value& v, const std::string& where) const {
    const Object* o = v.IsObject() ? g_.Find(v.id) : nullptr;
    if (!o) Mismatch(v, "an object", where);
    return *o;
}

const ClassObject& GraphView::ClassOf(const Value& v, const std::string& where) const {
    const Object* o = v.IsObject() ? g_.Find(v.id) : nullptr;
    if (!o || !o->AsClass()) Mismatch(v, "a class", where);
    return *o->AsClass();
}

const ClassObject& GraphView::ClassNamed(const Value& v, std::string_view name,
                                         const std::string& where) const {
    const Object* o = v.IsObject() ? g_.Find(v.id) : nullptr;
    const ClassObject* c = o ? o->AsClass() : nullptr;
    // A value that is no object, a dangling id, a node of another form and a class of another name
    // all fail here, and Describe words the difference.
    if (!c || !NameMatches(c->info->name, name))
        Mismatch(v, "class '" + std::string(name) + "'", where);
    return *c;
}

const ArrayObject& GraphView::ArrayOf(const Value& v, const std::string& where) const {
    const Object* o = v.IsObject() ? g_.Find(v.id) : nullptr;
    if (!o || !o->AsArray()) Mismatch(v, "an array", where);
    return *o->AsArray();
}

const Value& GraphView::Member(const ClassObject& c, std::string_view name,
                               const std::string& where) const {
    const Value* v = c.Member(name);
    if (!v)
        throw SchemaError(where + ": class '" + c.info->name + "' has no member '" +
                          std::string(name) + "'");
    return *v;
}

int64_t GraphView::EnumValue(const Value& v, const std::string& where) const {
    const ClassObject& c = ClassOf(v, where);
    // An enum is stored as a class with the single member value__, so a class with more members is
    // refused even if one has that name.
    if (c.info->memberNames.size() != 1)
        throw SchemaError(where + ": enum '" + c.info->name +
                          "' should have the one member value__");
    const Value& raw = Member(c, "value__", where);
    if (raw.IsPrimitive()) {
        const Primitive_t& p = raw.primitive;
        // The variant holds one type at a time, so the order of these tests does not affect the
        // result. Each widens to int64_t without loss: a uint32_t of 4294967295 stays positive.
        if (auto x = std::get_if<int32_t>(&p)) return *x;
        if (auto x = std::get_if<uint8_t>(&p)) return *x;
        if (auto x = std::get_if<int8_t>(&p)) return *x;
        if (auto x = std::get_if<int16_t>(&p)) return *x;
        if (auto x = std::get_if<uint16_t>(&p)) return *x;
        if (auto x = std::get_if<uint32_t>(&p)) return *x;
        if (auto x = std::get_if<int64_t>(&p)) return *x;
    }
    Mismatch(raw, "an integral value__", where + ".value__");
}

}  // namespace engine::nrbf
