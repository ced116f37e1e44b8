// Template: one parsed template file (assets/templates/NAME.json: {"template": NAME, "root":
// OBJECT}). It holds only the data; SceneBuilder turns it into objects and Instantiate puts
// copies into a running scene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Template {
  public:
    std::string name;
    std::filesystem::path file;
    nlohmann::json root;  // the root OBJECT, as written

    /// Reads a template file expected to declare `name`. nullptr and one line per problem in
    /// `errors` (each naming the file) when it is missing, malformed or not a template.
    static std::shared_ptr<const Template> LoadFile(const std::filesystem::path& file,
                                                    const std::string& name,
                                                    std::vector<std::string>& errors);

  private:
    friend class SceneBuilder;
    friend class ExpansionCounter;
    // Whether the template builds cleanly, worked out once (templates are immutable and their
    // paths are relative to their own root, so the answer does not depend on the scene).
    enum class Check { NotYet, Running, Done };
    mutable Check check_ = Check::NotYet;
    mutable std::vector<std::string> checkErrors_;
    // How many objects an instance expands to (ExpansionCount), worked out once.
    enum class Count { NotYet, Running, Done };
    mutable Count countState_ = Count::NotYet;
    mutable uint64_t expandedCount_ = 0;
};

}  // namespace engine
