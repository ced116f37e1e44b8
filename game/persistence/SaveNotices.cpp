/*
 * Turns the results of saving, loading and opening the settings into finished sentences for the
 * player. The builders keep no progress between calls and show nothing: they pick text by an error
 * code, an enum value or a report and return it. TellStart alone puts lines on screen, from
 * results the data folder and the settings hold after they are opened, so it has to run after
 * both. Longest feeds sample input to the same builders, so its lines follow any change of
 * wording.
 */
#include "game/persistence/SaveNotices.h"

#include <cerrno>
#include <utility>

#include "engine/platform/DataFolder.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/Notices.h"

namespace game {

namespace {

using Change = SaveChecks::Change;

// Why a write failed, as a player would put it.
std::string_view Reason(int code) {
    // Codes that mean the same to a player share a line: a used-up quota (EDQUOT) reads as a full
    // disk. The texts are literals, so the returned view stays valid.
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return "the game may not write to its folder";
        case EIO:
            return "the disk failed to write";
        case 0:
            return "its folder cannot be used";  // a folder in the way, no data folder
        default:
            return "the disk reported an error";
    }
}

}  // namespace

std::string SaveNotices::Unreadable(const std::filesystem::path& kept) {
    if (kept.empty()) return "Your save could not be read, so the level starts fresh";
    // Only the last path component is shown, so the line's length does not depend on where the
    // data folder is.
    return "Your save could not be read; kept as " + kept.filename().string();
}

std::string SaveNotices::OtherScene() {
    return "Your save is from another level, so this level starts fresh";
}

std::string SaveNotices::Changed(Change change) {
    switch (change) {
        case Change::Carts:
            return "Your saved carts were repacked to fit your train";
        case Change::GemsLost:
            return "Your carts could not hold every saved gem; the rest are gone";
        case Change::WalletGems:
            return "Your gem count was set to what your carts carry";
        case Change::Wallet:
            return "Impossible amounts in your saved wallet were corrected";
        case Change::Place:
            return "Your saved place was off the land, so you start at the level's start";
        case Change::Facing:
            return "Your saved facing could not be used and was reset";
        case Change::Payment:
            return "A saved payment did not fit its building and was corrected";
    }
    // Reached only by a value without a case above; a new Change gets this general line until it
    // has its own.
    return "Your save was changed to fit this level";
}

std::vector<std::string> SaveNotices::Cut(const SaveChecks::Report& report) {
    std::vector<std::string> out;
    // Lines keep the report's order. A report of Carts, GemsLost and WalletGems gives two lines,
    // while WalletGems without GemsLost still gives its own.
    for (Change c : report.changes) {
        // Gems the train could not hold leave the wallet with them: one thing to the player.
        if (c == Change::WalletGems && report.Has(Change::GemsLost)) continue;
        out.push_back(Changed(c));
    }
    return out;
}

std::string SaveNotices::PutBack() {
    return "You were moved to a place with a way back to the level's start";
}

std::string SaveNotices::CannotSave(const engine::Files::Result& failed) {
    // Only the error number picks the text; the result's own message does not reach the player.
    return "Progress cannot be saved: " + std::string(Reason(failed.code));
}

std::optional<std::string> SaveNotices::Recovered(const engine::CommitJournal::Recovery& r) {
    using Outcome = engine::CommitJournal::Outcome;
    switch (r.outcome) {
        case Outcome::None:
            return std::nullopt;
        case Outcome::RolledForward:
            return "Your last save was cut short and has now been finished";
        case Outcome::RolledBack:
            // The damaged flag matters for this outcome only; the others ignore it.
            if (r.damaged)
                return "Your last save was lost by the disk; you go on from the one before";
            return "Your last save was cut short; you go on from the one before";
        case Outcome::Failed:
            return "Your last save could not be finished yet; the game tries again";
    }
    return std::nullopt;
}

// Callers must handle an empty result: SettingsRead skips such a key, OutOfRange prints the raw
// key instead. The returned view points at a literal and may be kept.
std::string_view SaveNotices::SettingName(std::string_view key) {
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {SettingsKeys::kLevel, "level"},
        {SettingsKeys::kCoin, "coins"},
        {SettingsKeys::kLevelSpeed, "mine speed upgrade"},
        {SettingsKeys::kLevelStrength, "mine strength upgrade"},
        {SettingsKeys::kLevelCapacity, "cart capacity upgrade"},
        {SettingsKeys::kLevelCount, "cart count upgrade"},
        {SettingsKeys::kLevelPrice, "exchange rate upgrade"},
        {engine::PreferenceKeys::kSound, "sound"},
        {engine::PreferenceKeys::kHaptic, "vibration"},
        {engine::PreferenceKeys::kHints, "hints"},
        {engine::PreferenceKeys::kFullscreen, "full screen"},
    };
    for (const auto& [k, name] : kNames)
        if (k == key) return name;
    return {};
}

std::vector<std::string> SaveNotices::SettingsRead(const engine::Settings::OpenReport& report) {
    using Problem = engine::Settings::OpenReport::Problem;
    std::vector<std::string> out;
    // An unusable file makes the list of reset keys irrelevant, so this line stands alone. The
    // result holds at most one line on every path.
    if (report.problem != Problem::None) {
        out.push_back(report.kept.empty()
                          ? "Your settings could not be read and were reset"
                          : "Your settings could not be read and were reset; the old file is kept");
        return out;
    }
    // Only what a player knows: a key the game does not read changes nothing they see.
    std::vector<std::string_view> named;
    // The count below covers named keys only: with LevelStrength and SaveScene reset, just the
    // first has a name, so the player reads the singular line.
    for (const std::string& key : report.resetKeys)
        if (std::string_view name = SettingName(key); !name.empty()) named.push_back(name);
    if (named.empty()) return out;
    if (named.size() == 1) {
        out.push_back("A setting could not be read and was reset: " + std::string(named[0]));
        return out;
    }
    // Names the first key in report order: LevelStrength, Level and Coin give "3 settings could
    // not be read and were reset, such as mine strength upgrade".
    out.push_back(std::to_string(named.size()) + " settings could not be read and were reset, " +
                  "such as " + std::string(named[0]));
    return out;
}

std::string SaveNotices::OutOfRange(std::string_view key, int used) {
    const std::string_view name = SettingName(key);
    // LevelStrength read as 10 gives "mine strength upgrade (now 10)" at the end of the line.
    return "A setting was out of range and was reset: " +
           (name.empty() ? std::string(key) : std::string(name)) + " (now " + std::to_string(used) +
           ")";
}

void SaveNotices::TellStart() {
    // The fate of the last save is told before the settings; together they make two notices at
    // most.
    if (std::optional<std::string> line = Recovered(engine::DataFolder::Recovered()))
        Notices::Show(*line);
    for (const std::string& line : SettingsRead(engine::Settings::LastOpen())) Notices::Show(line);
}

std::vector<std::string> SaveNotices::Longest() {
    // Taking the value of Recovered and the front of SettingsRead relies on these inputs yielding
    // a line: both outcomes have a text, and a problem other than None adds one. A sample changed
    // to yield nothing would make that access undefined.
    std::vector<std::string> out = {
        Unreadable("saveFile.dat.corrupt-20991231-235959-99"),
        OtherScene(),
        PutBack(),
        CannotSave({false, "", EACCES}),
        *Recovered({engine::CommitJournal::Outcome::RolledBack, "", true}),
        *Recovered({engine::CommitJournal::Outcome::Failed, "", false}),
        SettingsRead({engine::Settings::OpenReport::Problem::Damaged, "settings.json.bad", {}, 0})
            .front(),
        OutOfRange(SettingsKeys::kLevelStrength, 10),
    };
    engine::Settings::OpenReport keys;
    // These keys need names in SettingName, otherwise SettingsRead returns an empty list and
    // front() has nothing to return.
    keys.resetKeys = {std::string(SettingsKeys::kLevelStrength), std::string(SettingsKeys::kLevel),
                      std::string(SettingsKeys::kCoin)};
    out.push_back(SettingsRead(keys).front());
    // Keeps just LevelStrength, which switches SettingsRead to its singular line.
    keys.resetKeys.resize(1);
    out.push_back(SettingsRead(keys).front());
    // This list is written by hand, so a Change added to Changed has to be added here as well.
    for (Change c : {Change::Carts, Change::GemsLost, Change::WalletGems, Change::Wallet,
                     Change::Place, Change::Facing, Change::Payment})
        out.push_back(Changed(c));
    return out;
}

}  // namespace game
