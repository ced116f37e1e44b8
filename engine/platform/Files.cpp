/*
 * Reads, replaces and deletes files, and keeps time-stamped copies of a file beside it. Whole-file
 * writes go through AtomicWrite. Both ways of keeping a copy share one routine, which picks a free
 * name, lets a callback fill it and then prunes old copies; the listing that finds the newest
 * number also drives the pruning. A process-wide seam can make disk steps fail on purpose, and its
 * two forms replace each other when installed.
 */
#include "engine/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <tuple>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/ProcessState.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// `<name><suffix>-` : the start of every kept copy's name.
std::string CopyPrefix(const fs::path& path, std::string_view suffix) {
    return path.filename().string() + std::string(suffix) + "-";
}

// A kept copy's name after the prefix: "YYYYMMDD-HHMMSS", then "-N" for the N-th of that second.
struct CopyName {
    std::string stamp;
    int n = 1;
};

// `copy` must begin with the prefix, as KeptCopies ensures, because substr cuts it off unchecked.
// A name ending in "-YYYYMMDD-HHMMSS-12" gives that 15-character stamp and n = 12; without a tail
// n stays 1.
CopyName ParseCopyName(const fs::path& copy, const fs::path& path, std::string_view suffix) {
    CopyName out;
    out.stamp = copy.filename().string().substr(CopyPrefix(path, suffix).size());
    constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
    if (out.stamp.size() > kStampLength + 1 && out.stamp[kStampLength] == '-') {
        const std::string tail = out.stamp.substr(kStampLength + 1);
        // At most five digits, so stoi cannot overflow. Any other tail stays part of the stamp and
        // n stays 1.
        if (tail.find_first_not_of("0123456789") == std::string::npos && tail.size() < 6) {
            out.n = std::stoi(tail);
            out.stamp.resize(kStampLength);
        }
    }
    return out;
}

// Fixed width with the largest unit first, so comparing two stamps as text orders them by local
// time.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Holds either a predicate (`fault`) or a countdown (`counting`, `failAt`). Both installers start
// from a fresh FaultSeam, so the two are not active together.
struct FaultSeam {
    Files::WriteFault fault;
    bool counting = false;
    int failAt = 0;
    int err = EIO;
    bool persistent = false;
    int steps = 0;
};

FaultSeam& Seam() {
    static FaultSeam seam;
    return seam;
}

// Gives `path` a copy's name (`<name><suffix>-<stamp>`, `-N` after it when taken) through
// `place`, which returns 0 or errno (EEXIST: that name is taken, try the next), then removes
// the oldest plain copies beyond `keep`.
template <class Place>
Files::KeptAside KeepUnderNewName(const fs::path& path, std::string_view suffix, int keep,
                                  Place place) {
    Files::KeptAside out;
    const std::string stamp = TimeStamp();
    // After the newest copy of this second, so a name freed by pruning is never taken again.
    int n = 1;
    for (const fs::path& copy : Files::KeptCopies(path, suffix)) {
        const CopyName name = ParseCopyName(copy, path, suffix);
        // With copies 1 and 3 of this second on disk, n becomes 4; the gap at 2 is not filled.
        if (name.stamp == stamp) n = std::max(n, name.n + 1);
    }
    const std::string base = CopyPrefix(path, suffix) + stamp;
    // Starts as "taken" so that the loop runs at least once; after 100 taken names this is also
    // the error reported.
    int err = EEXIST;
    for (int tries = 0; tries < 100 && err == EEXIST; ++tries, ++n) {
        const fs::path candidate =
            path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        err = place(candidate);
        if (err == 0) out.where = candidate;
    }
    if (err != 0) {
        out.error = std::strerror(err);
        return out;
    }
    std::vector<fs::path> copies = Files::KeptCopies(path, suffix);
    // Folders and links count towards `keep` although they are not removed. With keep 2 and,
    // oldest first, a folder, A, B and the new copy, both A and B go.
    size_t count = copies.size();
    for (const fs::path& old : copies) {
        // A `keep` of 0 or less acts as 1, which also stops a negative number from turning into a
        // huge size_t.
        if (count <= static_cast<size_t>(std::max(keep, 1))) break;
        struct stat st {};
        // The copy just made is skipped by name, since a clock set back can sort it among the
        // oldest.
        if (old == out.where || ::lstat(old.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A failed unlink leaves the count as it was, so the next oldest file is tried instead.
        if (::unlink(old.c_str()) == 0) --count;
    }
    return out;
}

// Moves `from` to `to` unless something is there already (no check-then-rename race).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors mean the flag is unsupported; others, EEXIST among them, go back to
    // the caller's loop.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without the flag: look first, then move.
    struct stat st {};
    // lstat sees the link itself, so a dangling link also counts as taken.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link exists; a failed look-up gives
    // false.
    return fs::exists(fs::symlink_status(path, ec));
}

bool Files::Delete(const fs::path& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Opened at the end so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // Fewer bytes than measured fails the read, so a partial file is never returned. An empty file
    // gives an empty vector, not nullopt.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

Files::Result Files::WriteAllBytesAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    AtomicWrite write;
    Result prepared = write.Prepare(path, bytes);
    if (!prepared) return prepared;
    return write.Commit();
}

Files::Result Files::WriteAllBytesAtomic(const fs::path& path, std::string_view text) {
    return WriteAllBytesAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Files::Result Files::CreateDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code probe;
    // Success is judged by what is there now, not by `ec`, so a folder that already existed or was
    // made meanwhile by another process is fine.
    if (fs::is_directory(path, probe)) return {};
    std::string reason = ec ? ec.message() : "a file is in the way";
    return {false, "Cannot create folder " + path.string() + ": " + reason, ec ? ec.value() : 0};
}

Files::KeptAside Files::KeepAside(const fs::path& path, std::string_view suffix, int keep) {
    return KeepUnderNewName(path, suffix, keep,
                            [&](const fs::path& to) { return RenameNoReplace(path, to); });
}

Files::KeptAside Files::KeepCopy(const fs::path& path, std::span<const uint8_t> bytes,
                                 std::string_view suffix, int keep) {
    return KeepUnderNewName(path, suffix, keep, [&](const fs::path& to) {
        return AtomicWrite::CreateWhole(to.native(), bytes);
    });
}

std::vector<fs::path> Files::KeptCopies(const fs::path& path, std::string_view suffix) {
    std::vector<fs::path> out;
    const std::string prefix = CopyPrefix(path, suffix);
    // A bare file name has an empty parent, which cannot be listed. Results are still built on the
    // original parent, so they compare equal to the candidate paths in KeepUnderNewName.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(path.parent_path() / name);
    }
    std::sort(out.begin(), out.end(), [&](const fs::path& a, const fs::path& b) {
        const CopyName x = ParseCopyName(a, path, suffix), y = ParseCopyName(b, path, suffix);
        // n is compared as a number, so "-10" comes after "-2".
        return std::tie(x.stamp, x.n) < std::tie(y.stamp, y.n);
    });
    return out;
}

void Files::SetWriteFaultForTests(WriteFault fail) {
    Seam() = FaultSeam{};
    Seam().fault = std::move(fail);
}

void Files::FailStepForTests(int n, int err, bool persistent) {
    Seam() = FaultSeam{};
    Seam().counting = true;
    Seam().failAt = n;
    Seam().err = err;
    Seam().persistent = persistent;
}

int Files::StepsForTests() {
    return Seam().steps;
}

bool Files::FaultInjected(std::string_view step, std::string_view file) {
    FaultSeam& seam = Seam();
    // With no seam installed nothing is counted and errno is left alone.
    if (!seam.counting && !seam.fault) return false;
    const int at = ++seam.steps;
    if (seam.counting) {
        // With failAt 3, steps 1 and 2 pass and 3 fails; 4 onwards fail only when persistent.
        if (seam.failAt <= 0 || at < seam.failAt || (at > seam.failAt && !seam.persistent))
            return false;
        errno = seam.err;
        return true;
    }
    if (!seam.fault(step, fs::path(file))) return false;
    errno = step == "write" ? ENOSPC : EIO;
    return true;
}

bool Files::ReadFaultInjected(std::string_view file) {
    FaultSeam& seam = Seam();
    // `steps` is not touched here, so reads do not shift the numbering of write steps.
    if (!seam.fault || !seam.fault("read", fs::path(file))) return false;
    errno = EIO;
    return true;
}

fs::path Files::Join(const fs::path& a, const fs::path& b) {
    return a / b;
}

FM_PROCESS_STATE(
    "engine/platform Files write fault", [] { Files::SetWriteFaultForTests(nullptr); },
    ProcessState::Order::Engine);

}  // namespace engine
