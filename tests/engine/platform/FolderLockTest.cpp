/*
 * Checks that a folder has one holder at a time, by two routes: FolderLock::Acquire called
 * directly on a temporary folder, and DataFolder::Lock, which takes the same lock on the
 * overridden data folder. Acquire answers with a status, an optional that is engaged after Locked
 * and empty after InUse or Failed, and an error text. The lock lives as long as the object in that
 * optional, so resetting it is the release. Tests that go through DataFolder set the override
 * first, because Lock works on the folder in force when it is called.
 */
#include "engine/platform/FolderLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using ::testing::HasSubstr;

TEST(FolderLockTest, ASecondHolderIsRefusedWithTheFirstOnesProcessUntilItLetsGo) {
    TempFolder dir;
    std::optional<FolderLock> first, second;
    std::string error;
    ASSERT_EQ(FolderLock::Acquire(dir.path, first, error), FolderLock::Status::Locked) << error;
    ASSERT_TRUE(first);

    // Both holders are in this one process, so the refusal must count holders, not processes; a
    // lock owned by the process as a whole would let this call through. It is also why the process
    // number expected below is the test's own.
    EXPECT_EQ(FolderLock::Acquire(dir.path, second, error), FolderLock::Status::InUse);
    EXPECT_FALSE(second);
    EXPECT_THAT(error, HasSubstr(dir.path.string()));
    EXPECT_THAT(error, HasSubstr("in use by another Frostmine (process " +
                                 std::to_string(::getpid()) + ")"));

    first.reset();
    EXPECT_EQ(FolderLock::Acquire(dir.path, second, error), FolderLock::Status::Locked) << error;
}

// Whatever is planted at the lock's name is never opened through, cut or written, and the
// refusal says what is there (not "in use"), so the player knows what to remove.
TEST(FolderLockTest, OnlyAPlainFileWithOneNameIsTakenAsTheLock) {
    struct Case {
        std::string name;
        std::function<void(const fs::path& lock, const fs::path& victim)> plant;
        std::string says;
    };
    // The dangling link's target does not exist, so an open that followed the link and created the
    // file would make victim.txt.new, which the end of the loop looks for. The hard link case says
    // 2 names because the victim's own name counts too.
    const std::vector<Case> cases = {
        {"symbolic link", [](auto& lock, auto& victim) { fs::create_symlink(victim, lock); },
         "is a symbolic link"},
        {"dangling link",
         [](auto& lock, auto& victim) { fs::create_symlink(victim.string() + ".new", lock); },
         "is a symbolic link"},
        {"hard link", [](auto& lock, auto& victim) { fs::create_hard_link(victim, lock); },
         "has 2 names (a hard link to another file)"},
        {"folder", [](auto& lock, auto&) { fs::create_directory(lock); }, "is a folder"},
        {"pipe", [](auto& lock, auto&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "is a named pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // The victim sits in a folder of its own, so the lock's folder holds just the planted
        // entry. A hard link needs both temporary folders on one file system.
        TempFolder elsewhere;
        const fs::path lockFile = dir / FolderLock::kFileName;
        const fs::path victim = elsewhere / "victim.txt";
        TempFolder::WriteText(victim, "the player's own file");
        c.plant(lockFile, victim);

        std::optional<FolderLock> lock;
        std::string error;
        EXPECT_EQ(FolderLock::Acquire(dir.path, lock, error), FolderLock::Status::Failed);
        EXPECT_FALSE(lock);
        EXPECT_EQ(error, lockFile.string() + " " + c.says +
                             ", not Frostmine's lock file; remove it, then start again");
        EXPECT_EQ(TempFolder::ReadText(victim), "the player's own file");
        EXPECT_FALSE(fs::exists(victim.string() + ".new")) << "nothing made through the link";
    }
}

TEST(FolderLockTest, ABrokenLockFileStopsTheRunWithItsOwnReason) {
    TempFolder dir;
    fs::create_directory(dir / FolderLock::kFileName);
    DataFolder::SetOverride(dir.path);
    std::string error;
    // Here a refused lock file arrives as a FileError, not as a false return, so the failure line
    // is reached if Lock returns at all, whatever it returns.
    try {
        DataFolder::Lock(error);
        ADD_FAILURE() << "locked a folder";
    } catch (const FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("is a folder, not Frostmine's lock file"));
        EXPECT_EQ(e.Path(), dir / FolderLock::kFileName);
    }
}

// The data folder's lock: held once for the run, the stale temporaries of a killed run cleared
// once it is ours.
TEST(FolderLockTest, TheDataFolderIsLockedOnceAndClearedOfStaleTemporaries) {
    TempFolder dir;
    DataFolder::SetOverride(dir.path);
    TempFolder::WriteText(dir / "saveFile.dat.tmp-Xy12Ab", "left by a killed run");
    std::string error;
    ASSERT_TRUE(DataFolder::Lock(error)) << error;
    // A second Acquire on a held folder gives InUse even within one process, as shown below, so
    // Lock must know that it already holds the folder.
    EXPECT_TRUE(DataFolder::Lock(error)) << "held already: fine";
    EXPECT_FALSE(fs::exists(dir / "saveFile.dat.tmp-Xy12Ab"));

    std::optional<FolderLock> other;
    EXPECT_EQ(FolderLock::Acquire(dir.path, other, error), FolderLock::Status::InUse);
    // The reset lets go of the data folder's lock, which is what turns the same call from InUse
    // into Locked.
    DataFolder::ResetForTests();
    EXPECT_EQ(FolderLock::Acquire(dir.path, other, error), FolderLock::Status::Locked) << error;
}

}  // namespace
}  // namespace engine
