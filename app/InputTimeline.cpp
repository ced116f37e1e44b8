/*
 * Turns JSON-lines text into a time-sorted list of input actions and plays them into the engine as
 * a run advances. Load reads the file and hands its text to Parse, which checks each line through
 * ReadAction and gives up at the first bad one, so a timeline comes out only when the whole text
 * is good. ApplyDue then moves a cursor forward through the sorted list and sends what is due to
 * Input, the engine or the UI. The cursor has no way back, so a timeline plays once. A malformed
 * line is an error while parsing; a click that fails is only a warning during the run.
 */
#include "app/InputTimeline.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/FileChecks.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DebugKeys.h"

namespace app {

namespace {

using Json = nlohmann::json;

// Float frame times drift by far less than this over a long run; a frame is never this short.
constexpr double kTimeTolerance = 1e-5;

// A line must hold exactly one of these. A new entry needs its own branch in ReadAction, whose
// last branch takes whatever is left as a boolean and makes it Pause unless it is "focus".
constexpr const char* kActionKeys[] = {"axis", "key", "click", "joystick", "focus", "pause"};

std::string Lower(std::string name) {
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool IsDebugKey(const std::string& name) {
    const std::string lower = Lower(name);
    for (std::string_view k : game::DebugKeys::kAll)
        if (lower == k) return true;
    return false;
}

// The keys a press can reach in a headless run: Escape and a gamepad's Start (the settings
// screen), and the game manager's debug keys. (Walking is the "axis" action; F11 belongs to
// the window.)
bool IsKnownKey(const std::string& name) {
    const std::string lower = Lower(name);
    return lower == engine::Input::kEscapeKey || lower == engine::Input::kStartButton ||
           IsDebugKey(name);
}

// Drops the library's bracketed prefix: "[json.exception.parse_error.101] parse error at..."
// becomes "parse error at...". Text without one is returned whole.
std::string PlainReason(const std::string& what) {
    if (!what.empty() && what.front() == '[')
        if (size_t end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    return what;
}

bool IsFiniteNumber(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// Fills `a` from one parsed line; returns "" or the reason the line is bad.
std::string ReadAction(const Json& j, InputTimeline::Action& a) {
    using Kind = InputTimeline::Action::Kind;
    if (!j.is_object()) return "expected a JSON object, got " + j.dump();
    // Presence is tested before each lookup because operator[] on a const Json is undefined for a
    // missing key.
    if (!j.contains("t")) return "missing \"t\" (the time in seconds)";
    if (!IsFiniteNumber(j["t"]) || j["t"].get<double>() < 0)
        return "\"t\" must be a number of seconds, 0 or more";
    a.t = j["t"].get<double>();

    std::string action;
    for (const char* key : kActionKeys) {
        if (!j.contains(key)) continue;
        // {"t": 1, "key": "r", "click": "A"} stops here with both names, rather than one silently
        // winning.
        if (!action.empty())
            return "one action a line, found both \"" + action + "\" and \"" + key + "\"";
        action = key;
    }
    if (action.empty())
        return "no action: expected one of axis, key, click, joystick, focus, pause";
    // Extra fields are refused so that a misspelt or misplaced one is noticed: "value" passes
    // beside "axis" but not beside "key".
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (key != "t" && key != action && !(action == "axis" && key == "value"))
            return "unknown field \"" + key + "\"";
    }

    const Json& v = j[action];
    if (action == "axis") {
        if (!v.is_string() || (v.get<std::string>() != engine::Input::kHorizontal &&
                               v.get<std::string>() != engine::Input::kVertical))
            return "\"axis\" must be \"Horizontal\" or \"Vertical\", got " + v.dump();
        if (!j.contains("value")) return "an axis action needs a \"value\"";
        if (!IsFiniteNumber(j["value"]))
            return "\"value\" must be a number, got " + j["value"].dump();
        a.kind = Kind::Axis;
        a.name = v.get<std::string>();
        a.x = j["value"].get<float>();
    } else if (action == "key" || action == "click") {
        if (!v.is_string() || v.get<std::string>().empty())
            return "\"" + action + "\" must be a non-empty string, got " + v.dump();
        a.kind = action == "key" ? Kind::Key : Kind::Click;
        a.name = v.get<std::string>();
        // Debug keys pass whether or not the run has --debug; FirstDebugKey lets a caller find
        // them.
        if (a.kind == Kind::Key && !IsKnownKey(a.name))
            return "unknown key " + v.dump() +
                   " (a press reaches escape, gamepad start and, with --debug, r, t, space and c)";
    } else if (action == "joystick") {
        // The size test must come before v[0] and v[1], which are undefined past the end of a
        // const array.
        if (!v.is_array() || v.size() != 2 || !IsFiniteNumber(v[0]) || !IsFiniteNumber(v[1]))
            return "\"joystick\" must be [horizontal, vertical], got " + v.dump();
        a.kind = Kind::Joystick;
        a.x = v[0].get<float>();
        a.y = v[1].get<float>();
    } else {
        if (!v.is_boolean()) return "\"" + action + "\" must be true or false, got " + v.dump();
        a.kind = action == "focus" ? Kind::Focus : Kind::Pause;
        a.flag = v.get<bool>();
    }
    return "";
}

}  // namespace

std::optional<InputTimeline> InputTimeline::Load(const std::filesystem::path& file,
                                                 std::string& error) {
    std::string text, why;
    if (!engine::FileChecks::ReadRegularFile(file, kMaxFileBytes, text, why)) {
        error = file.string() + ": cannot read the input timeline: " + why;
        return std::nullopt;
    }
    return Parse(text, file.string(), error);
}

std::optional<InputTimeline> InputTimeline::Parse(std::string_view text, const std::string& source,
                                                  std::string& error) {
    InputTimeline timeline;
    timeline.source_ = source;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then lands past the end and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so messages give the line's real place in the
        // file.
        ++lineNumber;
        // The "\r" lets blank lines of a CRLF file pass; on other lines the JSON parser takes it
        // as whitespace.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;  // blank lines are fine

        Action a;
        a.line = lineNumber;
        std::string reason;
        try {
            reason = ReadAction(Json::parse(line), a);
        } catch (const Json::exception& e) {
            reason = "not JSON: " + PlainReason(e.what());
        }
        if (!reason.empty()) {
            error = source + ":" + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        timeline.actions_.push_back(std::move(a));
    }
    // ApplyDue stops at the first action not yet due, so it relies on this order.
    std::stable_sort(timeline.actions_.begin(), timeline.actions_.end(),
                     [](const Action& l, const Action& r) { return l.t < r.t; });
    return timeline;
}

// The list is sorted, so this is the earliest press in time, not the topmost in the file. The
// pointer is into this timeline and must not outlive it.
const InputTimeline::Action* InputTimeline::FirstDebugKey() const {
    for (const Action& a : actions_)
        if (a.kind == Action::Kind::Key && IsDebugKey(a.name)) return &a;
    return nullptr;
}

void InputTimeline::ApplyDue(double frameTime, engine::Engine& eng) {
    // Without the tolerance, a frame at 0.999995 s would miss an action at 1.0 and apply it a
    // frame late; 0.999995 + 0.00001 reaches it. Several actions can fall due in one frame.
    while (next_ < actions_.size() && actions_[next_].t <= frameTime + kTimeTolerance)
        Apply(actions_[next_++], eng);
}

void InputTimeline::Apply(const Action& a, engine::Engine& eng) {
    using engine::Input;
    switch (a.kind) {
        case Action::Kind::Axis:
            Input::SetAxis(a.name, a.x);
            break;
        case Action::Kind::Key:
            Input::PressKey(a.name);
            break;
        case Action::Kind::Joystick:
            Input::SetJoystick(a.x, a.y);
            break;
        case Action::Kind::Focus:
            eng.SetFocus(a.flag);
            break;
        case Action::Kind::Pause:
            eng.SetPause(a.flag);
            break;
        case Action::Kind::Click: {
            std::string error;
            // Looked up when the click falls due, so the path is resolved in the scene active at
            // that moment.
            engine::Scene* scene = eng.ActiveScene();
            if (!scene)
                error = "no scene is loaded";
            else if (!engine::UiSystem::ClickPath(*scene, a.name, error) && error.empty())
                error = "not clicked";
            // ClickPath may fail without giving a reason, hence the fallback text above. The
            // cursor has already moved on, so a failed click is not tried again.
            if (!error.empty())
                engine::Log::Warning(source_ + ":" + std::to_string(a.line) + ": click \"" +
                                     a.name + "\" failed: " + error);
            break;
        }
    }
}

}  // namespace app
