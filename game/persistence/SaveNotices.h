// SaveNotices: what the save and the stored settings report, put in the player's words: one
// short line each for the screen (Notices), where the log keeps its own, fuller lines. A
// player learns that a save could not be read (and where it is kept), that one was cut to fit
// the level, that a setting was reset, that the last save was finished or undone at the start,
// and that progress cannot be saved (and why, as far as the system says).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/CommitJournal.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveChecks.h"

namespace game {

class SaveNotices {
  public:
    /// The Notices topic of a save (or level change) that cannot be stored: told once until a
    /// save goes through again.
    static constexpr std::string_view kCannotSave = "cannot save";

    /// A save file that could not be read, kept aside at `kept` (empty: it could not be moved).
    static std::string Unreadable(const std::filesystem::path& kept);
    /// A save another level wrote, not loaded here.
    static std::string OtherScene();
    /// What a load's checks changed (SaveChecks), one line per kind a player tells apart.
    static std::vector<std::string> Cut(const SaveChecks::Report& report);
    static std::string Changed(SaveChecks::Change change);
    /// A player restored where the level's start cannot be walked to, put back where it can.
    static std::string PutBack();
    /// "Progress cannot be saved: the disk is full", from the failure's error number.
    static std::string CannotSave(const engine::Files::Result& failed);
    /// What the start's recovery of the data folder did with an unfinished save; none when
    /// there was none.
    static std::optional<std::string> Recovered(const engine::CommitJournal::Recovery& r);
    /// What reading the settings file found: the file unusable, or keys reset.
    static std::vector<std::string> SettingsRead(const engine::Settings::OpenReport& report);
    /// A stored value outside its range, read as `used`.
    static std::string OutOfRange(std::string_view key, int used);
    /// The player's name of a stored setting ("coins"); empty for one a player never sees (the
    /// save's scene mark, keys the game does not use).
    static std::string_view SettingName(std::string_view key);

    /// Tells (Notices::Show) what the start found once the data folder is locked and the
    /// settings opened: a save finished or undone (DataFolder::Recovered) and the settings
    /// file's problems (Settings::LastOpen).
    static void TellStart();
    /// The longest line of each kind, for the screen's checks and previews.
    static std::vector<std::string> Longest();
};

}  // namespace game
