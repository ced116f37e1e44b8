// Context: each context keeps its own state of every service, the slots follow the context in
// use through scopes and installs however they end, and a reset or the end of a context lets
// the states go in order.
#include "engine/platform/Context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

// What the test services' states did, in order.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

struct Counter {
    int value = 0;
};
constinit ContextSlot<Counter> counter{"test Counter", Context::Order::Engine};

// Notes its end, and keeps its address through a reset of its own.
struct Held {
    std::string name = "fresh";
    ~Held() { Journal().push_back("end of " + name); }
};
void Restart(Held& held) {
    Journal().push_back("restart of " + held.name);
    held.name = "fresh";
}
constinit ContextSlot<Held> heldLast{"test held (above)", Context::Order::Above, &Restart};
constinit ContextSlot<Held> heldFirst{"test held (log)", Context::Order::Log, &Restart};

TEST(ContextTest, EachContextKeepsItsOwnStateAndScopesGiveTheOneBeforeBack) {
    counter->value = 1;  // the process's own
    Context a;
    Context b;
    {
        Context::Scope inA(a);
        EXPECT_EQ(&Context::Current(), &a);
        EXPECT_EQ(counter->value, 0) << "a new context starts fresh";
        counter->value = 2;
        {
            Context::Scope inB(b);
            counter->value = 3;
            {
                Context::Scope inAAgain(a);
                EXPECT_EQ(counter->value, 2);
            }
            EXPECT_EQ(counter->value, 3);
        }
        EXPECT_EQ(counter->value, 2);
    }
    EXPECT_EQ(&Context::Current(), &Context::Process());
    EXPECT_EQ(counter->value, 1);
}

TEST(ContextTest, AnInstalledContextStaysInUseUntilWithdrawnInWhateverOrder) {
    auto first = std::make_unique<Context>();
    auto second = std::make_unique<Context>();
    first->Install();
    counter->value = 10;
    second->Install();
    counter->value = 20;
    first->Withdraw();
    EXPECT_EQ(&Context::Current(), second.get()) << "the one made in use last stays";
    EXPECT_EQ(counter->value, 20);
    first.reset();
    {
        Context::Scope in(*second);
        second.reset();  // ended inside its own scope: nothing is left pointing at it
        EXPECT_EQ(&Context::Current(), &Context::Process());
        EXPECT_EQ(counter->value, 0);
    }
    EXPECT_EQ(&Context::Current(), &Context::Process());
}

TEST(ContextTest, AResetAndTheEndOfAContextTakeTheStatesByOrder) {
    Journal().clear();
    {
        Context c;
        Context::Scope in(c);
        heldLast->name = "last";
        heldFirst->name = "first";
        counter->value = 5;
        Held* address = &*heldFirst;

        c.Reset();
        EXPECT_THAT(Journal(), ElementsAre("restart of first", "restart of last"));
        EXPECT_EQ(&*heldFirst, address) << "a state with a reset of its own stays where it was";
        EXPECT_EQ(heldFirst->name, "fresh");
        EXPECT_EQ(counter->value, 0) << "a plain state is made afresh";

        heldLast->name = "last";
        heldFirst->name = "first";
        Journal().clear();
    }
    EXPECT_THAT(Journal(), ElementsAre("end of first", "end of last"));
    EXPECT_EQ(heldFirst->name, "fresh") << "the process's own state was never touched";

    const std::vector<std::string> log = Context::Owners(Context::Order::Log);
    EXPECT_NE(std::find(log.begin(), log.end(), "test held (log)"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "test held (above)"), log.end());
}

}  // namespace
}  // namespace engine
