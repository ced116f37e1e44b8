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
    for (const Entry& e : Registered()) e.reset();
}

std::vector<std::string> ProcessState::Owners() {
    std::vector<std::string> out;
    for (const Entry& e : Registered()) out.push_back(e.owner);
    return out;
}

}  // namespace engine
