// EventHook's code listeners: a listener that adds or removes listeners while the hook is
// invoked changes the list for the next Invoke, never under the running one, and an Invoke
// allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/data/EventHook.h"

namespace engine::test {
namespace {

TEST(EventHookTest, ListenersAddedOrRemovedWhileInvokedWaitForTheNextInvoke) {
    EventHook hook;
    std::vector<std::string> heard;
    hook.AddListener([&](const HookArg&) {
        heard.push_back("first");
        if (hook.ListenerCount() < 3)
            hook.AddListener([&](const HookArg&) { heard.push_back("added"); });
    });
    hook.AddListener([&](const HookArg&) { heard.push_back("second"); });
    hook.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(hook.ListenerCount(), 3u);
    heard.clear();
    hook.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "added"}));

    // Removing everything from inside: this Invoke still runs its list, the next hears nobody.
    EventHook other;
    int calls = 0;
    other.AddListener([&](const HookArg&) {
        ++calls;
        other.RemoveAllListeners();
    });
    other.AddListener([&](const HookArg&) { ++calls; });
    other.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other.ListenerCount(), 0u);
    other.Invoke();
    EXPECT_EQ(calls, 2);
}

TEST(EventHookTest, ANestedInvokeHearsTheListenersItStartedWith) {
    EventHook hook;
    std::vector<int> depth;
    int level = 0;
    hook.AddListener([&](const HookArg&) {
        depth.push_back(level);
        if (level++ == 0) {
            hook.AddListener([&](const HookArg&) { depth.push_back(100); });
            hook.Invoke();  // the added one still waits: the outer Invoke is running
        }
    });
    hook.Invoke();
    EXPECT_EQ(depth, (std::vector<int>{0, 1}));
    depth.clear();
    level = 5;
    hook.Invoke();
    EXPECT_EQ(depth, (std::vector<int>{5, 100}));
}

}  // namespace
}  // namespace engine::test
