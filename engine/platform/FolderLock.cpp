#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/FileChecks.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The holder's process id as it wrote it, or "" when the file says nothing useful.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return "";
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    for (char c : pid)
        if (c < '0' || c > '9') return "";
    return pid;
}

// Why what `st` describes cannot be our lock file ("" when it can): it must be a plain file
// with this one name. A second name (a hard link) would let the lock write into another file.
std::string NotALockFile(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return "is " + FileChecks::KindOf(st.st_mode);
    if (st.st_nlink != 1)
        return "has " + std::to_string(st.st_nlink) + " names (a hard link to another file)";
    return "";
}

std::string Refusal(const fs::path& file, const std::string& why) {
    return file.string() + " " + why + ", not Frostmine's lock file; remove it, then start again";
}

}  // namespace

FolderLock::Status FolderLock::Acquire(const fs::path& folder, std::optional<FolderLock>& lock,
                                       std::string& error) {
    lock.reset();
    const fs::path file = folder / kFileName;
    // Looked at before opening: a folder, device or pipe planted at the name is never opened.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        if (const std::string why = NotALockFile(st); !why.empty()) {
            error = Refusal(file, why);
            return Status::Failed;
        }
    } else if (errno != ENOENT) {
        error = "cannot look at " + file.string() + " (" + std::strerror(errno) + ")";
        return Status::Failed;
    }
    // Never through a link: a planted one must not make us create or lock another file.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    bool writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int err = errno;
        fd = ::open(file.c_str(), O_RDONLY | kFlags);  // an existing lock file
        if (fd < 0 && errno != ELOOP) {
            error = "cannot create " + file.string() + " (" + std::strerror(err) + ")";
            return Status::ReadOnly;
        }
    }
    if (fd < 0) {
        error = errno == ELOOP ? Refusal(file, "is a symbolic link")
                               : "cannot open " + file.string() + " (" + std::strerror(errno) + ")";
        return Status::Failed;
    }
    // Again on what was opened, in case the name changed since the look: the file is about to
    // be cut and written, and a second name would carry that into a file that is not ours.
    if (::fstat(fd, &st) != 0) {
        error = "cannot look at " + file.string() + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return Status::Failed;
    }
    if (const std::string why = NotALockFile(st); !why.empty()) {
        error = Refusal(file, why);
        ::close(fd);
        return Status::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        const std::string holder = HolderOf(fd);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            error = "the data folder " + folder.string() + " is in use by another Frostmine" +
                    (holder.empty() ? "" : " (process " + holder + ")");
            return Status::InUse;
        }
        error = "cannot lock " + file.string() + " (" + std::strerror(err) + ")";
        return Status::Failed;
    }
    if (writable) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    }
    lock.emplace(FolderLock(folder, fd));
    return Status::Locked;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(other.fd_) {
    other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock
}

}  // namespace engine
