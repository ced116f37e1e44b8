/*
 * Looks at what a path names before it is read or written, and words a refusal so that it can
 * follow the path in a message. ReadRegularFile checks the path, opens it, checks the opened file
 * again and then reads to its end, while CheckOutputPath only looks. Both take their wording from
 * KindOf, and the reader gives sizes through SizeText.
 */
#include "engine/platform/FileChecks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::string FileChecks::KindOf(unsigned mode) {
    // The mask drops the permission bits: 0100644 becomes 0100000, a regular file.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a file";
        case S_IFDIR:
            return "a folder";
        case S_IFLNK:
            return "a symbolic link";
        case S_IFCHR:
        case S_IFBLK:
            return "a device";
        case S_IFIFO:
            return "a named pipe";
        case S_IFSOCK:
            return "a socket";
        default:
            return "not a file";
    }
}

std::string FileChecks::SizeText(uint64_t bytes) {
    constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Stops at the last unit, so larger counts stay in TiB.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // Whole values lose the decimal: 2048 gives "2 KiB", 1536 gives "1.5 KiB".
    const bool whole = value == static_cast<double>(static_cast<uint64_t>(value));
    std::snprintf(text, sizeof text, whole ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
    return text;
}

bool FileChecks::ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes,
                                 std::string& text, std::string& error) {
    // Cleared here and again where a read fails, so a false return leaves no partial content.
    text.clear();
    // Looked at before opening: opening a device or a pipe can block or act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "it is " + KindOf(st.st_mode) + ", not a file";
        return false;
    }
    const std::string limit = "more than the " + SizeText(maxBytes) + " it may hold";
    // A file of exactly maxBytes passes.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = "it holds " + SizeText(static_cast<uint64_t>(st.st_size)) + ", " + limit;
        return false;
    }
    // O_NONBLOCK: should a pipe be swapped in after the look, opening it does not hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Checks the descriptor itself, since the path may name something else by now; the size used
    // below comes from this look too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is " + KindOf(st.st_mode) + ", not a file";
        ::close(fd);
        return false;
    }
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    char spill = 0;
    for (;;) {
        // One byte past the size: a file that grew since is refused, not read without end.
        char* at = got < text.size() ? text.data() + got : &spill;
        // Once the buffer is full, one byte is asked for, to tell the end of the file from growth.
        const size_t want = got < text.size() ? text.size() - got : 1;
        const ssize_t n = ::read(fd, at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            text.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        // Only a byte read into spill brings got past the buffer. With 10 bytes expected and a
        // limit of 12, the 11th and 12th are appended one at a time and a 13th is refused.
        if (got > text.size()) {
            if (got > maxBytes) {
                error = "it grew while being read, " + limit;
                ::close(fd);
                text.clear();
                return false;
            }
            text.push_back(spill);
        }
    }
    ::close(fd);
    // A file that shrank ends early, and this cuts off the unfilled tail.
    text.resize(got);
    return true;
}

bool FileChecks::CheckOutputPath(const std::filesystem::path& path, std::string& error) {
    struct stat st {};
    // lstat looks at a link itself, so even a link to a regular file is refused below.
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there: a new file
    if (S_ISREG(st.st_mode)) return true;
    error = "it is " + KindOf(st.st_mode) + ", not a file; name a new or regular file";
    return false;
}

}  // namespace engine
