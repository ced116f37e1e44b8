#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    TempFolder dir;
    fs::path file = dir / "save.dat";
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, "first version, longer"));
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, std::vector<uint8_t>{0, 1, 2, 255}));

    EXPECT_EQ(Files::ReadAllBytes(file), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FilesTest, AtomicWriteKeepsTheOldFilesPermissions) {
    TempFolder dir;
    fs::path file = dir / "settings.json";
    TempFolder::WriteText(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, "new"));
    EXPECT_EQ(TempFolder::ReadText(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Each case makes one step of the write fail; the old file must survive it untouched, and
// nothing of ours may be left behind.
TEST(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*arrange)(const fs::path& file);
        fs::path (*target)(const fs::path& file);
    };
    const Case cases[] = {
        {"a folder sits where the temporary goes",
         [](const fs::path& file) { fs::create_directory(fs::path(file) += ".tmp"); },
         [](const fs::path& file) { return file; }},
        {"the target is a folder that rename cannot replace",
         [](const fs::path& file) {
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
        TempFolder::WriteText(file, "precious");
        c.arrange(file);
        fs::path target = c.target(file);

        Files::Result result = Files::WriteAllBytesAtomic(target, "replacement");

        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
        EXPECT_EQ(TempFolder::ReadText(file), "precious");
        fs::path temp = fs::path(target) += ".tmp";
        if (target == file)
            EXPECT_TRUE(fs::is_directory(temp)) << "a folder we did not make was removed";
        else
            EXPECT_FALSE(fs::exists(temp));
    }
}

TEST(FilesTest, MissingFilesAreAnswersNotErrors) {
    TempFolder dir;
    fs::path missing = dir / "missing.bin";
    EXPECT_FALSE(Files::Exists(missing));
    EXPECT_FALSE(Files::Delete(missing));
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
    EXPECT_TRUE(Files::CreateDirectory(dir / "a/b/c")) << "an existing folder is fine";
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

    TempFolder::WriteText(dir / "plain", "x");
    Files::Result result = Files::CreateDirectory(dir / "plain");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find((dir / "plain").string()), std::string::npos) << result.error;
}

}  // namespace
}  // namespace engine
