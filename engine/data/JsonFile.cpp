/*
 * Turns JSON text or a data file into a parsed value, or into messages saying why there is none.
 * Parse goes through the text twice: a first pass that builds nothing and looks for syntax errors
 * and repeated keys, then a plain parse that builds the value once the first pass has found
 * neither. Read puts its file checks before that, from cheap to costly: regular file, size,
 * contents. A missing or unreadable file adds no message, so a caller who must tell these cases
 * apart has to pass in a failure code.
 */
#include "engine/data/JsonFile.h"

#include <set>

#include "engine/platform/FileChecks.h"

namespace engine {

namespace {

using nlohmann::json;

// The first pass: syntax and duplicate keys, without building anything. (nlohmann's parser
// with a callback looks through every sibling of each object it closes, which made a list
// of 200,000 objects take seconds; this pass and a plain parse are both linear.)
class KeyCheck : public nlohmann::json_sax<json> {
  public:
    std::vector<std::string> duplicates;
    std::string parseError;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys_.emplace_back();
        return true;
    }
    // Compares with the innermost open object's keys alone: {"a":{"a":1}} passes, {"a":1,"a":2}
    // gives one message. Returning true keeps the pass going, so later duplicates are reported
    // too.
    bool key(string_t& key) override {
        if (!keys_.empty() && !keys_.back().insert(key).second)
            duplicates.push_back("duplicate key " + json(key).dump());
        return true;
    }
    bool end_object() override {
        if (!keys_.empty()) keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Returning false ends the pass and makes sax_parse return false, which sends Parse down
        // its error branch.
        parseError = e.what();
        return false;
    }

  private:
    std::vector<std::set<std::string>> keys_;  // one set per open object
};

}  // namespace

std::optional<nlohmann::json> JsonFile::Parse(const std::string& text,
                                              std::vector<std::string>& errors) {
    KeyCheck check;
    if (!json::sax_parse(text, &check)) {
        std::string what = check.parseError;
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; keep the position.
        if (const size_t close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        errors.push_back(what);
        return std::nullopt;
    }
    if (!check.duplicates.empty()) {
        errors.insert(errors.end(), check.duplicates.begin(), check.duplicates.end());
        return std::nullopt;
    }
    // The first pass has accepted this same text, so the throwing form of parse is used without a
    // handler.
    return json::parse(text);
}

std::optional<nlohmann::json> JsonFile::Read(const std::filesystem::path& file,
                                             std::vector<std::string>& errors, Failure* failure) {
    if (failure) *failure = Failure::None;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (failure) *failure = Failure::Missing;
        return std::nullopt;
    }
    // Checked before reading, so that an oversized file gets a message naming both sizes. If the
    // size cannot be had, the read below decides.
    if (const uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxFileBytes) {
        if (failure) *failure = Failure::Malformed;
        errors.push_back("it holds " + FileChecks::SizeText(size) + ", more than the " +
                         FileChecks::SizeText(kMaxFileBytes) + " a data file may hold");
        return std::nullopt;
    }
    std::string text, why;
    if (!FileChecks::ReadRegularFile(file, kMaxFileBytes, text, why)) {
        if (failure) *failure = Failure::Unreadable;
        return std::nullopt;
    }
    auto value = Parse(text, errors);
    if (!value && failure) *failure = Failure::Malformed;
    return value;
}

}  // namespace engine
