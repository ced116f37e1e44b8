/*
 * Checks where the data and state folders are placed, depending on the environment and on an
 * override, and that the data folder is created on request. The environment belongs to the whole
 * process, so the tests change it through scoped guards that put the earlier values back.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or unsets, with nullopt) an environment variable for one scope.
class EnvVar {
  public:
    // The old value is copied before the change, since setenv may invalidate the pointer from
    // getenv. The name is kept as a bare pointer and must outlive the guard, as the literals used
    // here do.
    EnvVar(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset is removed again, not left empty, so the two states stay distinct.
    ~EnvVar() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A copy would restore the same variable a second time.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name;
    std::optional<std::string> saved;
};

class DataFolderTest : public ::testing::Test {};

TEST_F(DataFolderTest, XdgVariablesWinOnlyWhenAbsolute) {
    struct Case {
        std::optional<std::string> xdg;
        const char* dataPath;
        const char* statePath;
    };
    const Case cases[] = {
        {"/xdg", "/xdg/frostmine", "/xdg/frostmine"},
        {"/xdg/", "/xdg/frostmine", "/xdg/frostmine"},
        {std::nullopt, "/home/ann/.local/share/frostmine", "/home/ann/.local/state/frostmine"},
        {"", "/home/ann/.local/share/frostmine", "/home/ann/.local/state/frostmine"},
        {"relative/dir", "/home/ann/.local/share/frostmine", "/home/ann/.local/state/frostmine"},
    };
    // A fixed home makes the fallback paths predictable. An empty or relative XDG value has to
    // give the same paths as an unset one.
    EnvVar home("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? "XDG=\"" + *c.xdg + "\"" : "XDG unset");
        EnvVar data("XDG_DATA_HOME", c.xdg);
        EnvVar state("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(DataFolder::Path().lexically_normal(), fs::path(c.dataPath));
        EXPECT_EQ(DataFolder::StatePath().lexically_normal(), fs::path(c.statePath));
    }
}

TEST_F(DataFolderTest, OverrideMovesTheDataFolderButNotTheStateFolder) {
    EnvVar data("XDG_DATA_HOME", "/xdg-data");
    EnvVar state("XDG_STATE_HOME", "/xdg-state");
    DataFolder::SetOverride("/tmp/custom");
    // The override is the data folder itself: no frostmine is appended, unlike with the XDG value.
    EXPECT_EQ(DataFolder::Path(), fs::path("/tmp/custom"));
    EXPECT_EQ(DataFolder::StatePath(), fs::path("/xdg-state/frostmine"));

    DataFolder::ClearOverride();
    EXPECT_EQ(DataFolder::Path(), fs::path("/xdg-data/frostmine"));
}

TEST_F(DataFolderTest, EnsureExistsCreatesTheFolderOrSaysWhyNot) {
    test::TempFolder dir;
    EnvVar data("XDG_DATA_HOME", dir.path.string());
    EXPECT_EQ(DataFolder::EnsureExists(), dir / "frostmine");
    EXPECT_TRUE(fs::is_directory(dir / "frostmine"));

    test::TempFolder::WriteText(dir / "blocker", "a file, not a folder");
    DataFolder::SetOverride(dir / "blocker");
    try {
        DataFolder::EnsureExists();
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below sees only what EnsureExists throws.
        FAIL() << "a file in the way must be an error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), dir / "blocker");
        EXPECT_NE(std::string(e.what()).find((dir / "blocker").string()), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace engine
