// The test programs' main: every test starts, and leaves, with the process state a new process
// has (engine::ProcessState, which the game's own state joins), and with a quiet log, so no
// fixture resets services by hand and no test sees what another one left behind.
#include <gtest/gtest.h>

#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"

namespace {

class FreshProcess : public ::testing::EmptyTestEventListener {
    // Runs before the fixture is made and after it is gone, so a fixture's own set-up (a data
    // folder, a screen size) is on top of a clean state and its scenes are already destroyed.
    void OnTestStart(const ::testing::TestInfo&) override { Clean(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Clean(); }

    static void Clean() {
        engine::ProcessState::Reset();
        engine::Log::SetStderr(false);  // tests read the log back; a failing one prints it
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return RUN_ALL_TESTS();
}
