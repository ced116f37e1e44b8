/*
 * Checks how a failure to store the save is reported: a repeated reason stays silent, a different
 * one is logged again, and a later success clears it. The status is static, so the tests work on
 * process-wide state, and the second one resets it through ProcessState.
 */
#include "engine/platform/StorageStatus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(StorageStatusTest, AFailureIsSaidOnceUntilItsReasonChangesAndASuccessLowersIt) {
    EXPECT_FALSE(StorageStatus::Failed());
    const int start = StorageStatus::Version();

    StorageStatus::ReportStored();  // nothing was wrong: nothing to say
    StorageStatus::ReportFailure("browser storage is full");
    StorageStatus::ReportFailure("browser storage is full");  // every later save: no new line
    EXPECT_TRUE(StorageStatus::Failed());
    EXPECT_EQ(StorageStatus::Reason(), "browser storage is full");
    const int shown = StorageStatus::Version();
    EXPECT_NE(shown, start);

    StorageStatus::ReportFailure("browser storage did not answer");
    EXPECT_NE(StorageStatus::Version(), shown) << "a new reason is a new failure to show";
    StorageStatus::ReportStored();
    StorageStatus::ReportStored();
    EXPECT_FALSE(StorageStatus::Failed());

    // Six reports give three lines: the first success, the repeated failure and the second success
    // in a row add none.
    EXPECT_THAT(Log::Lines(), ElementsAre("The save is not kept: browser storage is full",
                                          "The save is not kept: browser storage did not answer",
                                          "The save is kept again"));
}

TEST(StorageStatusTest, AFreshProcessStartsWithoutAFailure) {
    StorageStatus::ReportFailure("browser storage is unavailable");
    ProcessState::Reset();
    EXPECT_FALSE(StorageStatus::Failed());
    EXPECT_EQ(StorageStatus::Reason(), "");
    Log::SetStderr(false);
    StorageStatus::ReportFailure("browser storage is unavailable");
    // A count of one also needs the reset to have dropped the line logged before it.
    EXPECT_EQ(Log::Lines().size(), 1u) << "the same reason is said again in a new process";
}

}  // namespace
}  // namespace engine
