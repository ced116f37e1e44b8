#include "engine/platform/Files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    TempFolder dir;
    fs::path file = dir / "save.dat";
    // At 21 bytes this is longer than the four that follow, so a write over the old bytes without
    // cutting the file would leave a tail and fail the comparison.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, "first version, longer"));
    // The leading zero and the 255 show that content is treated as bytes: code that stopped at a
    // terminator would store nothing.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, std::vector<uint8_t>{0, 1, 2, 255}));

    EXPECT_EQ(Files::ReadAllBytes(file), (std::vector<uint8_t>{0, 1, 2, 255}));
    // Counts the entries in the folder; one means save.dat alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FilesTest, AtomicWriteKeepsTheOldFilesPermissions) {
    TempFolder dir;
    fs::path file = dir / "settings.json";
    TempFolder::WriteText(file, "old");
    // Set explicitly so that the expected mode does not depend on the umask the tests run under.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, "new"));
    EXPECT_EQ(TempFolder::ReadText(file), "new");
    // Masking with perms::all keeps the nine read, write and execute bits and drops the set-id and
    // sticky ones from the comparison.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Each case makes the write fail; the old file must survive it untouched, and nothing of ours
// may be left behind.
TEST(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    // The lambdas capture nothing, so they convert to plain function pointers; all they need is
    // derived from the file path passed in. arrange sets up the obstacle first, then target gives
    // the path to write.
    struct Case {
        const char* name;
        void (*arrange)(const fs::path& file);
        fs::path (*target)(const fs::path& file);
    };
    const Case cases[] = {
        {"the target is a folder that rename cannot replace",
         [](const fs::path& file) {
             // The file inside matters: a folder with content cannot be cleared by a simple
             // remove, so nothing short of a recursive delete could make room for the rename.
             fs::create_directory(file.parent_path() / "occupied");
             TempFolder::WriteText(file.parent_path() / "occupied" / "inner", "x");
         },
         [](const fs::path& file) { return file.parent_path() / "occupied"; }},
        {"the target's folder is a file", [](const fs::path&) {},
         [](const fs::path& file) { return file / "child"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        fs::path file = dir / "save.dat";
        // In the first case this file is a bystander next to the target; in the second it stands
        // where the target's folder should be, as save.dat/child. The same check on its text
        // serves both.
        TempFolder::WriteText(file, "precious");
        c.arrange(file);
        fs::path target = c.target(file);

        Files::Result result = Files::WriteAllBytesAtomic(target, "replacement");

        EXPECT_FALSE(result);
        // The message has to hold the full path the caller asked for, so that a log line says
        // which file was not saved.
        EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
        EXPECT_EQ(TempFolder::ReadText(file), "precious");
        // Looking at the top level is enough: the first target sits directly in dir, and the
        // second one's parent is a file, which cannot hold entries.
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_FALSE(AtomicWrite::IsTemporaryName(entry.path().filename().string()))
                << entry.path();
    }
}

// Links planted in the folder, by whoever can write there, must never make a save write
// through them: not at the old fixed temporary name, not at the final name, dangling or not.
TEST(FilesTest, AtomicWriteNeverWritesThroughALink) {
    // The four cases combine two link positions with a target that exists or not. An existing
    // target could be overwritten through the link, a missing one created through it.
    struct Case {
        const char* name;
        const char* link;   // planted in the folder, relative to it
        bool victimExists;  // the link's target holds a file of the user's
        bool finalIsLink;   // the link sits at the final name
    };
    const Case cases[] = {
        {"at the old temporary name", "save.dat.tmp", true, false},
        {"dangling at the old temporary name", "save.dat.tmp", false, false},
        {"at the final name", "save.dat", true, true},
        {"dangling at the final name", "save.dat", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        TempFolder elsewhere;
        // The victim lives in a separate folder, so a change to it can only have come through a
        // link.
        const fs::path victim = elsewhere / "victim.txt";
        if (c.victimExists) TempFolder::WriteText(victim, "the user's own file");
        // Creating a symlink does not need its target to exist, which is how the dangling cases
        // arise when victim was not written.
        fs::create_symlink(victim, dir / c.link);
        // Also at names a temporary could take, as far as one can guess them.
        for (const char* guess : {"save.dat.tmp-AAAAAA", ".save.dat.tmp"})
            fs::create_symlink(victim, dir / guess);

        ASSERT_TRUE(Files::WriteAllBytesAtomic(dir / "save.dat", "saved"));

        EXPECT_EQ(fs::exists(victim), c.victimExists) << "no file made at a dangling target";
        if (c.victimExists) {
            EXPECT_EQ(TempFolder::ReadText(victim), "the user's own file");
        }
        // is_symlink looks at the entry itself while ReadText follows links, so both checks are
        // needed: text alone would also match if it had been written through the link.
        EXPECT_FALSE(fs::is_symlink(dir / "save.dat")) << "the link is replaced by the file";
        EXPECT_EQ(TempFolder::ReadText(dir / "save.dat"), "saved");
        if (!c.finalIsLink) {
            EXPECT_TRUE(fs::is_symlink(dir / c.link)) << "not ours to remove";
        }
    }
}

// A commit of two files that goes through replaces both, in the order prepared, and leaves
// nothing beside them (what a failure at any step leaves: CommitJournalTest).
TEST(FilesTest, ACommitOfTwoFilesReplacesBoth) {
    TempFolder dir;
    TempFolder::WriteText(dir / "a.json", "old a");
    AtomicWrite write;
    ASSERT_TRUE(write.Prepare(dir / "a.json", std::string_view("new a")));
    ASSERT_TRUE(write.Prepare(dir / "b.dat", std::string_view("new b")));
    ASSERT_TRUE(write.Commit());
    EXPECT_EQ(TempFolder::ReadText(dir / "a.json"), "new a");
    EXPECT_EQ(TempFolder::ReadText(dir / "b.dat"), "new b") << "a file that was not there is made";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
        << "no temporary or journal left behind";
}

// One writer kept from commit to commit (as the game's saver keeps it): each commit lands or
// leaves both files as they were, with nothing of an earlier one left over.
TEST(FilesTest, AWriterUsedAgainCommitsEveryTime) {
    TempFolder dir;
    AtomicWrite write;
    const struct {
        const char* failStep;  // "" for none
        const char* failFile;
        fs::path second;
    } rounds[] = {{"", "", "b.dat"},
                  {"rename", "a.json", "b.dat"},
                  {"", "", "b.dat"},
                  {"create", "b.dat", "b.dat"},
                  {"", "", "c.dat"}};
    int version = 0;
    std::string a = "none", b = "none";
    for (const auto& r : rounds) {
        SCOPED_TRACE(std::to_string(version) + " " + r.failStep + " " + r.failFile);
        const std::string text = std::to_string(++version);
        Files::SetWriteFaultForTests([&](std::string_view s, const fs::path& file) {
            return s == r.failStep && file.filename() == r.failFile;
        });
        Files::Result result = write.Prepare(dir / "a.json", std::string_view(text));
        if (result) result = write.Prepare(dir / r.second, std::string_view(text));
        if (result) result = write.Commit();
        if (!result) write.Abort();
        Files::SetWriteFaultForTests(nullptr);
        EXPECT_EQ(bool(result), *r.failStep == 0) << result.error;
        if (result) a = text;
        if (result && r.second == "b.dat") b = text;
        EXPECT_EQ(TempFolder::ReadText(dir / "a.json"), a);
        if (b != "none") {
            EXPECT_EQ(TempFolder::ReadText(dir / "b.dat"), b);
        }
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_FALSE(AtomicWrite::IsTemporaryName(entry.path().filename().string()) ||
                         entry.path().filename() == "frostmine.journal")
                << entry.path();
    }
    EXPECT_EQ(TempFolder::ReadText(dir / "c.dat"), "5");
}

TEST(FilesTest, AbandonedPreparationsChangeNothing) {
    TempFolder dir;
    TempFolder::WriteText(dir / "a.json", "old a");
    {
        // The scope ends without a Commit, so the writer's destructor alone has to drop the
        // prepared file.
        AtomicWrite write;
        ASSERT_TRUE(write.Prepare(dir / "a.json", std::string_view("new a")));
    }
    EXPECT_EQ(TempFolder::ReadText(dir / "a.json"), "old a");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// Writers in separate processes on one file: every write goes through (no clash over one
// temporary name) and a reader only ever sees a whole version.
TEST(FilesTest, ConcurrentWritersNeverTearAFileOrFail) {
    TempFolder dir;
    const fs::path file = dir / "shared.dat";
    // Each writer has its own letter, 'a' to 'd', repeated 4096 times. A mix of two versions or a
    // cut-off one therefore equals none of the four.
    auto version = [](int writer) { return std::string(4096, static_cast<char>('a' + writer)); };
    // Written before the first fork so that the reader finds a file from the start; a missing one
    // would read as empty and count as torn.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, version(0)));
    std::vector<pid_t> children;
    for (int w = 0; w < 4; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child reports through its exit status, as its test assertions would not reach the
            // parent. It leaves by _exit, which runs no destructors, so its copy of dir does not
            // delete the folder the others still use.
            int failures = 0;
            for (int i = 0; i < 150; ++i)
                failures += Files::WriteAllBytesAtomic(file, version(w)) ? 0 : 1;
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    int torn = 0;
    // The parent reads while the children make their 600 writes in total; it waits for them only
    // afterwards, so the two can overlap.
    for (int i = 0; i < 300; ++i) {
        const std::string seen = TempFolder::ReadText(file);
        bool whole = false;
        for (int w = 0; w < 4; ++w) whole = whole || seen == version(w);
        torn += whole ? 0 : 1;
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFEXITED comes first because the exit status means something only after a normal exit;
        // a child killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// Keeping a damaged file aside never destroys an earlier copy: each gets its own name with a
// time stamp, and only the oldest plain files beyond the limit go.
TEST(FilesTest, KeepAsideKeepsEachCopyUnderItsOwnName) {
    TempFolder dir;
    const fs::path file = dir / "save.dat";
    std::vector<fs::path> places;
    for (int i = 0; i < 4; ++i) {
        TempFolder::WriteText(file, "damaged " + std::to_string(i));
        // With a limit of 3, the fourth round goes over it and costs the first copy, places[0].
        const Files::KeptAside kept = Files::KeepAside(file, ".corrupt", 3);
        ASSERT_TRUE(kept) << kept.error;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(kept.where.parent_path(), dir.path);
        // rfind with position 0 can match only at the start, so this tests for a prefix; the time
        // stamp after it is left open.
        EXPECT_EQ(kept.where.filename().string().rfind("save.dat.corrupt-", 0), 0u) << kept.where;
        places.push_back(kept.where);
    }
    EXPECT_EQ(Files::KeptCopies(file, ".corrupt"),
              (std::vector<fs::path>{places[1], places[2], places[3]}))
        << "the oldest beyond three is removed, the others kept in order";
    EXPECT_EQ(TempFolder::ReadText(places[3]), "damaged 3");

    fs::create_directory(file);  // a folder in the way is moved too, and never pruned
    TempFolder::WriteText(file / "inside", "x");
    // Now three plain copies and the folder stand against a limit of 1: the three files go and the
    // folder, the newest, stays.
    const Files::KeptAside folder = Files::KeepAside(file, ".corrupt", 1);
    ASSERT_TRUE(folder) << folder.error;
    EXPECT_TRUE(fs::exists(folder.where / "inside"));
    EXPECT_EQ(Files::KeptCopies(file, ".corrupt"), (std::vector<fs::path>{folder.where}));
}

TEST(FilesTest, StaleTemporariesAreRemovedButNothingElse) {
    TempFolder dir;
    // Six characters follow ".tmp-" here, against five in "short". The folder and the link below
    // also have six, so they are spared for their kind and not for their name.
    TempFolder::WriteText(dir / "save.dat.tmp-Ab3dE9", "left by a killed run");
    TempFolder::WriteText(dir / "save.dat", "the save");
    TempFolder::WriteText(dir / "save.dat.tmp-short", "not our pattern");
    fs::create_directory(dir / "x.tmp-Folder");
    fs::create_symlink(dir / "save.dat", dir / "y.tmp-LinkXx");
    // The return value is the number removed, so 1 also rules out a further removal that the
    // checks below do not name.
    EXPECT_EQ(AtomicWrite::RemoveStaleTemporaries(dir.path), 1);
    EXPECT_FALSE(fs::exists(dir / "save.dat.tmp-Ab3dE9"));
    EXPECT_EQ(TempFolder::ReadText(dir / "save.dat"), "the save");
    EXPECT_TRUE(fs::exists(dir / "save.dat.tmp-short"));
    EXPECT_TRUE(fs::is_directory(dir / "x.tmp-Folder"));
    EXPECT_TRUE(fs::is_symlink(dir / "y.tmp-LinkXx"));
}

TEST(FilesTest, MissingFilesAreAnswersNotErrors) {
    TempFolder dir;
    fs::path missing = dir / "missing.bin";
    EXPECT_FALSE(Files::Exists(missing));
    EXPECT_FALSE(Files::Delete(missing));
    // No value means there is no file to read, which differs from the empty vector that an
    // existing file of zero bytes gives further down.
    EXPECT_EQ(Files::ReadAllBytes(missing), std::nullopt);
    EXPECT_EQ(Files::ReadAllBytes(dir.path), std::nullopt) << "a folder reads as no file";

    TempFolder::WriteText(missing, "");
    EXPECT_EQ(Files::ReadAllBytes(missing), std::vector<uint8_t>{});
    EXPECT_TRUE(Files::Delete(missing));
    EXPECT_FALSE(Files::Exists(missing));
}

TEST(FilesTest, CreateDirectoryMakesParentsAndReportsAFileInTheWay) {
    TempFolder dir;
    EXPECT_TRUE(Files::CreateDirectory(dir / "a/b/c"));
    // std::filesystem::create_directories returns false when nothing was made, so success here has
    // to mean that the folder is there, not that it was just created.
    EXPECT_TRUE(Files::CreateDirectory(dir / "a/b/c")) << "an existing folder is fine";
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

    TempFolder::WriteText(dir / "plain", "x");
    Files::Result result = Files::CreateDirectory(dir / "plain");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find((dir / "plain").string()), std::string::npos) << result.error;
}

}  // namespace
}  // namespace engine
