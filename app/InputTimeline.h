// InputTimeline: the scripted input of a headless run, read from JSON lines such as
//   {"t": 1.0, "axis": "Vertical", "value": 1}   {"t": 2.0, "key": "space"}
//   {"t": 3.0, "click": "Canvas/Upgrades/SpeedButton"}   {"t": 4.0, "joystick": [0.3, 0.9]}
//   {"t": 5.0, "focus": false}   {"t": 6.0, "pause": true}
// A key is one the game answers: "escape" and "gamepad start" (the settings screen) and, in a
// run with --debug, the debug keys.
// Each action is applied at the start of the first frame whose unscaled time reaches its `t`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace app {

class InputTimeline {
  public:
    /// One scripted action.
    struct Action {
        enum class Kind { Axis, Key, Click, Joystick, Focus, Pause };
        double t = 0;  // unscaled seconds
        Kind kind = Kind::Key;
        std::string name;    // axis name, key name or UI object path
        float x = 0, y = 0;  // axis value in x; joystick direction in x, y
        bool flag = false;   // focus or pause
        int line = 0;        // line of the file, for messages
    };

    /// The largest timeline file read: some 300,000 actions.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;

    /// Reads `file`, a regular file of at most kMaxFileBytes; nullopt with `error` ("FILE:
    /// reason", or "FILE:LINE: reason" on the first bad line) otherwise.
    static std::optional<InputTimeline> Load(const std::filesystem::path& file, std::string& error);
    /// Reads JSON lines from `text`; `source` names it in errors.
    static std::optional<InputTimeline> Parse(std::string_view text, const std::string& source,
                                              std::string& error);

    /// Applies, in time order (file order for equal times), every action not yet applied whose
    /// time is at or before `frameTime`, the unscaled time of the frame about to run.
    void ApplyDue(double frameTime, engine::Engine& eng);

    const std::vector<Action>& Actions() const { return actions_; }
    /// Actions not yet applied.
    size_t Remaining() const { return actions_.size() - next_; }
    /// The first press of a debug key (which acts only with --debug), or nullptr.
    const Action* FirstDebugKey() const;

  private:
    void Apply(const Action& a, engine::Engine& eng);

    std::vector<Action> actions_;  // sorted by time, stable
    size_t next_ = 0;
    std::string source_;
};

}  // namespace app
