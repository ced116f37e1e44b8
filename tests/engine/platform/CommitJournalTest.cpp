// A commit of several files is one decision (AtomicWrite and its journal): whatever step an I/O
// error or a kill hits, in the commit or in the recovery after it, the next start finds every
// file old or every file new, and a journal that is cut short, damaged or forged never changes
// a file.
#include "engine/platform/CommitJournal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using ::testing::HasSubstr;

constexpr int kKilled = 77;    // a child's exit code when the injected kill hit it
constexpr int kFinished = 78;  // ... when it ran to the end
const std::string kOldA = "old a", kOldB = "old b, a bit longer", kOldC = "old c";
const std::string kNewA(3000, 'A'), kNewB = "new b";

enum class State { Old, New, Torn };

const char* Name(State s) {
    return s == State::Old ? "old" : s == State::New ? "new" : "torn";
}

// The commit under test: a.json and b.dat replaced, c.dat deleted.
Files::Result CommitNew(const fs::path& dir) {
    AtomicWrite write;
    Files::Result r = write.Prepare(dir / "a.json", kNewA);
    if (r) r = write.Prepare(dir / "b.dat", kNewB);
    if (r) write.PrepareDelete(dir / "c.dat");
    if (r) r = write.Commit();
    return r;
}

void WriteOld(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    TempFolder::WriteText(dir / "a.json", kOldA);
    TempFolder::WriteText(dir / "b.dat", kOldB);
    TempFolder::WriteText(dir / "c.dat", kOldC);
}

State StateOf(const fs::path& dir) {
    const std::string a = TempFolder::ReadText(dir / "a.json");
    const std::string b = TempFolder::ReadText(dir / "b.dat");
    const bool c = fs::exists(dir / "c.dat");
    if (a == kOldA && b == kOldB && c && TempFolder::ReadText(dir / "c.dat") == kOldC)
        return State::Old;
    if (a == kNewA && b == kNewB && !c) return State::New;
    return State::Torn;
}

// Nothing but the three files (or two) is left: no temporary, no journal.
std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "a.json" && name != "b.dat" && name != "c.dat") out.push_back(name);
    }
    return out;
}

// What a start does with the folder: recover the journal, clear the temporaries.
void Start(const fs::path& dir) {
    Files::SetWriteFaultForTests(nullptr);
    AtomicWrite::RecoverFolder(dir);
}

// Steps a whole commit takes, as the seam counts them.
int StepsOfACommit() {
    TempFolder dir;
    WriteOld(dir.path);
    Files::FailStepForTests(0, 0);
    EXPECT_TRUE(CommitNew(dir.path));
    const int steps = Files::StepsForTests();
    Files::SetWriteFaultForTests(nullptr);
    return steps;
}

// Runs `body` in a child process whose seam exits at step `n` (a kill at that moment: nothing
// after it runs, no destructor, no clean-up). Returns kKilled or kFinished.
template <class Body>
int RunKilledAtStep(int n, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        Files::SetWriteFaultForTests([n](std::string_view, const fs::path&) {
            if (Files::StepsForTests() == n) ::_exit(kKilled);
            return false;
        });
        body();
        ::_exit(kFinished);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::copy_symlinks);
}

TEST(CommitJournalTest, AnIoErrorAtAnyStepLeavesAllOldOrAllNew) {
    const int steps = StepsOfACommit();
    ASSERT_GE(steps, 15) << "three temporaries' steps, the journal's, the renames, the syncs";
    struct Mode {
        const char* name;
        int err;
        bool persistent;
    };
    const Mode modes[] = {{"one I/O error", EIO, false},
                          {"a disk that fails from then on", EIO, true},
                          {"a full disk from then on", ENOSPC, true}};
    int injected = 0, torn = 0;
    for (const Mode& mode : modes) {
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(std::string(mode.name) + " at step " + std::to_string(n));
            TempFolder dir;
            WriteOld(dir.path);
            Files::FailStepForTests(n, mode.err, mode.persistent);
            const Files::Result result = CommitNew(dir.path);
            ASSERT_GE(Files::StepsForTests(), n) << "the fault was reached";
            const State inRun = StateOf(dir.path);
            if (!result) {
                EXPECT_EQ(inRun, State::Old) << "a failed commit changed something in the run";
                EXPECT_THAT(result.error, HasSubstr(dir.path.string()));
            }
            Start(dir.path);
            const State after = StateOf(dir.path);
            ++injected;
            torn += after == State::Torn ? 1 : 0;
            EXPECT_NE(after, State::Torn);
            if (result) {
                EXPECT_EQ(after, State::New) << "a commit said done is done";
            }
            EXPECT_THAT(Leftovers(dir.path), ::testing::IsEmpty());
            // The folder takes the next commit as if nothing had happened.
            WriteOld(dir.path);
            ASSERT_TRUE(CommitNew(dir.path));
            EXPECT_EQ(StateOf(dir.path), State::New);
        }
    }
    std::cout << "[ figures  ] I/O errors injected: " << injected << ", torn states: " << torn
              << "\n";
}

// A kill at every step of the commit; then, from what each kill left, a kill at every step of
// the recovery, and a start after it: the outcome is the one the recovery alone would reach
// (it never changes its mind), and it is all old or all new.
TEST(CommitJournalTest, AKillAtAnyStepOfTheCommitOrOfItsRecoveryLeavesAllOldOrAllNew) {
    const int steps = StepsOfACommit();
    TempFolder dir, snapshot, scratch;
    int kills = 0, torn = 0;
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + " of the commit");
        WriteOld(dir.path);
        ASSERT_EQ(RunKilledAtStep(n, [&] { CommitNew(dir.path); }), kKilled);
        ++kills;
        CopyFolder(dir.path, snapshot.path);

        CopyFolder(snapshot.path, scratch.path);
        Start(scratch.path);
        const State decided = StateOf(scratch.path);
        EXPECT_NE(decided, State::Torn);
        EXPECT_THAT(Leftovers(scratch.path), ::testing::IsEmpty());
        torn += decided == State::Torn ? 1 : 0;

        for (int m = 1;; ++m) {
            SCOPED_TRACE("then at step " + std::to_string(m) + " of the recovery");
            CopyFolder(snapshot.path, scratch.path);
            const int end = RunKilledAtStep(m, [&] { AtomicWrite::RecoverFolder(scratch.path); });
            ASSERT_NE(end, -1);
            if (end == kKilled) ++kills;
            Start(scratch.path);
            const State after = StateOf(scratch.path);
            torn += after == State::Torn ? 1 : 0;
            EXPECT_EQ(Name(after), Name(decided));
            EXPECT_THAT(Leftovers(scratch.path), ::testing::IsEmpty());
            if (end == kFinished) break;
        }
    }
    std::cout << "[ figures  ] kills injected: " << kills << ", torn states: " << torn << "\n";
}

// The journal as a kill after its last byte leaves it, with the temporaries it names.
class DecidedCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteOld(dir.path);
        // Killed at the first rename: the journal is whole and synced, nothing is renamed.
        const pid_t child = ::fork();
        if (child == 0) {
            Files::SetWriteFaultForTests([](std::string_view step, const fs::path&) {
                if (step == "rename") ::_exit(kKilled);
                return false;
            });
            CommitNew(dir.path);
            ::_exit(kFinished);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kKilled);
        journal = TempFolder::ReadText(Journal());
        ASSERT_THAT(journal, HasSubstr("replace a.json a.json.tmp-"));
        ASSERT_THAT(journal, HasSubstr("delete c.dat\n"));
        CopyFolder(dir.path, snapshot.path);
    }
    fs::path Journal() const { return dir / std::string(CommitJournal::kFileName); }
    // Back to the folder as the kill left it, with `text` as its journal.
    void Restore(const std::string& text) {
        CopyFolder(snapshot.path, dir.path);
        TempFolder::WriteText(Journal(), text);
    }

    TempFolder dir, snapshot;
    std::string journal;
};

TEST_F(DecidedCommit, OnlyTheWholeJournalRollsForwardEveryCutOrFlippedByteRollsBack) {
    for (size_t cut = 0; cut < journal.size(); ++cut) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        Restore(journal.substr(0, cut));
        EXPECT_EQ(CommitJournal::Recover(dir.path).outcome, CommitJournal::Outcome::RolledBack);
        Start(dir.path);
        EXPECT_EQ(StateOf(dir.path), State::Old);
        EXPECT_THAT(Leftovers(dir.path), ::testing::IsEmpty());
    }
    for (size_t at = 0; at < journal.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        std::string damaged = journal;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        Restore(damaged);
        EXPECT_EQ(CommitJournal::Recover(dir.path).outcome, CommitJournal::Outcome::RolledBack);
        EXPECT_EQ(StateOf(dir.path), State::Old);
    }
    Restore(journal);
    EXPECT_EQ(CommitJournal::Recover(dir.path).outcome, CommitJournal::Outcome::RolledForward);
    EXPECT_EQ(StateOf(dir.path), State::New);
    EXPECT_FALSE(fs::exists(Journal()));
}

// Whoever can write the folder could plant a journal: one whose checksum holds but whose names
// leave the folder, or whose temporary is not the target's, is not a journal; one whose file
// lost what it synced is finished by no rename; a link or a folder at its name is moved aside.
TEST_F(DecidedCommit, AForgedOrDamagedJournalChangesNoFile) {
    TempFolder outside;
    TempFolder::WriteText(outside / "victim", "the user's own file");
    const std::string tempA =
        journal.substr(journal.find("a.json.tmp-"), std::string("a.json.tmp-XXXXXX").size());
    auto forged = [](auto... entries) {
        std::string text;
        CommitJournal::Begin(text);
        (entries(text), ...);
        CommitJournal::End(text);
        return text;
    };
    const fs::path victim = outside / "victim";
    const std::string up = "../" + outside.path.filename().string() + "/victim";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a delete that leaves the folder",
         forged([&](std::string& t) { CommitJournal::Delete(t, up); })},
        {"a replace of a path in another folder",
         forged([&](std::string& t) { CommitJournal::Replace(t, up, tempA, 1, 1); })},
        {"a temporary that is not the target's", forged([&](std::string& t) {
             CommitJournal::Replace(
                 t, "b.dat", tempA, kNewA.size(),
                 CommitJournal::Checksum(std::span<const uint8_t>(
                     reinterpret_cast<const uint8_t*>(kNewA.data()), kNewA.size())));
         })},
        {"a line it does not know", forged([](std::string& t) { t += "chmod a.json 777\n"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(c.text);
        EXPECT_EQ(CommitJournal::Recover(dir.path).outcome, CommitJournal::Outcome::RolledBack);
        EXPECT_EQ(StateOf(dir.path), State::Old);
        EXPECT_EQ(TempFolder::ReadText(victim), "the user's own file");
    }

    // The temporary of a.json lost what it synced: nothing is renamed, and the log says so.
    Restore(journal);
    TempFolder::WriteText(dir / tempA, "garbage");
    const CommitJournal::Recovery lost = CommitJournal::Recover(dir.path);
    EXPECT_EQ(lost.outcome, CommitJournal::Outcome::RolledBack);
    EXPECT_TRUE(lost.damaged);
    EXPECT_THAT(lost.message, HasSubstr("a.json"));
    EXPECT_EQ(StateOf(dir.path), State::Old);

    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder at the journal's name" : "a link at the journal's name");
        CopyFolder(snapshot.path, dir.path);
        fs::remove(Journal());
        if (folder)
            fs::create_directory(Journal());
        else
            fs::create_symlink(victim, Journal());
        EXPECT_EQ(CommitJournal::Recover(dir.path).outcome, CommitJournal::Outcome::RolledBack);
        EXPECT_FALSE(Files::Exists(Journal()));
        EXPECT_EQ(TempFolder::ReadText(victim), "the user's own file");
        EXPECT_EQ(StateOf(dir.path), State::Old);
        EXPECT_TRUE(CommitNew(dir.path)) << "the name is free for the next commit";
    }
}

// A commit decided but stopped by a step failing after its first rename counts as done; the
// rest is done before the next write in that folder, which fails while it cannot be.
TEST(CommitJournalTest, ADecidedCommitIsFinishedBeforeTheNextWriteThere) {
    TempFolder dir;
    WriteOld(dir.path);
    Log::Clear();
    Files::SetWriteFaultForTests([](std::string_view step, const fs::path& file) {
        return step == "rename" && file.filename() == "b.dat";
    });
    EXPECT_TRUE(CommitNew(dir.path));
    EXPECT_EQ(StateOf(dir.path), State::Torn) << "a.json is renamed, b.dat cannot be yet";
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_THAT(Log::Lines().back(), HasSubstr("tried again"));

    const Files::Result blocked = Files::WriteAllBytesAtomic(dir / "a.json", "later");
    EXPECT_FALSE(blocked) << "a write over an unfinished commit would be undone by it";
    EXPECT_THAT(blocked.error, HasSubstr(std::string(CommitJournal::kFileName)));

    Files::SetWriteFaultForTests(nullptr);
    EXPECT_TRUE(AtomicWrite::FinishPending(dir.path));
    EXPECT_EQ(StateOf(dir.path), State::New);
    EXPECT_THAT(Leftovers(dir.path), ::testing::IsEmpty());
    ASSERT_TRUE(Files::WriteAllBytesAtomic(dir / "a.json", "later"));
    EXPECT_EQ(TempFolder::ReadText(dir / "a.json"), "later");
}

TEST(CommitJournalTest, FilesOfOneCommitShareAFolderAndHavePlainNames) {
    TempFolder dir;
    fs::create_directory(dir / "sub");
    const std::vector<std::pair<const char*, fs::path>> cases = {
        {"another folder", dir / "sub" / "b.dat"}, {"a space in the name", dir / "b c.dat"}};
    for (const auto& [name, second] : cases) {
        SCOPED_TRACE(name);
        TempFolder::WriteText(dir / "a.json", "old");
        AtomicWrite write;
        ASSERT_TRUE(write.Prepare(dir / "a.json", std::string_view("new")));
        ASSERT_TRUE(write.Prepare(second, std::string_view("new")));
        const Files::Result r = write.Commit();
        EXPECT_FALSE(r);
        EXPECT_THAT(r.error, HasSubstr(second.string()));
        EXPECT_EQ(TempFolder::ReadText(dir / "a.json"), "old");
        EXPECT_FALSE(fs::exists(second));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
        EXPECT_TRUE(fs::is_empty(dir / "sub"));
    }
}

}  // namespace
}  // namespace engine
