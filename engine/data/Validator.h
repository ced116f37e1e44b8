// Validator: checks a whole assets folder without running anything: the project table, every
// catalogue entry, every scene (built into a throwaway scene that is never activated, then each
// of its components asked for its scene links) and every template on its own. `frostmine
// validate [DIR]` prints the errors and fails when any.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ValidationReport {
    std::vector<std::string> errors;  // each once, in the order found
    int scenes = 0;                   // scene files checked
    int templates = 0;                // template files checked
    bool Ok() const { return errors.empty(); }
};

class Validator {
  public:
    /// Checks everything under `assetsDir`. The asset database is pointed at it for the check
    /// and back at the previous folder afterwards (caches are emptied both times).
    static ValidationReport ValidateAll(const std::filesystem::path& assetsDir);
};

}  // namespace engine
