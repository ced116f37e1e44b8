// LevelTally: the per-level bookkeeping both bots keep for their lines and the state summary:
// the level being played (the stored level counter and the scene, since when) and the levels
// finished. A level ends when a scene loads after the counter rose (the player went through
// the portal); its line goes to `out` then. Loading the level in progress again (a restart)
// keeps its record. `Record` has level, scene, start, seconds, finished, Line() and Json().
// A run of thousands of levels keeps the records of the newest kKeptLevels (each level's line
// was written as it ended).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/RecentList.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SettingsKeys.h"

namespace app::autoplay {

template <class Record>
class LevelTally {
  public:
    /// "Level1", "Level2", ...: the scenes a record is kept for.
    static bool IsLevelScene(const std::string& name) { return name.rfind("Level", 0) == 0; }

    static constexpr size_t kKeptLevels = 1000;

    explicit LevelTally(std::ostream& out) : out_(out) {}

    /// Scene `name` was loaded at `now` (bot clock). Ends the level in progress when the
    /// counter rose past it (`onFinish(record, now)` may add to its record before it is kept).
    /// True when `name` begins a new record.
    template <class OnFinish>
    bool SceneLoaded(const std::string& name, double now, OnFinish onFinish) {
        const int counter =
            engine::Settings::GetInt(game::SettingsKeys::kLevel, game::SettingsKeys::kLevelDefault);
        if (inLevel_ && counter > current_.level) {
            current_.finished = true;
            current_.seconds = now - current_.start;
            onFinish(current_, now);
            levels_.Push(current_);
            out_ << "autoplay: " << current_.Line() << "\n";
            inLevel_ = false;
        }
        if (!IsLevelScene(name) || (inLevel_ && current_.scene == name)) return false;
        inLevel_ = true;
        current_ = {};
        current_.level = counter;
        current_.scene = name;
        current_.start = now;
        return true;
    }
    /// End of the run: writes the line of the level in progress.
    void Finish(double now) {
        if (!inLevel_) return;
        current_.seconds = now - current_.start;
        out_ << "autoplay: " << current_.Line() << "\n";
    }

    bool InLevel() const { return inLevel_; }
    /// The level in progress (level 0 before the first).
    Record& Current() { return current_; }
    const Record& Current() const { return current_; }
    /// The finished levels kept, oldest first.
    std::vector<Record> Levels() const { return levels_.Items(); }
    /// Finished levels whose records were let go to keep within kKeptLevels.
    uint64_t LevelsDropped() const { return levels_.Dropped(); }
    /// The finished levels' records as a list.
    nlohmann::json LevelsJson() const {
        nlohmann::json levels = nlohmann::json::array();
        for (const Record& r : levels_.Items()) levels.push_back(r.Json());
        return levels;
    }
    /// The record in progress, or null.
    nlohmann::json CurrentJson() const { return inLevel_ ? current_.Json() : nlohmann::json(); }
    /// A bot's report gets "levels", "current" and (after a long run) "levelsDropped".
    void AddTo(nlohmann::json& report) const {
        report["levels"] = LevelsJson();
        report["current"] = CurrentJson();
        if (LevelsDropped() > 0) report["levelsDropped"] = LevelsDropped();
    }

  private:
    std::ostream& out_;
    bool inLevel_ = false;
    Record current_;
    engine::RecentList<Record> levels_{kKeptLevels};
};

}  // namespace app::autoplay
