// Notices: the short lines a player is told on screen when progress is at stake: a save that
// could not be read (and where it is kept), one cut to fit the level, a setting reset, a save
// that cannot be written. The log says the same in its own words; these are the player's.
//
// Anything may raise one at any moment, with a level's screen up or not: the settings are read
// before the first scene, a level change fails just before the next scene loads, the browser's
// storage fails between frames. So they wait here, for the process (a player's device has one
// screen), until a level's NoticeBoard takes them, oldest first; the board says when each was
// shown, which the state summary reports (`notices`).
//
// The browser's page calls Show (through the web entry point) when the data folder cannot be
// written to its storage; anything in the game or the app may do the same.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Notices {
  public:
    /// Notices waiting for a screen at most; a newer one lets the oldest go.
    static constexpr size_t kMaxWaiting = 16;
    /// Shown notices the state summary keeps, the newest.
    static constexpr size_t kKeptShown = 100;
    /// Characters of one notice at most (a longer text is cut): one short line.
    static constexpr size_t kMaxLength = 160;

    /// Queues `text`, one short line in the player's words, for the screen. The same text still
    /// waiting is not queued twice (the board renews one that is on the screen). Main thread
    /// only; may be called before any scene exists.
    static void Show(std::string_view text);
    /// Show, but only the first time `topic` is raised until it is Settled: a failure that
    /// repeats at every save is told once, and again once it has stopped and comes back.
    static void ShowOnce(std::string_view topic, std::string_view text);
    /// What `topic` names is over (a save went through): its next ShowOnce shows again.
    static void Settle(std::string_view topic);

    /// The oldest waiting notice, taken off the queue (for the board); nullopt when none.
    static std::optional<std::string> Take();
    /// Notes that `text` appeared on the screen at `time` (unscaled seconds).
    static void MarkShown(const std::string& text, double time);

    struct Entry {
        std::string text;
        std::optional<double> shownAt;  ///< unscaled seconds; none while still waiting
    };
    /// The notices of the run: those shown (the newest kKeptShown, oldest first), then those
    /// still waiting.
    static std::vector<Entry> All();
    /// The texts waiting, oldest first.
    static std::vector<std::string> Waiting();
    /// Forgets everything (a new process).
    static void ResetForTests();
};

}  // namespace game
