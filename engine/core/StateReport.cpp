/*
 * Keeps a process-wide list of contributors and runs them in turn on one JSON object, where a
 * later one can overwrite an earlier key.
 */
#include "engine/core/StateReport.h"

#include <vector>

namespace engine {

std::vector<StateReport::Entry>& StateReport::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

void StateReport::Add(std::string owner, Contributor fn) {
    Entries().push_back({std::move(owner), std::move(fn)});
}

nlohmann::json StateReport::Build() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& e : Entries()) e.fn(out);
    return out;
}

}  // namespace engine
