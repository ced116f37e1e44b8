// FieldRules: value checks the scene loader applies to a reflected field right after reading
// it, so bad numbers (a negative radius, a count below 1) are refused at load with the usual
// file / object / field message instead of misbehaving later. Use inside a Reflect function:
//
//   b.Field("radius", &SphereCollider::radius);
//   FieldAtLeast(b, &SphereCollider::radius, 0.0f);
//
// The rule wraps the reader of the field declared last with that member; code that sets the
// value directly is not checked here (the component answers it at use). A field with a range
// is checked wherever it is read: scenes, templates, template overrides, `frostmine validate`.
// Numbers that do not fit their type (1e308 for a float) are refused by the codecs already.
#pragma once

#include <sstream>
#include <string>

#include "engine/data/TypeBuilder.h"

namespace engine {

namespace detail {
template <class V>
std::string RuleText(const V& v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace detail

/// Adds a check to the last declared field: `ok(value)` false reports "NAME <what>, got V".
template <class T, class F, class C, class Ok>
void FieldRule(TypeBuilder<T>& b, F C::*member, Ok ok, std::string what) {
    auto& fields = b.Info().fields;
    if (fields.empty()) return;
    FieldInfo& f = fields.back();
    auto read = f.read;
    f.read = [read, member, ok, what, name = f.name](Component& comp, const Json& j,
                                                     LoadContext& c) {
        read(comp, j, c);
        const FieldValue<F>& v = static_cast<const C&>(static_cast<const T&>(comp)).*member;
        if (!ok(v)) c.Error(name + " " + what + ", got " + j.dump());
    };
}

/// Refuses values below `min` (each component of a vector).
template <class T, class F, class C>
void FieldAtLeast(TypeBuilder<T>& b, F C::*member, FieldValue<F> min) {
    using V = FieldValue<F>;
    if constexpr (std::is_arithmetic_v<V>) {
        FieldRule(
            b, member, [min](const V& v) { return v >= min; },
            "must be at least " + detail::RuleText(min));
    } else {
        FieldRule(
            b, member,
            [min](const V& v) {
                for (int i = 0; i < V::length(); ++i)
                    if (v[i] < min[i]) return false;
                return true;
            },
            "must not be below " + detail::RuleText(min[0]) + " on any axis");
    }
}

/// Refuses values at or below `lo` (a time between ticks, a rate).
template <class T, class F, class C>
void FieldAbove(TypeBuilder<T>& b, F C::*member, FieldValue<F> lo) {
    FieldRule(
        b, member, [lo](const FieldValue<F>& v) { return v > lo; },
        "must be above " + detail::RuleText(lo));
}

/// Refuses values outside [lo, hi].
template <class T, class F, class C>
void FieldInRange(TypeBuilder<T>& b, F C::*member, FieldValue<F> lo, FieldValue<F> hi) {
    FieldRule(
        b, member, [lo, hi](const FieldValue<F>& v) { return v >= lo && v <= hi; },
        "must be in " + detail::RuleText(lo) + ".." + detail::RuleText(hi));
}

}  // namespace engine
