/*
 * Turns a graph into JSON in one pass over its flat object list. Dump writes the header, libraries
 * and method record, then hands each object to DumpObject, which sends member and item slots
 * through DumpValue. References are written as ids and not followed, so cycles cannot cause
 * endless recursion. Primitives all go through the Primitive overload of Dump, and its
 * floating-point values through Number.
 */
#include "engine/nrbf/GraphJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::nrbf {

namespace {

using nlohmann::json;

json DumpValue(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Primitive:
            return GraphJson::Dump(v.primitive);
        case Value::Kind::Object:
            return json{{"ref", v.id}};
    }
    return nullptr;
}

json DumpCoded(const CodedValue& v) {
    // Text is kept outside the optional value, so strings are tested first: an empty string prints
    // as "" and not as null.
    if (v.type == PrimitiveType::String) return v.text;
    if (v.value) return GraphJson::Dump(*v.value);
    return nullptr;
}

json DumpObject(const Object& o) {
    json out = {{"id", o.id}};
    if (o.inlined) out["inline"] = true;
    if (const ClassObject* c = o.AsClass()) {
        out["kind"] = "class";
        out["name"] = c->info->name;
        if (c->info->libraryId != 0) out["library"] = c->info->libraryId;
        // Starting from an explicit array makes a class without members print [] where an
        // untouched json would print null.
        json members = json::array();
        for (size_t i = 0; i < c->info->memberNames.size(); ++i) {
            json m = {{"name", c->info->memberNames[i]}};
            // The type list is empty when hasTypes is false, so indexing it is allowed only under
            // this test.
            if (c->info->hasTypes) m["type"] = c->info->memberTypes[i].Describe();
            // A member beyond the end of the value list still appears by name, with null as its
            // value.
            m["value"] = i < c->values.size() ? DumpValue(c->values[i]) : json();
            members.push_back(std::move(m));
        }
        out["members"] = std::move(members);
    } else if (const ArrayObject* a = o.AsArray()) {
        out["kind"] = "array";
        out["shape"] = std::string(Name(a->kind));
        out["lengths"] = a->lengths;
        // The comparison relies on the offset shapes having the highest numbers in ArrayKind. For
        // the other shapes the bounds are left out.
        if (IsArrayKind(static_cast<uint8_t>(a->kind)) && a->kind >= ArrayKind::SingleOffset)
            out["lowerBounds"] = a->lowerBounds;
        out["element"] = a->element.Describe();
        json items = json::array();
        for (const Value& v : a->items) items.push_back(DumpValue(v));
        out["items"] = std::move(items);
    } else if (const StringObject* s = o.AsString()) {
        out["kind"] = "string";
        out["value"] = s->value;
    }
    return out;
}

// The double whose shortest text is the float's shortest text, so 745.01f prints as 745.01.
double ShortestDouble(float v) {
    // Infinities and NaN pass through unchanged, for Number to name.
    if (!std::isfinite(v)) return v;
    char buf[32];
#ifdef __EMSCRIPTEN__
    // The browser build's libc++ has no floating-point to_chars: the fewest %g digits that read
    // back as the same float are the same shortest text.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough to bring back any finite float, so the loop finds a
        // match by then. For 745.01f, three and four digits both print 745, which reads back as
        // another float; five print 745.01 and stop the loop.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
#else
    // The argument must stay a float: as a double it would get the shortest text for the double,
    // which is longer. to_chars writes no terminator, so one is added for strtod; a float's
    // shortest text leaves ample room for it in 32 bytes.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return v;
    *end = 0;
#endif
    return std::strtod(buf, nullptr);
}

}  // namespace

json GraphJson::Number(double value) {
    // JSON has no notation for these values, and the library would write them as null, losing
    // which one it was.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

json GraphJson::Dump(const Primitive& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
                // Plain widening would turn 745.01f into 745.010009765625 in the output.
                return Number(ShortestDouble(v));
            } else if constexpr (std::is_same_v<T, double>) {
                return Number(v);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return json{{"decimal", v.text}};
            } else if constexpr (std::is_same_v<T, DateTime>) {
                static constexpr const char* kKinds[] = {"Unspecified", "Utc", "Local", "Local"};
                // The mask keeps the index within the four names whatever kind holds; 2 and 3 both
                // print as Local.
                return json{{"ticks", v.ticks}, {"kind", kKinds[v.kind & 3]}};
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                return json{{"timeSpanTicks", v.ticks}};
            } else if constexpr (std::is_same_v<T, Char>) {
                return json{{"char", v.utf8}};
            } else {
                return v;
            }
        },
        value);
}

json GraphJson::Dump(const Graph& graph) {
    json out;
    out["header"] = {{"rootId", graph.header.rootId},
                     {"headerId", graph.header.headerId},
                     {"version", std::to_string(graph.header.majorVersion) + "." +
                                     std::to_string(graph.header.minorVersion)}};
    json libraries = json::array();
    for (const auto& [id, name] : graph.Libraries())
        libraries.push_back({{"id", id}, {"name", name}});
    out["libraries"] = std::move(libraries);
    if (const MethodCall* m = graph.methodCall ? &*graph.methodCall : nullptr) {
        json call = {{"flags", m->flags}, {"methodName", m->methodName}, {"typeName", m->typeName}};
        if (m->callContext) call["callContext"] = *m->callContext;
        // An absent list leaves the key out, while a list with no arguments prints [], so the two
        // can be told apart.
        if (m->args) {
            json args = json::array();
            for (const CodedValue& v : *m->args) args.push_back(DumpCoded(v));
            call["args"] = std::move(args);
        }
        out["methodCall"] = std::move(call);
    }
    if (const MethodReturn* m = graph.methodReturn ? &*graph.methodReturn : nullptr) {
        json ret = {{"flags", m->flags}};
        // A return value that is present but null prints null; without a return value the key is
        // missing.
        if (m->returnValue) ret["returnValue"] = DumpCoded(*m->returnValue);
        if (m->callContext) ret["callContext"] = *m->callContext;
        if (m->args) {
            json args = json::array();
            for (const CodedValue& v : *m->args) args.push_back(DumpCoded(v));
            ret["args"] = std::move(args);
        }
        out["methodReturn"] = std::move(ret);
    }
    json objects = json::array();
    // Inlined objects in the graph get entries of their own here as well, since the slot that
    // holds them shows only their id.
    for (const Object& o : graph.Objects()) objects.push_back(DumpObject(o));
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace engine::nrbf
