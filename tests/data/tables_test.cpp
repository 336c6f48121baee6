// The monster and feature tables: loading on first use, the checked loader's messages for a missing
// resource and for bad cells, and the checks of both tables.
#include "data/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Monster.h"
#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;

// The folder holds good tables, and its "bad" subfolder holds a faulty Monster.csv and no
// Feature.csv. The tests pick a set of tables by the root they give to ResourcesAt.
const fs::path kFixtures = fs::path(GRIDFIGHTER_TEST_DATA) / "fixtures";

// Sets the resource service alone. The tests never hand the engine to the tables, so each one
// keeps its engine as a local that is alive while tables are read; the root given here decides
// which files they find.
platform::EngineServices ResourcesAt(const fs::path& root) {
    platform::EngineServices services;
    services.resources = std::make_unique<platform::FileResources>(root);
    return services;
}

// Monster::data is class-wide: every test starts and ends with it unread.
class MonsterTable : public ::testing::Test {
  protected:
    // A table left loaded by an earlier test would make the loaded() checks, and the rows read,
    // depend on the order of the tests.
    void SetUp() override { Monster::data.Reset(); }
    void TearDown() override { Monster::data.Reset(); }
};

// Turns a TableError into its list of problems, so that a test can compare the whole list at once.
// A load that succeeds gives an empty list, which fails against an expected message. An exception
// of another type passes through and fails the test.
std::vector<std::string> ProblemsOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const data::TableError& e) {
        return e.problems();
    }
    return {};
}

TEST_F(MonsterTable, IsReadOnFirstUseAndKept) {
    platform::Engine engine(ResourcesAt(kFixtures));
    EXPECT_FALSE(Monster::data.loaded());
    // size() is the first access and does the load, which is why loaded() is false just above and
    // true below. It is an ASSERT because rows 0 and 14 are read next.
    ASSERT_EQ(Monster::data.size(), 15u);
    EXPECT_EQ(Monster::data[0].at("TypeName").AsText(), "Rat");
    EXPECT_EQ(Monster::data[14].at("XP").AsInt(), 400);
    EXPECT_TRUE(Monster::data.loaded());
    EXPECT_TRUE(data::CheckMonsterTable(Monster::data.rows()).empty());
    // With 15 rows the valid indexes are 0 to 14, so 15 is the first one past the end. The try
    // block is written out because the message is checked as well as the type.
    try {
        (void)Monster::data[15];
        FAIL() << "a row past the end must throw";
    } catch (const data::TableError& e) {
        EXPECT_STREQ(e.what(), "Monster.csv has no row 15 (it has 15 rows)");
    }
}

TEST_F(MonsterTable, CheckedLoadAcceptsAGoodTable) {
    platform::Engine engine(ResourcesAt(kFixtures));
    EXPECT_NO_THROW(Monster::data.LoadChecked());
    EXPECT_EQ(Monster::data.size(), 15u);
}

TEST_F(MonsterTable, MissingResourceNamesTheResourceAndItsFile) {
    const fs::path root = GRIDFIGHTER_TEST_DATA;  // holds the fixtures folder, no table
    platform::Engine engine(ResourcesAt(root));
    std::string expected =
        "missing table resource \"Monster\" (" + (root / "Monster.csv").generic_string() + ")";
    // The explicit load and the load on first use must report the same message. The second call
    // also shows that a failed load is not remembered as done: it tries again and throws again.
    EXPECT_EQ(ProblemsOf([] { Monster::data.LoadChecked(); }), std::vector<std::string>{expected});
    EXPECT_EQ(ProblemsOf([] { (void)Monster::data.size(); }), std::vector<std::string>{expected});
    EXPECT_FALSE(Monster::data.loaded());
}

TEST_F(MonsterTable, BadCellsAreNamedByTableRowLineAndColumn) {
    platform::Engine engine(ResourcesAt(kFixtures / "bad"));
    EXPECT_EQ(
        ProblemsOf([] { Monster::data.LoadChecked(); }),
        (std::vector<std::string>{
            "Monster.csv: 5 rows, but the game needs at least 15 (row 14 is the monster of the last level)",
            "Monster.csv row 1 (line 4), column \"HP\": expected a whole number, found text \"abc\"",
            "Monster.csv row 2 (line 5), column \"AttackDamage\": expected a whole number, found the decimal "
            "number 4.5",
            "Monster.csv row 3 (line 6), column \"AttackDamage\": missing (the line has fewer fields than "
            "the "
            "header)",
            "Monster.csv row 3 (line 6), column \"XP\": missing (the line has fewer fields than the header)",
            "Monster.csv row 4 (line 7), column \"XP\": 9 is less than the XP 15 of row 2; rows must be in "
            "ascending order of XP",
        }));
    EXPECT_FALSE(Monster::data.loaded()) << "a rejected table is not kept";
    // Unchecked, the same table reads; its faults show only where a cell is read.
    EXPECT_EQ(Monster::data.size(), 5u);
    // This is the cell with the text "abc". It is stored as it was read, and asking for it as a
    // whole number is what throws.
    EXPECT_THROW((void)Monster::data[1].at("HP").AsInt(), data::TableError);
}

TEST(Tables, TableInAnotherEncodingIsReportedWithItsLine) {
    // "고블린" in EUC-KR, as a spreadsheet may save it.
    data::Problems problems =
        data::CheckTableText("Monster.csv", "TypeName\r\nRat\r\n\xB0\xED\xBA\xED\xB8\xB0\r\n");
    EXPECT_EQ(problems, (data::Problems{"Monster.csv line 3: not UTF-8 text (save the table as UTF-8 so its "
                                        "Korean texts read right)"}));
    // The same name passes as UTF-8. The literal is compiled from this source file, so the file
    // must stay saved as UTF-8.
    EXPECT_TRUE(data::CheckTableText("Monster.csv", "TypeName\n고블린\n").empty());
}

// LoadTable returns the rows to the caller instead of filling a class-wide table, so this test
// needs no reset and no fixture class.
TEST(Tables, FeatureFixtureIsAGoodTable) {
    platform::Engine engine(ResourcesAt(kFixtures));
    Table rows = data::LoadTable("Feature");
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].at("TypeName").AsText(), "Attack");
    EXPECT_EQ(rows[1].at("Des").AsText(), "적이 쓰러지면, 체력을 회복합니다.");
    // ToText also accepts a number cell, where a column that must be text would be refused, as in
    // the case NameOfDigitsOnly below.
    EXPECT_EQ(rows[13].at("Property").ToText(), "2") << "a label of any kind is shown as text";
}

// One table text with the full list of problems it must give. The lists are compared exactly, so
// an extra, missing or reordered message fails the case.
struct FeatureCase {
    const char* name;
    std::string text;
    data::Problems expected;
    // GoogleTest finds this by argument lookup and prints the case name in place of the raw
    // struct.
    friend void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }
};

class FeatureCheck : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureCheck, ReportsEachProblem) {
    std::vector<int> lines;
    Table rows = CSVReader::Parse(GetParam().text, &lines);
    EXPECT_EQ(data::CheckFeatureTable(rows, lines), GetParam().expected);
}

const std::string kFeatureHeader = "TypeName,Name,Des,Property,CauseSound,0,1,2,3,4\n";
const std::string kAttack = "Attack,공격,피해를 줍니다.,피해,Hit,100,110,120,130,140\n";

// The bad tables each depart from a good one in one respect. An empty table gives just that
// message, without also missing "Attack", and a column absent from the header is reported once,
// not per row. ShortLine has 8 of 10 fields, so columns 3 and 4 are both named. The last argument
// builds the test names, which GoogleTest requires to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Tables, FeatureCheck,
    ::testing::Values(
        FeatureCase{"Good", kFeatureHeader + kAttack, {}},
        FeatureCase{"Empty", kFeatureHeader, {"Feature.csv: the table has no rows"}},
        FeatureCase{"NoAttackRow",
                    kFeatureHeader + "Haste,가속,빨라집니다.,확률,Wind,1,2,3,4,5\n",
                    {"Feature.csv: no row with the type name \"Attack\" (every creature gains it)"}},
        FeatureCase{"DuplicateTypeName",
                    kFeatureHeader + kAttack + "Haste,가속,빨라집니다.,확률,Wind,1,2,3,4,5\n" + kAttack,
                    {"Feature.csv row 2 (line 4), column \"TypeName\": \"Attack\" is already the type name "
                     "of row 0"}},
        FeatureCase{"ValueOfAnotherKind",
                    kFeatureHeader + kAttack + "Haste,가속,빨라집니다.,확률,Wind,1,2,3.5,4,x\n",
                    {"Feature.csv row 1 (line 3), column \"2\": expected a whole number, found the decimal "
                     "number 3.5",
                     "Feature.csv row 1 (line 3), column \"4\": expected a whole number, found text \"x\""}},
        FeatureCase{
            "NameOfDigitsOnly",
            kFeatureHeader + kAttack + "Haste,123,빨라집니다.,7,Wind,1,2,3,4,5\n",
            {"Feature.csv row 1 (line 3), column \"Name\": expected text, found the whole number 123"}},
        FeatureCase{"ColumnMissingFromTheHeader",
                    "TypeName,Name,Des,Property,0,1,2,3,4\nAttack,공격,피해,피해,1,2,3,4,5\n",
                    {"Feature.csv: no column \"CauseSound\" (the header must name it)"}},
        FeatureCase{
            "ShortLine",
            kFeatureHeader + kAttack + "Haste,가속,빨라집니다.,확률,Wind,1,2,3\n",
            {"Feature.csv row 1 (line 3), column \"3\": missing (the line has fewer fields than the header)",
             "Feature.csv row 1 (line 3), column \"4\": missing (the line has fewer fields than the "
             "header)"}}),
    [](const ::testing::TestParamInfo<FeatureCase>& info) { return std::string(info.param.name); });

TEST(Tables, MissingFeatureTableNamesItsResource) {
    // This folder does have a Monster.csv, so the message must come from the table asked for and
    // not from the folder.
    platform::Engine engine(ResourcesAt(kFixtures / "bad"));
    EXPECT_EQ(ProblemsOf([] { (void)data::LoadTable("Feature"); }),
              std::vector<std::string>{"missing table resource \"Feature\" (" +
                                       (kFixtures / "bad" / "Feature.csv").generic_string() + ")"});
}

}  // namespace
