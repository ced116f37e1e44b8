// AtomicWrite: replaces one or more files so that a crash or a failure leaves either all the old
// files or all the new ones. Each file is first written to a temporary beside it and synced
// (Prepare); only when every one is ready are they renamed over their targets (Commit).
//
// The temporary gets a fresh name (`<name>.tmp-XXXXXX`) created with O_CREAT | O_EXCL |
// O_NOFOLLOW inside the target's folder, so a link planted there is never followed; the rename
// replaces the name itself, never a file a link at that name points at. A failed rename in the
// middle of a commit puts back the targets already replaced (their old content is kept under a
// second name until the commit is done).
//
// A writer may be used again once it has committed or aborted; it keeps the room its names
// took, so one kept from save to save makes no allocation after the first.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    /// Moves every prepared file into place, in the order prepared, then syncs their folders
    /// (each once). On a failure every target is as it was before the commit (as far as the
    /// system lets us put it back) and the remaining temporaries are removed. Afterwards the
    /// writer holds nothing prepared.
    Files::Result Commit();
    /// Removes the prepared temporaries; nothing is replaced.
    void Abort();

    /// True for names AtomicWrite gives its temporaries (`<name>.tmp-` and six characters).
    static bool IsTemporaryName(const std::string& fileName);
    /// Removes the temporaries a killed run left in `folder` (regular files with such names;
    /// anything else is left alone). Only safe while no other writer uses the folder (the
    /// data folder's lock). Returns how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& folder);
    /// Test seam behind Files::SetWriteFaultForTests.
    static void SetFaultForTests(Files::WriteFault fault);

  private:
    // Names as the system takes them; kept, with their room, for the next preparation.
    struct Prepared {
        std::string target;
        std::string temp;
        std::string backup;  // the old target's content during a commit, if any
        bool hadTarget = false;
        bool replaced = false;
    };
    void RollBack();
    void SyncFolders();

    std::vector<Prepared> files_;  // the first `prepared_` are in use
    size_t prepared_ = 0;
    std::string folder_;  // a folder to sync
};

}  // namespace engine
