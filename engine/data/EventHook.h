// EventHook: an editor-wired callback list (target object, component type, method, optional
// argument), as buttons, toggles and contact areas use. Code may add listeners too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Reflect.h"

namespace engine {

struct HookCall {
    Handle<SceneObject> target;
    std::string component;  // registered type name
    std::string method;
    HookArg arg;  // monostate: the caller's argument (e.g. a toggle's new value) is passed
};

class EventHook {
  public:
    std::vector<HookCall> calls;

    /// Calls every hook in order, then every code listener. A hook whose target is gone, or
    /// whose component or method is missing, is skipped with one log line. Allocates nothing:
    /// listeners added or removed by a listener take effect when the outermost Invoke returns
    /// (an Invoke hears the listeners it started with), and a hook that changes `calls` is
    /// seen from the next entry on.
    void Invoke(const HookArg& dynamicArg = {}) const;
    void AddListener(std::function<void(const HookArg&)> fn);
    void RemoveAllListeners();
    size_t ListenerCount() const;

  private:
    void ApplyPending() const;

    mutable std::vector<std::function<void(const HookArg&)>> listeners_;
    // Changes asked for while Invoke runs.
    mutable std::vector<std::function<void(const HookArg&)>> added_;
    mutable bool clearAsked_ = false;
    mutable int invoking_ = 0;
};

/// Scene data form: [{"target": "Path/To/Object", "component": "Buttons", "method": "Reload",
/// "arg": 3}], where "arg" is optional (bool, int, float or string).
template <>
struct FieldCodec<EventHook> {
    static const char* Name() { return "hook"; }
    static void Read(EventHook& v, const Json& j, LoadContext& c);
    static Json Write(const EventHook& v);
};

}  // namespace engine
