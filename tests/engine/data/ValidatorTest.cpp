#include "engine/data/Validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DataTestFixture.h"

namespace engine::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ValidatorTest : public DataTestFixture {};

TEST_F(ValidatorTest, CleanFolderPassesAndTheDatabaseIsPointedBack) {
    AssetDatabase::SetRoot(Fixture("bad"));
    const ValidationReport report = Validator::ValidateAll(Fixture("basic"));
    EXPECT_THAT(report.errors, IsEmpty()) << Joined(report.errors);
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.templates, 4);
    EXPECT_EQ(AssetDatabase::Root(), Fixture("bad").lexically_normal());
}

TEST_F(ValidatorTest, EveryBadFileIsReported) {
    const ValidationReport report = Validator::ValidateAll(Fixture("bad"));
    EXPECT_EQ(report.scenes, 19);
    EXPECT_EQ(report.templates, 4);
    for (const char* file : {"bad/assets.json: sprites.lost",
                             "bad/assets.json: sprites.odd",
                             "UnknownType.json",
                             "UnknownField.json",
                             "WrongType.json",
                             "IntRange.json",
                             "Dangling.json",
                             "Ambiguous.json",
                             "UnknownLayer.json",
                             "UnknownTag.json",
                             "UnknownModel.json",
                             "MissingTemplate.json",
                             "Malformed.json",
                             "Many.json",
                             "Limits.json",
                             "SpawnGhost.json",
                             "MissingAsset.json",
                             "BrokenUI.json",
                             "bad/templates/LoopA.json",
                             "bad/templates/LoopB.json",
                             "bad/templates/GivesId.json"})
        EXPECT_THAT(report.errors, Contains(HasSubstr(file))) << Joined(report.errors);
    EXPECT_TRUE(Log::Lines().empty()) << "validate prints its report itself";
    EXPECT_THAT(Validator::ValidateAll(Fixture("nowhere")).errors,
                Contains(HasSubstr("no assets folder at ")));
}

}  // namespace
}  // namespace engine::test
