/*
 * Checks how the assets folder is chosen from the path of the running binary, the build folder and
 * the source tree. Each test gets a temporary tree from SetUp, describes a search in it with From,
 * and compares what Find returns with a folder of that tree. A chosen folder comes first, then the
 * installed layout, then the source assets, which only a binary in the build folder may use. When
 * none fits, Find returns no value and fills the error text.
 */
#include "engine/platform/AssetsFolder.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A throwaway machine: an installed game under usr/, a build folder and its source assets.
class AssetsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only folders and two catalogues are created, no binaries, so the search has to work from
        // the binary's path alone.
        for (const char* dir :
             {"usr/bin", "usr/share/frostmine/assets", "build", "src/assets", "copy", "empty"})
            fs::create_directories(tmp / dir);
        test::TempFolder::WriteText(tmp / "usr/share/frostmine/assets/assets.json", "{}");
        test::TempFolder::WriteText(tmp / "src/assets/assets.json", "{}");
    }

    // An unknown binary must stay an empty path: joining an empty name to the root would give the
    // temporary folder itself. The share path is relative to the binary's folder, so usr/bin leads
    // to usr/share/frostmine/assets.
    AssetsFolder::Search From(const std::string& binary) const {
        return {binary.empty() ? fs::path() : tmp / binary, "../share/frostmine/assets",
                tmp / "build", tmp / "src/assets"};
    }

    test::TempFolder tmp;
};

TEST_F(AssetsFolderTest, InstalledLayoutFirstSourceTreeOnlyForTheBuildsOwnBinary) {
    struct Case {
        const char* binary;
        const char* found;  // nullptr: none
    } cases[] = {
        {"usr/bin/frostmine",
         "usr/share/frostmine/assets"},     // an install, wherever it was unpacked
        {"build/frostmine", "src/assets"},  // the development build
        {"copy/frostmine", nullptr},        // a copy never reads the source tree
        {"", nullptr},                      // binary unknown
    };
    for (const Case& c : cases) {
        std::string error;
        const auto found = AssetsFolder::Find({}, From(c.binary), error);
        if (c.found) {
            ASSERT_TRUE(found) << c.binary << ": " << error;
            EXPECT_EQ(*found, (tmp / c.found).lexically_normal()) << c.binary;
        } else {
            EXPECT_FALSE(found) << c.binary << " found " << found.value_or("");
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(AssetsFolderTest, TheInstalledLayoutWinsOverTheSourceTreeAndNeedsItsCatalogue) {
    std::string error;
    AssetsFolder::Search search = From("usr/bin/frostmine");
    // Now the same binary qualifies for both the installed layout and the source tree, so the
    // result shows which is preferred.
    search.buildDir = tmp / "usr/bin";  // an install into the build folder's own prefix
    EXPECT_EQ(AssetsFolder::Find({}, search, error),
              (tmp / "usr/share/frostmine/assets").lexically_normal());

    fs::remove(tmp / "usr/share/frostmine/assets/assets.json");
    EXPECT_EQ(AssetsFolder::Find({}, search, error), (tmp / "src/assets").lexically_normal())
        << "a share folder without a catalogue is no install";
    // A fresh search has the build folder at build again, so a binary in usr/bin may not fall back
    // to the source assets.
    EXPECT_FALSE(AssetsFolder::Find({}, From("usr/bin/frostmine"), error));
    EXPECT_NE(error.find((tmp / "usr/share/frostmine/assets").string()), std::string::npos)
        << "the error names where the assets belong: " << error;
}

TEST_F(AssetsFolderTest, ABuildWhoseSourceAssetsAreGoneFindsNone) {
    // The folder src/assets itself remains; losing its catalogue is enough to rule it out.
    fs::remove(tmp / "src/assets/assets.json");
    std::string error;
    EXPECT_FALSE(AssetsFolder::Find({}, From("build/frostmine"), error));
}

TEST_F(AssetsFolderTest, AChosenFolderIsUsedAsGivenAndMustExist) {
    std::string error;
    // The folder holds no catalogue and is still accepted, unlike the folders found by searching.
    EXPECT_EQ(AssetsFolder::Find(tmp / "empty", From("copy/frostmine"), error),
              (tmp / "empty").lexically_normal());
    // This binary has a complete install, so falling back would succeed and hide the player's
    // mistake.
    EXPECT_FALSE(AssetsFolder::Find(tmp / "missing", From("usr/bin/frostmine"), error))
        << "a folder the player named is never swapped for another";
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
