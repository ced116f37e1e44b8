// StateReport: the JSON summary a headless run writes with --state-out. Each part of the game
// adds the keys it owns through a contributor; the app calls Build at exit.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class StateReport {
  public:
    /// Fills `out[key]` (or several keys) from the live game; called once per Build.
    using Contributor = std::function<void(nlohmann::json& out)>;

    /// Adds a contributor; contributors run in the order they were added.
    static void Add(std::string owner, Contributor fn);
    /// Runs every contributor into one object.
    static nlohmann::json Build();

  private:
    struct Entry {
        std::string owner;
        Contributor fn;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace engine
