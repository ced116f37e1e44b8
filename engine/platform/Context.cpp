/*
 * Switches the registered services between contexts by repointing one cached pointer per slot.
 * Register gives a slot a lasting index, which is also its place in each context's state table,
 * and StateOf fills that table on demand. Install, Withdraw and Scope edit one shared stack of
 * contexts, and Use then points the slots at its top, or at the process's context when the stack
 * is empty.
 */
#include "engine/platform/Context.h"

#include <algorithm>

namespace engine {

namespace {

// Both are made on first use (slots register from static initialisers of other files) and never
// let go, so a service read while the program ends still finds them.
struct Registry {
    std::vector<ContextSlotBase*> slots;    // by index
    std::vector<ContextSlotBase*> byOrder;  // the order Reset takes them: by order, then listing
};

Registry& Slots() {
    static Registry& registry = *new Registry;
    return registry;
}

// The contexts made in use (by Install and Scope), the one in use last.
std::vector<Context*>& InUse() {
    static std::vector<Context*>& inUse = *new std::vector<Context*>;
    return inUse;
}

}  // namespace

Context& Context::Process() {
    static Context& process = *new Context;
    return process;
}

Context::~Context() {
    // Comes first, so the slots point into another context before the states here are deleted.
    Withdraw();
    const Registry& registry = Slots();
    for (const ContextSlotBase* slot : registry.byOrder) {
        const auto i = static_cast<size_t>(slot->index_);
        if (i < states_.size() && states_[i] != nullptr) slot->Destroy(states_[i]);
    }
}

void Context::Reset() {
    for (Order order : kOrders) Reset(order);
}

void Context::Reset(Order order) {
    for (const ContextSlotBase* slot : Slots().byOrder)
        if (slot->order_ == order) ResetState(*slot);
}

std::vector<std::string> Context::Owners(Order order) {
    std::vector<std::string> owners;
    for (const ContextSlotBase* slot : Slots().byOrder)
        if (slot->order_ == order) owners.emplace_back(slot->owner_);
    return owners;
}

void Context::ResetState(const ContextSlotBase& slot) {
    const auto i = static_cast<size_t>(slot.index_);
    if (i < states_.size() && states_[i] != nullptr) slot.Reset(states_[i]);
}

void* Context::StateOf(const ContextSlotBase& slot) {
    const auto i = static_cast<size_t>(slot.index_);
    // A slot registered after the table was last sized lies past its end, so the table grows to
    // cover every slot listed so far.
    if (i >= states_.size()) states_.resize(Slots().slots.size(), nullptr);
    if (states_[i] == nullptr) states_[i] = slot.Make();
    return states_[i];
}

void Context::Use(Context& context) {
    if (current_ == &context) return;
    current_ = &context;
    // StateOf makes what is missing, so a switch builds the state of every listed slot, read or
    // not.
    for (ContextSlotBase* slot : Slots().slots) slot->current_ = context.StateOf(*slot);
}

void Context::Install() {
    InUse().push_back(this);
    Use(*this);
}

void Context::Withdraw() {
    std::vector<Context*>& inUse = InUse();
    // Drops every entry of this context, so no pointer to it stays on the stack once it is
    // destroyed.
    std::erase(inUse, this);
    if (current_ == this) Use(inUse.empty() ? Process() : *inUse.back());
}

Context::Scope::Scope(Context& context) : context_(context) {
    context.Install();
}

Context::Scope::~Scope() {
    std::vector<Context*>& inUse = InUse();
    const auto last = std::find(inUse.rbegin(), inUse.rend(), &context_);
    // Removes only the latest entry, so an outer Install or Scope of the same context stands: A,
    // B, A becomes A, B. No entry is found if the context was withdrawn meanwhile.
    if (last != inUse.rend()) inUse.erase(std::next(last).base());
    Use(inUse.empty() ? Process() : *inUse.back());
}

bool ContextSlotBase::Register() {
    if (index_ >= 0) return true;
    Registry& registry = Slots();
    index_ = static_cast<int>(registry.slots.size());
    registry.slots.push_back(this);
    // upper_bound puts the slot after those of equal order, which keeps them in registration
    // order.
    const auto at =
        std::upper_bound(registry.byOrder.begin(), registry.byOrder.end(), order_,
                         [](Context::Order o, const ContextSlotBase* s) { return o < s->order_; });
    registry.byOrder.insert(at, this);
    return true;
}

void* ContextSlotBase::Attach() {
    Register();
    current_ = Context::Current().StateOf(*this);
    return current_;
}

}  // namespace engine
