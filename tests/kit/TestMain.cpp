// The test programs' main: every test starts, and leaves, with the process state a new process
// has, so no fixture resets services by hand and no test sees what another one left behind.
#include <gtest/gtest.h>

#include "tests/kit/FreshProcess.h"

namespace {

// Runs before the fixture is made and after it is gone, so a fixture's own set-up (a data
// folder, a screen size) lies on a clean state and its scenes are destroyed before the reset.
class FreshProcessForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kit::FreshProcess(); }
    void OnTestEnd(const ::testing::TestInfo&) override { kit::FreshProcess(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessForEachTest);
    return RUN_ALL_TESTS();
}
