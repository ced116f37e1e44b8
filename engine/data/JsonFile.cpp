/*
 * Turns text or a file's bytes into a JSON value, or into messages that say why not. Read checks
 * the path, loads the whole file and hands its text to Parse, which runs the parser with a
 * callback that watches the keys of each open object. Only Parse adds messages; a file that can't
 * be opened or read is told through the failure code alone.
 */
#include "engine/data/JsonFile.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace engine {

std::optional<nlohmann::json> JsonFile::Parse(const std::string& text,
                                              std::vector<std::string>& errors) {
    using nlohmann::json;
    // The innermost object is last. {"a":{"a":1}} uses two sets and passes, while {"a":1,"a":2}
    // fails its second insert.
    std::vector<std::set<std::string>> keys;  // one set per open object
    std::vector<std::string> duplicates;
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                keys.emplace_back();
                break;
            case json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case json::parse_event_t::key:
                if (!keys.empty() && parsed.is_string() &&
                    !keys.back().insert(parsed.get<std::string>()).second)
                    duplicates.push_back("duplicate key " + parsed.dump());
                break;
            default:
                break;
        }
        // Returning false would drop the value from the result.
        return true;
    };
    json value;
    try {
        value = json::parse(text, callback);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; keep the position.
        if (const size_t close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        errors.push_back(what);
        return std::nullopt;
    }
    // A syntax error returns earlier, so duplicates found before it go unreported.
    if (!duplicates.empty()) {
        errors.insert(errors.end(), duplicates.begin(), duplicates.end());
        return std::nullopt;
    }
    return value;
}

std::optional<nlohmann::json> JsonFile::Read(const std::filesystem::path& file,
                                             std::vector<std::string>& errors, Failure* failure) {
    if (failure) *failure = Failure::None;
    std::error_code ec;
    // The error_code overload doesn't throw. A directory also counts as Missing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (failure) *failure = Failure::Missing;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (failure) *failure = Failure::Unreadable;
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching the end doesn't set bad(). An empty file goes on to Parse and ends as Malformed.
    if (in.bad()) {
        if (failure) *failure = Failure::Unreadable;
        return std::nullopt;
    }
    auto value = Parse(text, errors);
    if (!value && failure) *failure = Failure::Malformed;
    return value;
}

}  // namespace engine
