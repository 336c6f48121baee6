// The encounter builder: group costs, the walk over the groups with its pass limit and end line, the random
// pick among the candidates, and the shuffle.
#include "encounter/Encounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/CSVReader.h"
#include "data/TableError.h"
#include "platform/random.h"

namespace {

using encounter::GetAdjustedXp;
using encounter::GetStartingMonsterIndex;
using Group = std::vector<int>;

// What the search reports for one pass. The defaulted comparison covers all three fields, so a
// whole walk can be checked as one vector.
struct Pass {
    int pass;
    Group group;
    std::int32_t cost;
    friend bool operator==(const Pass&, const Pass&) = default;
};

void PrintTo(const Pass& p, std::ostream* os) {
    *os << "pass " << p.pass << " (";
    // The separator goes before each entry but the first, so a failure reads like "pass 3 (1, 0)
    // cost 70".
    for (std::size_t k = 0; k < p.group.size(); ++k) *os << (k ? ", " : "") << p.group[k];
    *os << ") cost " << p.cost;
}

// Runs the search and records every pass.
encounter::SearchResult Search(int level, const std::vector<std::int32_t>& xp, platform::Random& random,
                               std::vector<Pass>* passes = nullptr) {
    // The callback gets the group by reference, so the push stores a copy that later steps of the
    // walk can't change. With no list given, the passes are simply not kept.
    return GetStartingMonsterIndex(level, xp, random, [&](int pass, const Group& group, std::int32_t cost) {
        if (passes) passes->push_back({pass, group, cost});
    });
}

TEST(EncounterTest, CharacterTableAndFactors) {
    // Medium and hard are the two ends of the cost window: level index 1 gives [50, 75), which
    // several tests below rely on.
    EXPECT_EQ(encounter::characterData[1][encounter::Medium], 50);
    EXPECT_EQ(encounter::characterData[1][encounter::Hard], 75);
    EXPECT_EQ(encounter::characterData[7][encounter::Xp], 23000);
    EXPECT_EQ(encounter::characterData[20][encounter::Medium], 5700);
    EXPECT_EQ(encounter::characterData[20][encounter::Hard], 8500);
    // The index is the size of the group. These factors are exact as floats, so plain equality is
    // right here.
    EXPECT_EQ(encounter::kMultiplier[0], 0.0f);
    EXPECT_EQ(encounter::kMultiplier[1], 1.5f);
    EXPECT_EQ(encounter::kMultiplier[2], 2.0f);
    EXPECT_EQ(encounter::kMultiplier[6], 2.5f);
}

// A group holds row indexes into xp, not XP values: {1, 0} is 25 + 10 = 35, and the factor 2 for
// two monsters makes it 70. The fraction is dropped, not rounded, which decides whether a group at
// the edge of a window fits.
TEST(EncounterTest, AdjustedXpTruncatesTheFactoredSum) {
    const std::vector<std::int32_t> xp = {10, 25, 50, 100};
    struct Case {
        Group group;
        std::int32_t cost;
    };
    const std::vector<Case> cases = {
        {{1}, 37},                   // 25 x 1.5 = 37.5
        {{1, 0}, 70},                // 35 x 2
        {{0, 0, 0}, 75},             // 30 x 2.5
        {{}, 0},                     // nobody costs nothing
        {{3, 3, 3, 3, 3, 3}, 1500},  // 600 x 2.5
        {{1, 1, 1}, 187},            // 75 x 2.5 = 187.5
    };
    for (const Case& c : cases) EXPECT_EQ(GetAdjustedXp(c.group, xp), c.cost);
}

TEST(EncounterTest, HugeXpDoesNotWrapToACheapGroup) {
    const std::vector<std::int32_t> xp = {2000000000};
    // Three of these sum to 6,000,000,000, and the factor 2.5 makes 15,000,000,000. The result is
    // held at the largest 32-bit value, since a wrapped one could land inside a window and make
    // the group look affordable.
    EXPECT_EQ(GetAdjustedXp({0, 0, 0}, xp), 2147483647);
}

// The window is [50, 75). The walk starts from the highest row with XP below 75, which is row 2. A
// group costing 75 or more has its last monster lowered by one row; a cheaper one gets another
// monster of the same row. When the last is already row 0, it is dropped and the one before is
// lowered: (1, 0, 0) at 112 leads to (0) at 15. The walk ends at (0, 0, 0), where nothing is left
// to lower.
TEST(EncounterTest, WorkedExampleWalksEightPassesAndFindsOneGroup) {
    platform::Random random;
    random.Seed(5);
    std::vector<Pass> passes;
    auto result = Search(1, {10, 25, 50, 100}, random, &passes);
    const std::vector<Pass> expected = {
        {0, {2}, 75},        {1, {1}, 37}, {2, {1, 1}, 100}, {3, {1, 0}, 70},
        {4, {1, 0, 0}, 112}, {5, {0}, 15}, {6, {0, 0}, 40},  {7, {0, 0, 0}, 75},
    };
    EXPECT_EQ(passes, expected);
    EXPECT_EQ(result.candidates, (std::vector<Group>{{1, 0}}));
    // Two counts that differ by one: passes is the number made, while the end line gives the index
    // of the last pass, 7.
    EXPECT_EQ(result.passes, 8);
    ASSERT_TRUE(result.logLine.has_value());
    EXPECT_EQ(*result.logLine, "종료 (7회 계산) (후보 1개)");
    ASSERT_TRUE(result.chosen.has_value());
    EXPECT_EQ(*result.chosen, (Group{1, 0}));
}

TEST(EncounterTest, LevelZeroHasAnEmptyWindowAndDrawsNothing) {
    platform::Random random;
    random.Seed(11);
    // The state is compared afterwards, because a needless draw would shift whatever is drawn next
    // from the same generator.
    const std::uint64_t before = random.state();
    std::vector<Pass> passes;
    auto result = Search(0, {10, 25, 50, 100}, random, &passes);
    // No row is below the hard limit, so the walk falls back to row 0. It costs 10 x 1.5 = 15,
    // which is too much, and can't be lowered, so one pass ends it.
    EXPECT_EQ(passes, (std::vector<Pass>{{0, {0}, 15}}));
    EXPECT_TRUE(result.candidates.empty());
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.logLine, std::optional<std::string>("종료 (0회 계산) (후보 0개)"));
    EXPECT_FALSE(result.chosen.has_value());
    EXPECT_EQ(random.state(), before) << "no candidates, no draw";
}

TEST(EncounterTest, StartsFromRowZeroWhenEveryMonsterIsTooExpensive) {
    platform::Random random;
    std::vector<Pass> passes;
    // The hard limit is 75 and the cheapest row has XP 80. Row 0 is tried all the same, costs 120
    // and ends the walk.
    auto result = Search(1, {80, 90, 200}, random, &passes);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.front().group, (Group{0}));
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.logLine, std::optional<std::string>("종료 (0회 계산) (후보 0개)"));
    EXPECT_FALSE(result.chosen.has_value());
}

TEST(EncounterTest, BoundsOfTheWindowAndOfTheStartingRow) {
    // Level index 2: medium 100, hard 150. One monster of XP 67 costs 100 (67 x 1.5, truncated): exactly the
    // medium budget, which counts. A row of XP exactly 150 is not cheaper than hard, so the walk does not
    // start from it.
    platform::Random random;
    std::vector<Pass> passes;
    auto result = Search(2, {67, 150}, random, &passes);
    ASSERT_FALSE(passes.empty());
    // Had the walk started from row 1, the first pass would be {1} at 225. The next try, two of
    // row 0, costs 134 x 2 = 268 and is over the limit, so one candidate remains.
    EXPECT_EQ(passes.front(), (Pass{0, {0}, 100}));
    EXPECT_EQ(result.candidates, (std::vector<Group>{{0}}));
}

TEST(EncounterTest, AGroupOfSixIsRecordedAndThenLowered) {
    // One row of XP 400 at level index 20 (window [5700, 8500)): six of them cost 6000, and no more may join.
    platform::Random random;
    std::vector<Pass> passes;
    // The cost grows from 600 for one to 1600 for two and 3000 for three. Six cost 6000, still
    // below 8500, so it is the size limit and not the cost that keeps a seventh out. With row 0
    // throughout there is nothing to lower, and the walk ends.
    auto result = Search(20, {400}, random, &passes);
    ASSERT_EQ(passes.size(), 6u);
    EXPECT_EQ(passes.back(), (Pass{5, {0, 0, 0, 0, 0, 0}, 6000}));
    EXPECT_EQ(result.candidates, (std::vector<Group>{{0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(result.logLine, std::optional<std::string>("종료 (5회 계산) (후보 1개)"));
    EXPECT_EQ(result.passes, 6);
}

TEST(EncounterTest, PassLimitCutsTheWalkShortWithoutALogLine) {
    // Thirty rows of XP 14 at level index 1: any two cost 56 and fit, any three cost 105 and do not, and
    // lowering the third monster row by row takes far more than 100 passes.
    const std::vector<std::int32_t> xp(30, 14);
    platform::Random random;
    random.Seed(3);
    std::vector<Pass> passes;
    // The start is row 29, the highest of the equal rows. Pass 0 is (29), pass 1 (29, 29), and
    // passes 2 to 31 lower a third monster from 29 to 0. The next pair, (29, 28), comes at pass
    // 32, then (29, 27) at 62 and (29, 26) at 91, so the first monster is still 29 at pass 99.
    auto result = Search(1, xp, random, &passes);
    EXPECT_EQ(passes.size(), 100u);
    EXPECT_EQ(passes.back().pass, 99);
    EXPECT_EQ(result.passes, 100);
    // A missing line is how a caller tells a walk that was cut short from one that came to its
    // end.
    EXPECT_FALSE(result.logLine.has_value());
    ASSERT_FALSE(result.candidates.empty());
    for (const Group& g : result.candidates) {
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0], 29) << "only groups that begin with the highest rows are met in time";
    }
    EXPECT_EQ(result.candidates.front(), (Group{29, 29}));
    // The pick is still made from the candidates met before the limit.
    ASSERT_TRUE(result.chosen.has_value());
    EXPECT_NE(std::find(result.candidates.begin(), result.candidates.end(), *result.chosen),
              result.candidates.end());

    // With no group fitting the window, the cut-short walk gives nothing.
    auto none = Search(20, std::vector<std::int32_t>(30, 1), random);
    EXPECT_EQ(none.passes, 100);
    EXPECT_FALSE(none.logLine.has_value());
    EXPECT_FALSE(none.chosen.has_value());
}

TEST(EncounterTest, ChoiceIsOneDrawOverTheCandidates) {
    // XP 17 and 18 at level index 1 (window [50, 75)): (1) 27, (1, 1) 72 fits, (1, 1, 1) 135, (1, 1, 0) 132,
    // (1, 0) 70 fits, (1, 0, 0) 130, (0) 25, (0, 0) 68 fits, (0, 0, 0) 127, then the walk is complete.
    platform::Random picker;
    picker.Seed(1234);
    platform::Random reference;
    reference.Seed(1234);
    // The reference generator has the same seed and is used after the search, so it foretells the
    // pick. Its single Range call must use the candidate count as the upper bound, with 3 itself
    // left out, for the index to stay within 0 to 2.
    auto result = Search(1, {17, 18}, picker);
    EXPECT_EQ(result.candidates, (std::vector<Group>{{1, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(result.logLine, std::optional<std::string>("종료 (8회 계산) (후보 3개)"));
    ASSERT_TRUE(result.chosen.has_value());
    EXPECT_EQ(*result.chosen, result.candidates[static_cast<std::size_t>(reference.Range(0, 3))]);
    EXPECT_EQ(picker.state(), reference.state()) << "exactly one draw";
}

TEST(EncounterTest, OutOfRangeLevelOrEmptyTableGivesNothing) {
    platform::Random random;
    const std::uint64_t before = random.state();
    // These lie just outside the table's level indexes 0 to 20. Unlike level 0, which walks one
    // pass and has an end line, they give no line at all.
    for (int level : {-1, 21}) {
        auto result = GetStartingMonsterIndex(level, {10, 25}, random);
        EXPECT_TRUE(result.candidates.empty());
        EXPECT_FALSE(result.chosen.has_value());
        EXPECT_FALSE(result.logLine.has_value());
    }
    // An empty table has no row 0 to fall back to, so this must be caught before the walk.
    auto empty = GetStartingMonsterIndex(1, {}, random);
    EXPECT_FALSE(empty.chosen.has_value());
    EXPECT_EQ(random.state(), before);
}

TEST(EncounterTest, XpColumnReadsEveryRowOrNamesEachBadOne) {
    std::vector<int> lines;
    Table rows = CSVReader::Parse("TypeName,XP\nRat,10\nBat,25\n", &lines);
    EXPECT_EQ(encounter::XpColumn(rows, "Monster.csv", lines), (std::vector<std::int32_t>{10, 25}));

    rows = CSVReader::Parse("TypeName,XP\nRat,10\nBat,2.5\n\nOwl\n", &lines);
    try {
        // Both bad rows must be in the one exception, so the column is read to its end before
        // throwing.
        encounter::XpColumn(rows, "Monster.csv", lines);
        ADD_FAILURE() << "a table with bad XP cells was accepted";
    } catch (const data::TableError& e) {
        EXPECT_EQ(e.problems(),
                  (std::vector<std::string>{
                      "Monster.csv row 1 (line 3), column \"XP\": expected a whole number, found "
                      "the decimal number 2.5",
                      "Monster.csv row 2 (line 5), column \"XP\": missing"}));
    }
}

TEST(ShuffleTest, EmptyListDrawsNothingAndOneEntryDrawsOnce) {
    platform::Random random;
    random.Seed(8);
    std::vector<int> empty;
    std::uint64_t before = random.state();
    encounter::Shuffle(empty, random);
    EXPECT_EQ(random.state(), before);

    platform::Random reference;
    reference.Seed(8);
    // One entry can't change places, yet it costs one draw. Skipping that draw as useless would
    // change all later results of a seeded run.
    reference.Next();
    std::vector<int> one = {42};
    encounter::Shuffle(one, random);
    EXPECT_EQ(one, (std::vector<int>{42}));
    EXPECT_EQ(random.state(), reference.state());
}

TEST(ShuffleTest, FixedSeedGivesAFixedOrder) {
    platform::Random random;
    random.Seed(42);
    std::vector<int> numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    encounter::Shuffle(numbers, random);
    // This pins the exact order, so a change to the generator, to the direction of the shuffle or
    // to its number of draws shows up here.
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 2, 0, 5, 6, 7, 1, 8, 9}));

    // Seeding again keeps this order independent of how many draws the first shuffle made.
    random.Seed(7);
    std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    encounter::Shuffle(names, random);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "b", "a", "c", "e"}));
}

}  // namespace
