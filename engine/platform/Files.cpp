#include "engine/platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Failure(const fs::path& path, std::string_view step, int err) {
    return "Cannot write " + path.string() + ": " + std::string(step) + " failed (" +
           std::strerror(err) + ")";
}

std::function<bool(std::string_view)>& WriteFault() {
    static std::function<bool(std::string_view)> fault;
    return fault;
}

// True when the test seam makes `step` fail; errno is set as the system would set it.
bool Injected(std::string_view step, int err = EIO) {
    if (!WriteFault() || !WriteFault()(step)) return false;
    errno = err;
    return true;
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
    if (WriteFault() && WriteFault()("write")) {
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

}  // namespace

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool Files::Delete(const fs::path& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

Files::Result Files::WriteAllBytesAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    // A fixed temporary name means a crash mid-write leaves one stale file that the next write
    // simply overwrites, instead of a growing litter of unique names.
    fs::path temp = path;
    temp += ".tmp";

    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

    int fd = Injected("create") ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return {false, Failure(path, "creating " + temp.filename().string(), errno)};

    auto fail = [&](std::string_view step) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Result{false, Failure(path, step, err)};
    };
    if (!WriteFully(fd, bytes.data(), bytes.size())) return fail("writing");
    if (Injected("sync") || ::fsync(fd) != 0) return fail("flushing");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || Injected("close")) return fail("closing");
    if (Injected("rename") || ::rename(temp.c_str(), path.c_str()) != 0) return fail("renaming");
    SyncFolder(path.parent_path());
    return {};
}

Files::Result Files::WriteAllBytesAtomic(const fs::path& path, std::string_view text) {
    return WriteAllBytesAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Files::Result Files::CreateDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code probe;
    if (fs::is_directory(path, probe)) return {};
    std::string reason = ec ? ec.message() : "a file is in the way";
    return {false, "Cannot create folder " + path.string() + ": " + reason};
}

void Files::SetWriteFaultForTests(std::function<bool(std::string_view step)> fail) {
    WriteFault() = std::move(fail);
}

fs::path Files::Join(const fs::path& a, const fs::path& b) {
    return a / b;
}

}  // namespace engine
