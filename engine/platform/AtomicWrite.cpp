#include "engine/platform/AtomicWrite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/CommitJournal.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 32;

// Folders where this run decided a commit it could not finish.
std::vector<std::string>& Pending() {
    static std::vector<std::string> folders;
    return folders;
}
FM_PROCESS_STATE("engine/platform AtomicWrite", [] { Pending().clear(); });

// A folder as Commit names it (FolderOf its files): "." for none, no trailing slash.
std::string FolderKey(const fs::path& folder) {
    std::string key = folder.empty() ? std::string(".") : folder.string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

void MarkPending(const std::string& folder) {
    if (std::find(Pending().begin(), Pending().end(), folder) == Pending().end())
        Pending().push_back(folder);
}

// One line naming the file, the step and the system's reason, which the result keeps too.
Files::Result Failure(const std::string& path, std::string_view step, int err) {
    return {
        false,
        "Cannot write " + path + ": " + std::string(step) + " failed (" + std::strerror(err) + ")",
        err};
}

// Appends six random letters or digits to `out`.
void AppendRandomSuffix(std::string& out) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kSuffixLength];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        // No entropy yet (early boot): unique enough with the clock, the pid and a counter,
        // since O_EXCL refuses a clash anyway.
        static unsigned counter = 0;
        unsigned long long seed = static_cast<unsigned long long>(std::time(nullptr)) ^
                                  (static_cast<unsigned long long>(::getpid()) << 20) ^ ++counter;
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    for (unsigned char b : bytes) out += kChars[b % (sizeof kChars - 1)];
}

// `<target>.tmp-XXXXXX` in `out`.
void TempNameFor(const std::string& target, std::string& out) {
    out.assign(target);
    out += kTempMark;
    AppendRandomSuffix(out);
}

// `standsFor` is the file the seam is told about.
bool WriteFully(int fd, const uint8_t* data, size_t size, std::string_view standsFor) {
    if (Files::FaultInjected("write", standsFor)) {
        const int err = errno;
        (void)!::write(fd, data, size / 2);
        errno = err;
        return false;
    }
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes, syncs and closes a file just created at `fd`; errno says why not.
bool FinishFile(int fd, std::span<const uint8_t> bytes, std::string_view standsFor) {
    bool ok = WriteFully(fd, bytes.data(), bytes.size(), standsFor);
    ok = ok && !Files::FaultInjected("sync", standsFor) && ::fsync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) {
        errno = err;
        return false;
    }
    return closed && !Files::FaultInjected("close", standsFor);
}

// The folder of `file` as the system names it ("." for a bare name, "/" for one at the root).
std::string_view FolderOf(std::string_view file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? file.substr(0, 1) : file.substr(0, slash);
}

std::string_view NameOf(std::string_view file) {
    const size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

// Applies one replace or delete of a commit.
bool Apply(const std::string& target, const std::string& temp, bool remove) {
    if (remove)
        return !Files::FaultInjected("delete", target) &&
               (::unlink(target.c_str()) == 0 || errno == ENOENT);
    return !Files::FaultInjected("rename", target) && ::rename(temp.c_str(), target.c_str()) == 0;
}

void LogRecovery(const CommitJournal::Recovery& r) {
    switch (r.outcome) {
        case CommitJournal::Outcome::None:
            return;
        case CommitJournal::Outcome::RolledForward:
            Log::Info(r.message);
            return;
        case CommitJournal::Outcome::RolledBack:
            if (r.damaged)
                Log::Error(r.message);
            else
                Log::Info(r.message);
            return;
        case CommitJournal::Outcome::Failed:
            Log::Warning(r.message);
            return;
    }
}

// Recovers `folder` in this run; a failure keeps it pending.
Files::Result Recover(const std::string& folder) {
    const CommitJournal::Recovery r = CommitJournal::Recover(folder);
    LogRecovery(r);
    auto it = std::find(Pending().begin(), Pending().end(), folder);
    if (r.outcome == CommitJournal::Outcome::Failed) {
        if (it == Pending().end()) Pending().push_back(folder);
        return {false, r.message};
    }
    if (it != Pending().end()) Pending().erase(it);
    return {};
}

}  // namespace

AtomicWrite::~AtomicWrite() {
    Abort();
}

AtomicWrite::Prepared& AtomicWrite::Next() {
    if (prepared_ == files_.size()) files_.emplace_back();
    Prepared& f = files_[prepared_];
    f.temp.clear();
    f.size = f.checksum = 0;
    f.remove = false;
    return f;
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::span<const uint8_t> bytes) {
    Prepared& f = Next();
    f.target.assign(path.native());
    f.size = bytes.size();
    f.checksum = CommitJournal::Checksum(bytes);
    mode_t mode = 0644;
    struct stat old {};
    if (::lstat(f.target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    // O_EXCL refuses any name that exists, a dangling link included; O_NOFOLLOW says so twice.
    int fd = -1;
    int err = EEXIST;
    for (int i = 0; i < kNameAttempts && fd < 0 && err == EEXIST; ++i) {
        TempNameFor(f.target, f.temp);
        fd = Files::FaultInjected("create", f.target)
                 ? -1
                 : ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode);
        if (fd < 0) err = errno;
    }
    if (fd < 0) {
        f.temp.clear();
        return Failure(f.target, "creating a temporary file", err);
    }
    if (!FinishFile(fd, bytes, f.target)) {
        const int e = errno;
        ::unlink(f.temp.c_str());
        f.temp.clear();
        return Failure(f.target, "writing a temporary file", e);
    }
    ++prepared_;
    return {};
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::string_view text) {
    return Prepare(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void AtomicWrite::PrepareDelete(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;  // nothing to delete
    Prepared& f = Next();
    f.target.assign(path.native());
    f.remove = true;
    ++prepared_;
}

Files::Result AtomicWrite::Commit() {
    if (prepared_ == 0) return {};
    folder_.assign(FolderOf(files_[0].target));
    for (size_t i = 1; i < prepared_; ++i) {
        if (FolderOf(files_[i].target) == folder_) continue;
        const std::string error = "Cannot write " + files_[0].target + " and " + files_[i].target +
                                  " in one commit: they are in two folders";
        Abort();
        return {false, error};
    }
    // A commit this run decided here and could not finish goes first: this one builds on it.
    // (Looked up by the name as it is: a save allocates nothing here.)
    if (std::find(Pending().begin(), Pending().end(), folder_) != Pending().end()) {
        if (Files::Result pending = Recover(folder_); !pending) {
            Abort();
            return pending;
        }
    }
    Files::Result result = prepared_ == 1 ? CommitOne(files_[0]) : CommitJournaled();
    prepared_ = 0;
    return result;
}

Files::Result AtomicWrite::CommitOne(Prepared& f) {
    if (!Apply(f.target, f.temp, f.remove)) {
        Files::Result failed = Failure(f.target, f.remove ? "deleting" : "renaming", errno);
        Abort();
        return failed;
    }
    f.temp.clear();  // renamed away: that name is no longer ours
    // A single rename needs no more for its atomicity; a folder that cannot be synced is no
    // reason to fail a write that already landed.
    SyncFolder(folder_);
    return {};
}

Files::Result AtomicWrite::CommitJournaled() {
    journal_.assign(folder_);
    journal_ += '/';
    journal_ += CommitJournal::kFileName;
    // A journal nobody recovered (a folder the start did not lock) is finished before this
    // one is written over it.
    struct stat st {};
    if (::lstat(journal_.c_str(), &st) == 0) {
        if (Files::Result left = Recover(folder_); !left) {
            Abort();
            return left;
        }
    }

    CommitJournal::Begin(text_);
    for (size_t i = 0; i < prepared_; ++i) {
        const Prepared& f = files_[i];
        const std::string_view name = NameOf(f.target);
        if (!CommitJournal::IsPlainName(name)) {
            const std::string error = "Cannot write " + f.target +
                                      " in a commit: its name has a space, a control character "
                                      "or is not a file's";
            Abort();
            return {false, error};
        }
        if (f.remove)
            CommitJournal::Delete(text_, name);
        else
            CommitJournal::Replace(text_, name, NameOf(f.temp), f.size, f.checksum);
    }
    CommitJournal::End(text_);

    // The decision: the journal whole on disk, and its name in the folder.
    const int fd =
        Files::FaultInjected("create", journal_)
            ? -1
            : ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(text_.data()),
                                        text_.size());
    const char* step = fd < 0                            ? "creating"
                       : !FinishFile(fd, text, journal_) ? "writing"
                       : !SyncFolder(folder_)            ? "syncing the folder"
                                                         : nullptr;
    if (step) {
        Files::Result failed = Failure(journal_, step, errno);
        if (fd < 0) {
            Abort();
            return failed;
        }
        return TakeBack(std::move(failed));
    }

    for (size_t i = 0; i < prepared_; ++i) {
        Prepared& f = files_[i];
        if (Apply(f.target, f.temp, f.remove)) {
            f.temp.clear();
            continue;
        }
        Files::Result failed = Failure(f.target, f.remove ? "deleting" : "renaming", errno);
        if (i == 0) return TakeBack(std::move(failed));  // nothing changed yet
        // Decided and partly done: only forward from here (Recover logs what still fails).
        prepared_ = 0;
        Recover(folder_);
        return {};
    }
    prepared_ = 0;
    // The journal goes only once the renames are on disk: a folder that cannot be synced keeps
    // it for the recovery, which finds the commit done.
    if (!SyncFolder(folder_) || !RemoveFile(journal_)) MarkPending(folder_);
    return {};
}

Files::Result AtomicWrite::TakeBack(Files::Result failed) {
    if (RemoveFile(journal_)) {
        SyncFolder(folder_);  // the journal is gone before its temporaries go
        Abort();
    } else {
        // It may be whole and cannot be removed: its temporaries stay for the recovery, which
        // then finishes the commit.
        MarkPending(folder_);
    }
    prepared_ = 0;
    return failed;
}

void AtomicWrite::Abort() {
    for (size_t i = 0; i < prepared_; ++i) {
        Prepared& f = files_[i];
        if (!f.temp.empty()) ::unlink(f.temp.c_str());
        f.temp.clear();
    }
    prepared_ = 0;
}

bool AtomicWrite::HasPending(const fs::path& folder) {
    if (Pending().empty()) return false;
    return std::find(Pending().begin(), Pending().end(), FolderKey(folder)) != Pending().end();
}

Files::Result AtomicWrite::FinishPending(const fs::path& folder) {
    if (!HasPending(folder)) return {};
    return Recover(FolderKey(folder));
}

CommitJournal::Recovery AtomicWrite::RecoverFolder(const fs::path& folder) {
    CommitJournal::Recovery r = CommitJournal::Recover(folder);
    LogRecovery(r);
    if (r.outcome == CommitJournal::Outcome::Failed) {
        // Its temporaries are what a later try finishes it from.
        MarkPending(FolderKey(folder));
        return r;
    }
    if (int n = RemoveStaleTemporaries(folder); n > 0)
        Log::Info("Removed " + std::to_string(n) + " unfinished temporary file" +
                  (n == 1 ? "" : "s") + " from " + folder.string());
    return r;
}

bool AtomicWrite::SyncFolder(const std::string& folder) {
    if (Files::FaultInjected("sync folder", folder)) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool AtomicWrite::RemoveFile(const std::string& file) {
    if (Files::FaultInjected("remove", file)) return false;
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

int AtomicWrite::CreateWhole(const std::string& path, std::span<const uint8_t> bytes) {
    const int fd =
        Files::FaultInjected("create", path)
            ? -1
            : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    if (FinishFile(fd, bytes, path)) return 0;
    const int err = errno;
    ::unlink(path.c_str());
    return err == EEXIST ? EIO : err;  // the name was ours: no reason to try another
}

bool AtomicWrite::IsTemporaryName(const std::string& fileName) {
    const size_t mark = fileName.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return false;
    const size_t start = mark + kTempMark.size();
    if (fileName.size() - start != kSuffixLength) return false;
    for (size_t i = start; i < fileName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    return true;
}

int AtomicWrite::RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string())) continue;
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine
