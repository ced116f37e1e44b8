// JsonFile: reads a data file (scene, template, catalogue, project table) into JSON with
// errors a level designer can act on: the parse position from nlohmann, and duplicate keys,
// which the parser would otherwise resolve silently by keeping the last one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class JsonFile {
  public:
    /// The largest data file read (the largest level is under 300 KiB): its parsed form
    /// takes many times the text.
    static constexpr uint64_t kMaxFileBytes = 8u << 20;

    /// Why a read failed.
    enum class Failure { None, Missing, Unreadable, Malformed };

    /// Parses `file`. On a missing or unreadable file: nullopt and `failure` set. On bad JSON:
    /// nullopt with one message per problem in `errors` (no file name; the caller adds it),
    /// e.g. "parse error at line 3, column 5: ...". Duplicate keys and a file larger than
    /// kMaxFileBytes are reported the same way.
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file,
                                              std::vector<std::string>& errors,
                                              Failure* failure = nullptr);
    /// Parses text the same way (for tests and in-memory data).
    static std::optional<nlohmann::json> Parse(const std::string& text,
                                               std::vector<std::string>& errors);
};

}  // namespace engine
