#include "engine/platform/ProcessState.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

struct Entry {
    std::string owner;
    ProcessState::ResetFn reset;
    ProcessState::Order order;
};

// Filled from static initialisers of other files, so made on first use; kept sorted by order,
// each order in the order its resets came.
std::vector<Entry>& Registered() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool ProcessState::Register(std::string owner, ResetFn reset, Order order) {
    std::vector<Entry>& entries = Registered();
    const auto at = std::upper_bound(entries.begin(), entries.end(), order,
                                     [](Order o, const Entry& e) { return o < e.order; });
    entries.insert(at, {std::move(owner), reset, order});
    return true;
}

void ProcessState::Reset() {
    Context& context = Context::Current();
    for (Order order : Context::kOrders) {
        context.Reset(order);
        for (const Entry& e : Registered())
            if (e.order == order) e.reset();
    }
}

std::vector<std::string> ProcessState::Owners() {
    std::vector<std::string> out;
    for (Order order : Context::kOrders) {
        for (std::string& owner : Context::Owners(order)) out.push_back(std::move(owner));
        for (const Entry& e : Registered())
            if (e.order == order) out.push_back(e.owner);
    }
    return out;
}

}  // namespace engine
