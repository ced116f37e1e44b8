// AtomicWrite: replaces (or deletes) one or more files so that a crash or a failure leaves
// either all the old files or all the new ones. Each new file is first written to a temporary
// beside it and synced (Prepare); a delete is only noted (PrepareDelete). Commit then decides:
// - one file: its rename is the atomic step (then the folder is synced);
// - several: one durable record, the commit journal in their folder (CommitJournal), naming
//   every file with its new content's checksum, is written and synced with the folder; that is
//   the decision. Only then are the temporaries renamed over their targets and the deletes done,
//   the folder synced, and the journal removed. A run stopped before the journal is whole
//   changed nothing; one stopped after it is finished by the recovery at the next start
//   (DataFolder::Lock), or before the next commit, write or save read in that folder.
//
// The temporary gets a fresh name (`<name>.tmp-XXXXXX`) created with O_CREAT | O_EXCL |
// O_NOFOLLOW inside the target's folder, so a link planted there is never followed; the rename
// replaces the name itself, never a file a link at that name points at.
//
// A writer may be used again once it has committed or aborted; it keeps the room its names
// and the journal's text took, so one kept from save to save makes no allocation after the
// first.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/CommitJournal.h"
#include "engine/platform/Files.h"

namespace engine {

class AtomicWrite {
  public:
    AtomicWrite() = default;
    /// Removes every temporary not committed.
    ~AtomicWrite();
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

    /// Writes and syncs `bytes` to a fresh temporary beside `path`; nothing at `path` changes.
    /// A failure removes this temporary and is returned as one line naming `path`.
    Files::Result Prepare(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    /// Same for text.
    Files::Result Prepare(const std::filesystem::path& path, std::string_view text);
    /// Notes that the commit deletes `path` (a file or a link; nothing when nothing is there).
    void PrepareDelete(const std::filesystem::path& path);
    /// Moves every prepared file into place and does every delete, in the order prepared (see
    /// above). Files of one commit share a folder. A failure before the decision leaves every
    /// file as it was, removes the temporaries and is returned as one line; once the journal
    /// has decided, the commit counts as done (ok) even when a later step fails: that step is
    /// logged and finished later. Afterwards the writer holds nothing prepared.
    Files::Result Commit();
    /// Removes the prepared temporaries; nothing is replaced.
    void Abort();

    /// Finishes a commit this run decided in `folder` but could not finish (a step failed after
    /// its journal was written). Ok when there is none left; a failure is one line.
    static Files::Result FinishPending(const std::filesystem::path& folder);
    /// True while such a commit waits in `folder`: what its files hold is not yet known.
    static bool HasPending(const std::filesystem::path& folder);
    /// The start's recovery of `folder` (CommitJournal::Recover), logged, then the temporaries
    /// it left removed (RemoveStaleTemporaries). Only while no one else writes there. Returns
    /// what the recovery found, so the player can be told of a save it finished or undid.
    static CommitJournal::Recovery RecoverFolder(const std::filesystem::path& folder);

    /// Syncs `folder` (file systems that cannot sync one count as synced); false, with errno,
    /// when it fails. Asks the fault seam ("sync folder").
    static bool SyncFolder(const std::string& folder);
    /// Removes `file` (gone already counts); asks the fault seam ("remove").
    static bool RemoveFile(const std::string& file);
    /// Creates `path` (refusing any name that exists, a link included) with all of `bytes`,
    /// synced; a failure removes what it made. Returns 0 or errno (EEXIST: the name is taken).
    static int CreateWhole(const std::string& path, std::span<const uint8_t> bytes);
    /// True for names AtomicWrite gives its temporaries (`<name>.tmp-` and six characters).
    static bool IsTemporaryName(const std::string& fileName);
    /// Removes the temporaries a killed run left in `folder` (regular files with such names;
    /// anything else is left alone). Only safe while no other writer uses the folder (the
    /// data folder's lock), after its journal was recovered. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& folder);

  private:
    // Names as the system takes them; kept, with their room, for the next preparation.
    struct Prepared {
        std::string target;
        std::string temp;  // empty for a delete
        uint64_t size = 0;
        uint64_t checksum = 0;
        bool remove = false;
    };
    Prepared& Next();
    Files::Result CommitOne(Prepared& f);
    Files::Result CommitJournaled();
    // Removes a journal whose commit has changed no file yet, then the temporaries.
    Files::Result TakeBack(Files::Result failed);

    std::vector<Prepared> files_;  // the first `prepared_` are in use
    size_t prepared_ = 0;
    std::string folder_;   // the files' folder
    std::string journal_;  // the journal's path, then its text
    std::string text_;
};

}  // namespace engine
