/*
 * Writes a commit of several files down as one checksummed text, and finishes or drops such a
 * commit from that text after a stop. A writer calls Begin, then Replace or Delete for each file,
 * then End, all on the same string. Recover reads the text back through Parse, compares the files
 * on disk with it and only then renames and deletes. It removes the journal last, so a run stopped
 * on the way can be repeated: what is left to do is worked out from the disk, not from memory.
 */
#include "engine/platform/CommitJournal.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "frostmine commit journal 1\n";
constexpr std::string_view kEnd = "end ";
constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;
// A file larger than this is not one a commit of ours wrote.
constexpr uint64_t kMaxFileBytes = 64ULL << 20;

// 64-bit FNV-1a. `h` carries the state, so a file can be summed in pieces: passing one call's
// result to the next gives the same sum as a single call over all the bytes. The first call starts
// from kFnvOffset.
uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t h) {
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * kFnvPrime;
    return h;
}

void AppendHex(std::string& out, uint64_t v) {
    char text[17];
    // Fills from the last digit backwards and keeps leading zeros, so 255 becomes
    // 00000000000000ff. ParseNumber counts on that fixed width.
    for (int i = 15; i >= 0; --i, v >>= 4) text[i] = "0123456789abcdef"[v & 15];
    out.append(text, 16);
}

void AppendNumber(std::string& out, uint64_t v) {
    // The largest 64-bit value has 20 decimal digits, so the conversion cannot run out of room.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    out.append(text, end);
}

std::optional<uint64_t> ParseNumber(std::string_view text, int base) {
    uint64_t v = 0;
    // A sum must have all 16 digits, as AppendHex writes them; a shortened one is refused.
    if (text.empty() || (base == 16 && text.size() != 16)) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // from_chars stops at the first character that does not fit, so "12x" would read as 12 without
    // the check on `end`. A value too large for 64 bits is refused through `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// One line of the journal. Names are bare and relative to the journal's folder; a delete leaves
// `temp`, `size` and `checksum` at their defaults.
struct Entry {
    bool remove = false;  // a delete, else a replace
    std::string target;
    std::string temp;
    uint64_t size = 0;
    uint64_t checksum = 0;
};

// Splits `line` at single spaces.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        const size_t space = line.find(' ');
        // Two spaces in a row give an empty word: "a  b" splits into "a", "" and "b". Parse then
        // sees a wrong word count or an empty name and refuses the line. The words are views into
        // the caller's text.
        out.push_back(line.substr(0, space));
        if (space == std::string_view::npos) return out;
        line.remove_prefix(space + 1);
    }
}

// The last condition ties the temporary to this very target: "a.b.tmp-Ab12Cd" starts with "a" and
// is a temporary's name, but it belongs to "a.b", and what follows "a" does not start with the
// mark.
bool IsTempOf(std::string_view temp, std::string_view target) {
    return temp.size() > target.size() && temp.substr(0, target.size()) == target &&
           AtomicWrite::IsTemporaryName(std::string(temp)) &&
           temp.substr(target.size()).rfind(".tmp-", 0) == 0;
}

// The entries of a complete journal; nullopt for one cut short, damaged or not ours.
std::optional<std::vector<Entry>> Parse(std::string_view text) {
    if (text.size() < kHeader.size() || text.substr(0, kHeader.size()) != kHeader ||
        text.back() != '\n')
        return std::nullopt;
    // The search starts before the final newline, so it finds the one that ends the line above the
    // last. With the header alone there is none: npos + 1 wraps to 0, the header itself becomes
    // the last line, and the "end " check refuses it.
    const size_t endLine = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last = text.substr(endLine, text.size() - 1 - endLine);
    if (last.substr(0, kEnd.size()) != kEnd) return std::nullopt;
    const std::optional<uint64_t> sum = ParseNumber(last.substr(kEnd.size()), 16);
    const std::string_view body = text.substr(0, endLine);
    // The sum covers the header and every entry but not the end line, the same bytes End summed.
    if (!sum ||
        *sum != Fnv1a(reinterpret_cast<const uint8_t*>(body.data()), body.size(), kFnvOffset))
        return std::nullopt;
    std::vector<Entry> out;
    std::string_view rest = body.substr(kHeader.size());
    while (!rest.empty()) {
        // `body` ends just after a newline, so each pass finds one and `rest` shrinks to empty.
        const size_t nl = rest.find('\n');
        const std::vector<std::string_view> w = Words(rest.substr(0, nl));
        rest.remove_prefix(nl + 1);
        Entry e;
        // One line of another shape refuses the whole journal, even when the sum fits. The name
        // checks keep each path built from an entry inside the folder, since a plain name has no
        // slash and is not "..".
        if (w.size() == 2 && w[0] == "delete" && CommitJournal::IsPlainName(w[1])) {
            e.remove = true;
            e.target = w[1];
        } else if (w.size() == 5 && w[0] == "replace" && CommitJournal::IsPlainName(w[1]) &&
                   IsTempOf(w[2], w[1])) {
            const std::optional<uint64_t> size = ParseNumber(w[3], 10);
            const std::optional<uint64_t> checksum = ParseNumber(w[4], 16);
            if (!size || !checksum) return std::nullopt;
            e.target = w[1];
            e.temp = w[2];
            e.size = *size;
            e.checksum = *checksum;
        } else {
            return std::nullopt;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// True when `file` is a regular file (not a link) holding exactly `size` bytes that sum to
// `checksum`.
bool Holds(const std::string& file, uint64_t size, uint64_t checksum) {
    if (size > kMaxFileBytes) return false;
    // O_NONBLOCK keeps the open from hanging on a pipe at this name; fstat then refuses whatever
    // is not a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == size;
    uint64_t h = kFnvOffset;
    uint64_t seen = 0;
    uint8_t buffer[16384];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        h = Fnv1a(buffer, size_t(n), h);
        seen += uint64_t(n);
    }
    ::close(fd);
    // The bytes read are counted again because the file could change its length after fstat.
    return ok && seen == size && h == checksum;
}

// lstat looks at the name itself, so a dangling link counts as present; unlink would remove that
// link.
bool Present(const std::string& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Reads errno, so it must be called right after the step that failed.
std::string Why(std::string_view what, const std::string& file) {
    return std::string(what) + " " + file + " failed (" + std::strerror(errno) + ")";
}

}  // namespace

uint64_t CommitJournal::Checksum(std::span<const uint8_t> bytes) {
    return Fnv1a(bytes.data(), bytes.size(), kFnvOffset);
}

// Spaces separate the words of an entry and newlines end it, so a name with either would be read
// back wrongly. Bytes above 0x7F pass, which lets UTF-8 names through.
bool CommitJournal::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '/') return false;
    return true;
}

// Replaces whatever the string held but keeps its room, so a reused string need not grow again.
void CommitJournal::Begin(std::string& out) {
    out.assign(kHeader);
}

// Adds a line such as "replace a.json a.json.tmp-Ab12Cd 5 00000000000000ff", the five words Parse
// expects. Names go in unchecked: the caller must have asked IsPlainName first.
void CommitJournal::Replace(std::string& out, std::string_view target, std::string_view temp,
                            uint64_t size, uint64_t checksum) {
    out += "replace ";
    out += target;
    out += ' ';
    out += temp;
    out += ' ';
    AppendNumber(out, size);
    out += ' ';
    AppendHex(out, checksum);
    out += '\n';
}

void CommitJournal::Delete(std::string& out, std::string_view target) {
    out += "delete ";
    out += target;
    out += '\n';
}

void CommitJournal::End(std::string& out) {
    // Taken before the end line is added, so the sum does not cover itself. Anything appended
    // after End makes Parse refuse the text.
    const uint64_t sum =
        Fnv1a(reinterpret_cast<const uint8_t*>(out.data()), out.size(), kFnvOffset);
    out += kEnd;
    AppendHex(out, sum);
    out += '\n';
}

CommitJournal::Recovery CommitJournal::Recover(const fs::path& folder) {
    Recovery out;
    const std::string dir = folder.empty() ? std::string(".") : folder.string();
    const std::string journal = dir + "/" + std::string(kFileName);
    // Leaves the journal where it is, so that a later try starts from the same record.
    auto fail = [&](const std::string& why) {
        out.outcome = Outcome::Failed;
        out.message = "Cannot finish the commit recorded in " + journal + " yet: " + why +
                      "; it is tried again before the next write there and at the next start";
        return out;
    };

    const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return out;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A link or a folder at the journal's name is none of ours: out of the way with it.
        if (fd >= 0) ::close(fd);
        // Something that vanished since the open counts as no journal.
        if (!Present(journal)) return out;
        const Files::KeptAside kept = Files::KeepAside(journal, ".bad", 1);
        if (!kept)
            return fail("something that is not a journal is in its place (" + kept.error + ")");
        out.outcome = Outcome::RolledBack;
        out.message = "Moved " + journal + " aside: it was not a journal (kept as " +
                      kept.where.filename().string() + ")";
        return out;
    }
    std::string text;
    // The size is checked before any room is taken: a file over the limit is not read and is
    // dropped like a damaged one.
    bool readOk = uint64_t(st.st_size) <= kMaxBytes;
    if (readOk) {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        readOk = got == text.size();
    }
    ::close(fd);
    const std::optional<std::vector<Entry>> entries = readOk ? Parse(text) : std::nullopt;

    if (!entries) {
        // Cut short or damaged: no commit was decided, so nothing of it may be done.
        if (!AtomicWrite::RemoveFile(journal))
            return fail(Why("removing the unfinished journal", journal));
        // The temporaries are not touched here; AtomicWrite::RecoverFolder clears them afterwards.
        out.outcome = Outcome::RolledBack;
        out.message = "Dropped an unfinished commit in " + dir + " (the files are as before it)";
        return out;
    }

    // Decided. Every file must be either waiting in its temporary or already done; a file that
    // is neither means the disk lost what it had synced, and then nothing is renamed.
    std::vector<bool> todo(entries->size());
    std::string mismatch;
    // This pass only reads, so a mismatch in the last entry is known before the first rename. If a
    // run stopped after the first of two renames, the first temporary is gone but its target holds
    // the content (nothing to do), while the second temporary still holds its own (to do). A
    // delete cannot mismatch: a missing target is simply done.
    for (size_t i = 0; i < entries->size(); ++i) {
        const Entry& e = (*entries)[i];
        const std::string target = dir + "/" + e.target;
        if (e.remove) {
            todo[i] = Present(target);
        } else if (Holds(dir + "/" + e.temp, e.size, e.checksum)) {
            todo[i] = true;
        } else if (!Holds(target, e.size, e.checksum) && mismatch.empty()) {
            mismatch = e.target;
        }
    }
    if (!mismatch.empty()) {
        // The temporaries go before the journal: a stop in between leaves the record, and the next
        // recovery meets the same mismatch.
        for (const Entry& e : *entries)
            if (!e.remove) AtomicWrite::RemoveFile(dir + "/" + e.temp);
        if (!AtomicWrite::RemoveFile(journal)) return fail(Why("removing the journal", journal));
        out.outcome = Outcome::RolledBack;
        // Makes the caller log this as an error, unlike the plain drop of an unfinished journal.
        out.damaged = true;
        out.message = "The commit recorded in " + journal + " cannot be finished: " + mismatch +
                      " no longer holds what it recorded; the files are left as they are";
        return out;
    }
    // A failure here returns with the earlier steps done and the journal in place; the next try
    // finds those steps done and goes on with the rest.
    for (size_t i = 0; i < entries->size(); ++i) {
        if (!todo[i]) continue;
        const Entry& e = (*entries)[i];
        const std::string target = dir + "/" + e.target;
        if (e.remove) {
            if (Files::FaultInjected("delete", target) ||
                (::unlink(target.c_str()) != 0 && errno != ENOENT))
                return fail(Why("deleting", target));
        } else {
            const std::string temp = dir + "/" + e.temp;
            if (Files::FaultInjected("rename", target) ||
                ::rename(temp.c_str(), target.c_str()) != 0)
                return fail(Why("renaming", target));
        }
    }
    // The renames must be on disk before the record that would redo them goes.
    if (!AtomicWrite::SyncFolder(dir)) return fail(Why("syncing the folder", dir));
    // If only this fails, the next recovery finds nothing to do but sync and remove the journal
    // again.
    if (!AtomicWrite::RemoveFile(journal)) return fail(Why("removing", journal));
    out.outcome = Outcome::RolledForward;
    out.message = "Finished the commit a stopped run left in " + dir;
    return out;
}

}  // namespace engine
