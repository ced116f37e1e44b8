/*
 * Runs an event's reactions: first the calls named in scene data, looked up afresh each time on
 * their target object, then the listeners added from code. Listener changes made while listeners
 * run are parked in added_ and clearAsked_, and ApplyPending carries them out when the outermost
 * run ends. The codec reads the calls from JSON, checks them against the TypeRegistry and leaves
 * finding the target to the load context's deferred work.
 */
#include "engine/data/EventHook.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/Log.h"

namespace engine {

// While listeners run, a new one is parked: growing listeners_ could move the function being
// executed.
void EventHook::AddListener(std::function<void(const HookArg&)> fn) {
    (invoking_ ? added_ : listeners_).push_back(std::move(fn));
}

// During a run the list must stay, so the removal is only noted, and listeners not yet reached
// still get this event. Those parked so far are dropped at once, while any added after this call
// survive.
void EventHook::RemoveAllListeners() {
    if (invoking_) {
        clearAsked_ = true;
        added_.clear();
    } else {
        listeners_.clear();
    }
}

// Gives the count as it will be once parked changes are applied. If one of three running listeners
// removes all and then adds one, the answer is already 1.
size_t EventHook::ListenerCount() const {
    return clearAsked_ ? added_.size() : listeners_.size() + added_.size();
}

void EventHook::ApplyPending() const {
    // Clearing comes before appending, or listeners added after a RemoveAllListeners would be lost
    // with the old ones.
    if (clearAsked_) listeners_.clear();
    clearAsked_ = false;
    for (auto& fn : added_) listeners_.push_back(std::move(fn));
    added_.clear();
}

void EventHook::Invoke(const HookArg& dynamicArg) const {
    // By index, re-reading the list: a hook may change it (nothing is kept across a call but
    // the argument, copied first: a short string argument stays in place, no allocation).
    for (size_t i = 0; i < calls.size(); ++i) {
        const HookCall& call = calls[i];
        SceneObject* target = call.target.Get();
        if (!target) {
            Log::Warning("Event hook " + call.component + "." + call.method +
                         " skipped: its target is gone");
            continue;
        }
        Component* comp = nullptr;
        const MethodInfo* method = nullptr;
        for (auto& c : target->Components()) {
            // The first component with this type name decides, even if it lacks the method; a
            // second one of the same type is not tried.
            if (c->TypeName() != call.component || !c->Type()) continue;
            comp = c.get();
            method = c->Type()->FindMethod(call.method);
            break;
        }
        if (!comp || !method) {
            Log::Warning("Event hook " + call.component + "." + call.method +
                         " skipped: not found on " + target->Path());
            continue;
        }
        // A method without a parameter is called whatever argument the hook or the event carries.
        if (method->argIndex == 0) {
            method->call(*comp, {});
            continue;
        }
        // An argument fixed in the scene data wins; without one, the event's own is passed on.
        const HookArg arg =
            std::holds_alternative<std::monostate>(call.arg) ? dynamicArg : call.arg;
        // The types must match exactly, as nothing is converted here: an event that sends an int
        // (index 2) does not reach a method taking a float (index 3).
        if (method->argIndex != arg.index()) {
            Log::Warning("Event hook " + call.component + "." + call.method +
                         " skipped: wrong argument type");
            continue;
        }
        method->call(*comp, arg);
    }
    // Listeners added or removed meanwhile wait for the outermost Invoke's end, so the list
    // does not move under the one running.
    struct Running {
        // Counts nested runs, so an Invoke made from a listener goes from 2 back to 1 and applies
        // nothing. Being a destructor, the second half also runs when a listener throws. Only the
        // listener loop is counted: a listener added by one of the calls above, outside any run,
        // joins at once and gets this event.
        const EventHook& hook;
        explicit Running(const EventHook& h) : hook(h) { ++hook.invoking_; }
        ~Running() {
            if (--hook.invoking_ == 0) hook.ApplyPending();
        }
    } running(*this);
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) listeners_[i](dynamicArg);
}

void FieldCodec<EventHook>::Read(EventHook& v, const Json& j, LoadContext& c) {
    v.calls.clear();
    if (j.is_null()) return;
    if (!j.is_array()) return c.Error("expected a list of hook calls, got " + j.dump());
    v.calls.reserve(j.size());
    for (auto& e : j) {
        // A malformed entry is skipped whole, while the checks further down report a problem but
        // still store the call.
        if (!e.is_object() || !e.contains("target") || !e.contains("component") ||
            !e.contains("method") || !e["target"].is_string() || !e["component"].is_string() ||
            !e["method"].is_string()) {
            c.Error("a hook call needs \"target\", \"component\" and \"method\" strings, got " +
                    e.dump());
            continue;
        }
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "component" && key != "method" && key != "arg")
                c.Error("unknown key \"" + key + "\" in hook call");
        HookCall call;
        call.component = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(call.component);
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!type)
            c.Error("hook names unknown component type \"" + call.component + "\"");
        else if (!method)
            c.Error("component " + call.component + " has no hook method \"" + call.method + "\"");
        // Without "arg" the call keeps the empty alternative, which makes Invoke pass on the
        // event's argument.
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            // The integer test must come before the general number test, which is true for
            // integers as well and would turn 2 into a float.
            if (a.is_boolean())
                call.arg = a.get<bool>();
            else if (a.is_number_integer()) {
                int n = 0;
                FieldCodec<int>::Read(n, a, c);  // reports a value outside 32 bits
                call.arg = n;
            } else if (a.is_number())
                call.arg = a.get<float>();
            else if (a.is_string())
                call.arg = a.get<std::string>();
            else
                c.Error("hook argument must be a bool, number or string, got " + a.dump());
            // An int literal may feed a float method.
            if (method && method->argIndex == 3 && std::holds_alternative<int>(call.arg))
                call.arg = static_cast<float>(std::get<int>(call.arg));
            if (method && method->argIndex != call.arg.index())
                c.Error("hook argument type does not match " + call.component + "." + call.method);
        }
        v.calls.push_back(std::move(call));
        const std::string path = e["target"].get<std::string>();
        // The place in calls, not in the JSON list: if the first entry was skipped, the second is
        // stored at 0. An index also stays right if the vector moves its elements.
        const size_t index = v.calls.size() - 1;
        EventHook* hook = &v;
        // The context decides when this runs, so a path may name an object that does not exist
        // yet. The hook and the context are held by address and must stay where they are until
        // then.
        c.Defer([hook, index, path, &c] {
            SceneObject* o = c.ResolveObject(path);
            if (!o) return c.Error("hook target: no object at path \"" + path + "\"");
            hook->calls[index].target = o;
        });
    }
}

Json FieldCodec<EventHook>::Write(const EventHook& v) {
    Json a = Json::array();
    for (auto& call : v.calls) {
        Json o{{"target", call.target ? Json(call.target->Path()) : Json(nullptr)},
               {"component", call.component},
               {"method", call.method}};
        std::visit(
            [&](auto&& x) {
                using X = std::decay_t<decltype(x)>;
                // An empty argument is left out, so reading the data back again gives a call that
                // takes the event's own.
                if constexpr (!std::is_same_v<X, std::monostate>) o["arg"] = x;
            },
            call.arg);
        a.push_back(std::move(o));
    }
    return a;
}

}  // namespace engine
