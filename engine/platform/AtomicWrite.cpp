#include "engine/platform/AtomicWrite.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>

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
bool Injected(std::string_view step, const fs::path& file, int err = EIO) {
    if (!Fault() || !Fault()(step, file)) return false;
    errno = err;
    return true;
}

std::string Failure(const fs::path& path, std::string_view step, int err) {
    return "Cannot write " + path.string() + ": " + std::string(step) + " failed (" +
           std::strerror(err) + ")";
}

std::string RandomSuffix() {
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
    std::string out;
    for (unsigned char b : bytes) out += kChars[b % (sizeof kChars - 1)];
    return out;
}

fs::path TempNameFor(const fs::path& target) {
    fs::path temp = target;
    temp += std::string(kTempMark) + RandomSuffix();
    return temp;
}

bool WriteFully(int fd, const uint8_t* data, size_t size, const fs::path& target) {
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

// Without this a rename can reach the disk before the folder entry does; some file systems
// refuse to sync a folder, which is no reason to fail a write that already landed.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes a second name for the target's content (a hard link, never following a link at the
// target), so a commit that fails later can put it back. Empty when the system cannot.
fs::path LinkBackup(const fs::path& target) {
    for (int i = 0; i < kNameAttempts; ++i) {
        fs::path backup = TempNameFor(target);
        if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) return backup;
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace

AtomicWrite::~AtomicWrite() {
    Abort();
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::span<const uint8_t> bytes) {
    mode_t mode = 0644;
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    // O_EXCL refuses any name that exists, a dangling link included; O_NOFOLLOW says so twice.
    fs::path temp;
    int fd = -1;
    int err = EEXIST;
    for (int i = 0; i < kNameAttempts && fd < 0 && err == EEXIST; ++i) {
        temp = TempNameFor(path);
        fd = Injected("create", path)
                 ? -1
                 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) err = errno;
    }
    if (fd < 0) return {false, Failure(path, "creating a temporary file", err)};

    auto fail = [&](std::string_view step) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Files::Result{false, Failure(path, step, e)};
    };
    if (!WriteFully(fd, bytes.data(), bytes.size(), path)) return fail("writing");
    if (Injected("sync", path) || ::fsync(fd) != 0) return fail("flushing");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || Injected("close", path)) return fail("closing");
    files_.push_back({path, temp, {}, false, false});
    return {};
}

Files::Result AtomicWrite::Prepare(const fs::path& path, std::string_view text) {
    return Prepare(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                  text.size()));
}

Files::Result AtomicWrite::Commit() {
    // One file needs no way back: its rename is the atomic step.
    const bool several = files_.size() > 1;
    for (Prepared& f : files_) {
        struct stat st {};
        f.hadTarget = ::lstat(f.target.c_str(), &st) == 0;
        if (several && f.hadTarget && !S_ISDIR(st.st_mode)) f.backup = LinkBackup(f.target);
        if (Injected("rename", f.target) || ::rename(f.temp.c_str(), f.target.c_str()) != 0) {
            const std::string error = Failure(f.target, "renaming", errno);
            RollBack();
            Abort();
            return {false, error};
        }
        f.replaced = true;
    }
    std::set<fs::path> folders;
    for (Prepared& f : files_) {
        if (!f.backup.empty()) ::unlink(f.backup.c_str());
        folders.insert(f.target.parent_path());
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    files_.clear();
    return {};
}

void AtomicWrite::RollBack() {
    for (Prepared& f : files_) {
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
    for (Prepared& f : files_) {
        if (!f.replaced && !f.temp.empty()) ::unlink(f.temp.c_str());
        if (!f.backup.empty()) ::unlink(f.backup.c_str());
    }
    files_.clear();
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
