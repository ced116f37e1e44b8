// The queue of the player's notices: each text waits once, the queue and the lines stay
// bounded, a repeating failure is told once until it is settled, and the run's record lists
// what was shown (with its time) before what still waits.
#include "game/ui/Notices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using ::testing::ElementsAre;

TEST(NoticesTest, EachTextWaitsOnceAndTheQueueStaysBounded) {
    Notices::Show("Progress cannot be saved: the disk is full");
    Notices::Show("Progress cannot be saved: the disk is full");
    Notices::Show("");
    EXPECT_THAT(Notices::Waiting(), ElementsAre("Progress cannot be saved: the disk is full"));

    // Numbered by appending (GCC 12 warns falsely, -Wrestrict, on "literal" + std::string&&).
    auto nth = [](size_t i) { return std::string("n").append(std::to_string(i)); };
    for (size_t i = 0; i < Notices::kMaxWaiting + 3; ++i) Notices::Show(nth(i));
    const std::vector<std::string> waiting = Notices::Waiting();
    ASSERT_EQ(waiting.size(), Notices::kMaxWaiting);
    EXPECT_EQ(waiting.front(), "n3") << "the oldest let go";
    EXPECT_EQ(waiting.back(), nth(Notices::kMaxWaiting + 2));

    // A line longer than a notice is cut, never inside a character.
    Notices::ResetForTests();
    Notices::Show(std::string(Notices::kMaxLength - 1, 'a') + "\u00e9\u00e9");
    const std::string cut = Notices::Waiting().at(0);
    EXPECT_EQ(cut, std::string(Notices::kMaxLength - 1, 'a') + "...");
}

TEST(NoticesTest, ARepeatingFailureIsToldOnceUntilSettled) {
    for (int i = 0; i < 3; ++i) Notices::ShowOnce("cannot save", "Progress cannot be saved");
    EXPECT_EQ(Notices::Take(), "Progress cannot be saved");
    Notices::ShowOnce("cannot save", "Progress cannot be saved");
    EXPECT_EQ(Notices::Take(), std::nullopt) << "still the same failure";
    Notices::Settle("cannot save");
    Notices::ShowOnce("cannot save", "Progress cannot be saved");
    EXPECT_EQ(Notices::Take(), "Progress cannot be saved") << "it came back";
}

TEST(NoticesTest, TheRecordListsShownNoticesWithTheirTimeThenWaitingOnes) {
    Notices::Show("a");
    Notices::Show("b");
    const std::optional<std::string> first = Notices::Take();
    ASSERT_TRUE(first);
    Notices::MarkShown(*first, 2.5);
    const std::vector<Notices::Entry> all = Notices::All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text, "a");
    EXPECT_EQ(all[0].shownAt, 2.5);
    EXPECT_EQ(all[1].text, "b");
    EXPECT_EQ(all[1].shownAt, std::nullopt);

    for (size_t i = 0; i < Notices::kKeptShown + 5; ++i) Notices::MarkShown("x", double(i));
    EXPECT_EQ(Notices::All().size(), Notices::kKeptShown + 1) << "the newest shown, and b";
}

}  // namespace
}  // namespace game
