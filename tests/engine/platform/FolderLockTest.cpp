/*
 * Checks that one holder at a time can lock a folder, first with FolderLock itself and then
 * through DataFolder, which keeps a lock in shared state. Acquire reports its outcome as a status
 * and fills the optional on success; destroying that object lets the folder go.
 */
#include "engine/platform/FolderLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/DataFolder.h"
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

    // Both attempts come from the same process, so the lock has to belong to the holder and not to
    // the process. For the same reason the process number expected in the message is the test's
    // own.
    EXPECT_EQ(FolderLock::Acquire(dir.path, second, error), FolderLock::Status::InUse);
    EXPECT_FALSE(second);
    EXPECT_THAT(error, HasSubstr(dir.path.string()));
    EXPECT_THAT(error, HasSubstr("in use by another Frostmine (process " +
                                 std::to_string(::getpid()) + ")"));

    first.reset();
    EXPECT_EQ(FolderLock::Acquire(dir.path, second, error), FolderLock::Status::Locked) << error;
}

TEST(FolderLockTest, ALinkAtTheLockNameIsNeverFollowed) {
    TempFolder dir;
    TempFolder elsewhere;
    // The link's target does not exist, so an open that followed the link and created the file
    // would leave it in elsewhere.
    fs::create_symlink(elsewhere / "target", dir / FolderLock::kFileName);
    std::optional<FolderLock> lock;
    std::string error;
    EXPECT_EQ(FolderLock::Acquire(dir.path, lock, error), FolderLock::Status::Failed);
    EXPECT_FALSE(fs::exists(elsewhere / "target")) << "nothing made through the link";
    EXPECT_THAT(error, HasSubstr(FolderLock::kFileName));
}

// The data folder's lock: held once for the run, the stale temporaries of a killed run cleared
// once it is ours.
TEST(FolderLockTest, TheDataFolderIsLockedOnceAndClearedOfStaleTemporaries) {
    TempFolder dir;
    DataFolder::SetOverride(dir.path);
    TempFolder::WriteText(dir / "saveFile.dat.tmp-Xy12Ab", "left by a killed run");
    std::string error;
    ASSERT_TRUE(DataFolder::Lock(error)) << error;
    EXPECT_TRUE(DataFolder::Lock(error)) << "held already: fine";
    EXPECT_FALSE(fs::exists(dir / "saveFile.dat.tmp-Xy12Ab"));

    std::optional<FolderLock> other;
    // The repeated Lock above returned true without giving the folder up, so an outside holder is
    // still refused until the reset.
    EXPECT_EQ(FolderLock::Acquire(dir.path, other, error), FolderLock::Status::InUse);
    DataFolder::ResetForTests();
    EXPECT_EQ(FolderLock::Acquire(dir.path, other, error), FolderLock::Status::Locked) << error;
}

}  // namespace
}  // namespace engine
