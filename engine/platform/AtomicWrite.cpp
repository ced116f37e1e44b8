#include "engine/platform/AtomicWrite.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 32;

Files::WriteFault& Fault() {
    static Files::WriteFault fault;
    return fault;
}

// True when the test seam makes `step` fail for `file`; errno is set as the system would.
bool Injected(std::string_view step, const std::string& file, int err = EIO) {
    if (!Fault() || !Fault()(step, fs::path(file))) return false;
    errno = err;
    return true;
}

std::string Failure(const std::string& path, std::string_view step, int err) {
    return "Cannot write " + path + ": " + std::string(step) + " failed (" + std::strerror(err) +
           ")";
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

bool WriteFully(int fd, const uint8_t* data, size_t size, const std::string& target) {
    if (Injected("write", target)) {
        (void)!::write(fd, data, size / 2);
        errno = ENOSPC;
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

// The folder of `file` as the system names it ("." for a bare name, "/" for one at the root).
std::string_view FolderOf(std::string_view file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? file.substr(0, 1) : file.substr(0, slash);
}

// Makes a second name for the target's content in `backup` (a hard link, never following a
// link at the target), so a commit that fails later can put it back. Empty when the system
// cannot.
void LinkBackup(const std::string& target, std::string& backup) {
    for (int i = 0; i < kNameAttempts; ++i) {
        TempNameFor(target, backup);
        if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) return;
        if (errno != EEXIST) break;
    }
    backup.clear();
}

}  // namespace

AtomicWrite::~AtomicWrite() {
    Abort();
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::span<const uint8_t> bytes) {
    if (prepared_ == files_.size()) files_.emplace_back();
    Prepared& f = files_[prepared_];
    f.target.assign(path.native());
    f.backup.clear();
    f.hadTarget = f.replaced = false;
    mode_t mode = 0644;
    struct stat old {};
    if (::lstat(f.target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    // O_EXCL refuses any name that exists, a dangling link included; O_NOFOLLOW says so twice.
    int fd = -1;
    int err = EEXIST;
    for (int i = 0; i < kNameAttempts && fd < 0 && err == EEXIST; ++i) {
        TempNameFor(f.target, f.temp);
        fd = Injected("create", f.target)
                 ? -1
                 : ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode);
        if (fd < 0) err = errno;
    }
    if (fd < 0) {
        f.temp.clear();
        return {false, Failure(f.target, "creating a temporary file", err)};
    }

    auto fail = [&](std::string_view step) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(f.temp.c_str());
        f.temp.clear();
        return Files::Result{false, Failure(f.target, step, e)};
    };
    if (!WriteFully(fd, bytes.data(), bytes.size(), f.target)) return fail("writing");
    if (Injected("sync", f.target) || ::fsync(fd) != 0) return fail("flushing");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || Injected("close", f.target)) return fail("closing");
    ++prepared_;
    return {};
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::string_view text) {
    return Prepare(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Files::Result AtomicWrite::Commit() {
    // One file needs no way back: its rename is the atomic step.
    const bool several = prepared_ > 1;
    for (size_t i = 0; i < prepared_; ++i) {
        Prepared& f = files_[i];
        struct stat st {};
        f.hadTarget = ::lstat(f.target.c_str(), &st) == 0;
        if (several && f.hadTarget && !S_ISDIR(st.st_mode)) LinkBackup(f.target, f.backup);
        if (Injected("rename", f.target) || ::rename(f.temp.c_str(), f.target.c_str()) != 0) {
            const std::string error = Failure(f.target, "renaming", errno);
            RollBack();
            Abort();
            return {false, error};
        }
        f.replaced = true;
    }
    for (size_t i = 0; i < prepared_; ++i)
        if (!files_[i].backup.empty()) ::unlink(files_[i].backup.c_str());
    SyncFolders();
    prepared_ = 0;
    return {};
}

// Without this a rename can reach the disk before the folder entry does; some file systems
// refuse to sync a folder, which is no reason to fail a write that already landed.
void AtomicWrite::SyncFolders() {
    for (size_t i = 0; i < prepared_; ++i) {
        const std::string_view folder = FolderOf(files_[i].target);
        bool synced = false;
        for (size_t j = 0; j < i && !synced; ++j) synced = FolderOf(files_[j].target) == folder;
        if (synced) continue;
        folder_.assign(folder);
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
}

void AtomicWrite::RollBack() {
    for (size_t i = 0; i < prepared_; ++i) {
        Prepared& f = files_[i];
        if (!f.replaced) continue;
        if (!f.backup.empty()) {
            if (::rename(f.backup.c_str(), f.target.c_str()) == 0) f.backup.clear();
        } else if (!f.hadTarget) {
            ::unlink(f.target.c_str());
        }
        // A target that had content but no second name stays new: nothing left to put back.
        f.replaced = false;
        f.temp.clear();  // renamed away: that name is no longer ours
    }
}

void AtomicWrite::Abort() {
    for (size_t i = 0; i < prepared_; ++i) {
        Prepared& f = files_[i];
        if (!f.replaced && !f.temp.empty()) ::unlink(f.temp.c_str());
        if (!f.backup.empty()) ::unlink(f.backup.c_str());
    }
    prepared_ = 0;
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

void AtomicWrite::SetFaultForTests(Files::WriteFault fault) {
    Fault() = std::move(fault);
}

}  // namespace engine
