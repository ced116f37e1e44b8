// CommitJournal: the one durable record that decides a commit of several files (AtomicWrite).
// `frostmine.journal` in the files' folder names every file the commit replaces (with the
// temporary that holds its new content, that content's size and checksum) or deletes, and ends
// with a checksum of itself. Once it is synced with its folder the commit has happened, even if
// none of the renames has; a run that stops before that point has changed nothing.
//
// Recovery (at start, once the folder is locked, before anything in it is read) finishes what a
// complete journal decided and forgets one that is incomplete:
// - incomplete or damaged: the commit never happened; the journal goes (its temporaries are
//   stale and go with them);
// - complete, and every file either still waits in its temporary or already holds its new
//   content: the remaining renames and deletes are done, the folder synced, the journal removed;
// - complete, but some file is neither (a disk that lost what it had synced): nothing is
//   renamed, the journal and its temporaries go, and the outcome says which file.
// Every step is idempotent, so a recovery that is itself stopped is simply done again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class CommitJournal {
  public:
    static constexpr std::string_view kFileName = "frostmine.journal";
    /// A journal is a few lines; a larger file at its name is not one of ours.
    static constexpr size_t kMaxBytes = 64 * 1024;

    /// The checksum the journal keeps of a file's content (64-bit FNV-1a).
    static uint64_t Checksum(std::span<const uint8_t> bytes);
    /// True for a name the journal can hold: a plain file name of printable characters, no
    /// spaces or slashes, not "." or "..".
    static bool IsPlainName(std::string_view name);

    /// The journal's text, built into a string the caller keeps: Begin, one Replace or Delete
    /// per file in the order they are to be done, then End.
    static void Begin(std::string& out);
    static void Replace(std::string& out, std::string_view target, std::string_view temp,
                        uint64_t size, uint64_t checksum);
    static void Delete(std::string& out, std::string_view target);
    static void End(std::string& out);

    enum class Outcome {
        None,           // no journal
        RolledForward,  // the commit it recorded is done
        RolledBack,     // it recorded no finished commit; nothing was changed
        Failed,         // a step failed: the journal stays for the next try
    };
    struct Recovery {
        Outcome outcome = Outcome::None;
        std::string message;   // one line for the log; empty for None
        bool damaged = false;  // a complete journal whose files did not match it
    };
    /// Finishes or forgets the journal in `folder` (see above). Only while no one else writes
    /// there (the data folder's lock).
    static Recovery Recover(const std::filesystem::path& folder);
};

}  // namespace engine
