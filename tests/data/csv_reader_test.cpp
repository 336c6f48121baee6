// The table reader: the kind of each cell, lines and fields, short and long lines, skipped lines, and the
// hand-written splitters against the two separator patterns run through std::regex.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
// GCC 12 reports false -Wmaybe-uninitialized warnings inside std::regex in sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>
#include <vector>

#include "data/CSVReader.h"
#include "data/TableError.h"
#include "platform/engine.h"

void PrintTo(const TableCell& cell, std::ostream* os) {
    *os << cell.Describe();
}

namespace {

// ---- cells -----------------------------------------------------------------------------------------------

struct CellCase {
    const char* field;
    TableCell expected;
    friend void PrintTo(const CellCase& c, std::ostream* os) {
        *os << "[";
        for (const char* p = c.field; *p; ++p) *os << (*p == '\t' ? std::string("\\t") : std::string(1, *p));
        *os << "]";
    }
};

class CellKind : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellKind, FieldBecomesTheExpectedCell) {
    const CellCase& c = GetParam();
    TableCell cell = CSVReader::MakeCell(c.field);
    EXPECT_EQ(cell, c.expected) << "field [" << c.field << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CellKind,
    ::testing::Values(
        // Whole numbers: white space around, a sign, leading zeros; the quotes go before the kind is decided.
        CellCase{"12", 12}, CellCase{"\"12\"", 12}, CellCase{"007", 7}, CellCase{" 42 ", 42},
        CellCase{"\t7\t", 7}, CellCase{"+5", 5}, CellCase{"-0", 0}, CellCase{"-12", -12},
        CellCase{"2147483647", 2147483647}, CellCase{"-2147483648", std::int32_t{-2147483647 - 1}},
        CellCase{"\"\\12\"", 12}, CellCase{"16777217", 16777217},
        // Too large for 32 bits: a decimal number.
        CellCase{"2147483648", 2147483648.0f}, CellCase{"-2147483649", -2147483649.0f},
        CellCase{"99999999999999999999", 1e20f},
        // Decimal numbers, rounded to single precision.
        CellCase{"3.5", 3.5f}, CellCase{"1e3", 1000.0f}, CellCase{"1E-2", 0.01f}, CellCase{"1e+3", 1000.0f},
        CellCase{"1.", 1.0f}, CellCase{".5", 0.5f}, CellCase{"+.5", 0.5f}, CellCase{"-.5e-2", -0.005f},
        CellCase{" 2.25 ", 2.25f}, CellCase{"0.1", 0.1f}, CellCase{"3.4028235e38", 3.4028235e38f},
        CellCase{"1e-50", 0.0f}, CellCase{"00012.50", 12.5f},
        // Text: everything else, the empty text and a lone space included.
        CellCase{"", ""}, CellCase{" ", " "}, CellCase{".", "."}, CellCase{"e5", "e5"}, CellCase{"1e", "1e"},
        CellCase{"1.5e", "1.5e"}, CellCase{"- 5", "- 5"}, CellCase{"4 2", "4 2"}, CellCase{"12abc", "12abc"},
        CellCase{"nan", "nan"}, CellCase{"inf", "inf"}, CellCase{"-Infinity", "-Infinity"},
        CellCase{"0x10", "0x10"}, CellCase{"1e39", "1e39"}, CellCase{"\"1,000\"", "1,000"},
        CellCase{"\xEF\xBC\x91\xEF\xBC\x92", "\xEF\xBC\x91\xEF\xBC\x92"},  // full-width digits
        CellCase{"고블린", "고블린"},
        // Quotes stripped greedily from both ends, never unescaped inside; every backslash deleted.
        CellCase{"\"say \"\"hi\"\"\"", "say \"\"hi"}, CellCase{"\"\"\"\"", ""}, CellCase{"a\"b", "a\"b"},
        CellCase{"C:\\dir", "C:dir"}, CellCase{"\\\"12\\\"", "\"12"}, CellCase{"\\\\", ""}));

TEST(TableCell, ReadingAnotherKindNamesBoth) {
    try {
        (void)TableCell("abc").AsInt();
        FAIL() << "a text read as a whole number must throw";
    } catch (const data::TableError& e) {
        EXPECT_STREQ(e.what(), "expected a whole number, found text \"abc\"");
    }
    EXPECT_THROW((void)TableCell(3).AsFloat(), data::TableError);
    EXPECT_THROW((void)TableCell(3.5f).AsText(), data::TableError);
    EXPECT_EQ(TableCell(3.5f).ToText(), "3.5");
    EXPECT_EQ(TableCell(2147483648.0f).ToText(), "2147483648");
}

// ---- tables ----------------------------------------------------------------------------------------------

struct TableCase {
    const char* name;
    std::string text;
    Table expected;
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class ParseTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ParseTable, GivesTheExpectedRows) {
    const TableCase& c = GetParam();
    EXPECT_EQ(CSVReader::Parse(c.text), c.expected);
}

const Table kRatAndBat = {{{"Name", "Rat"}, {"HP", 5}}, {{"Name", "Bat"}, {"HP", 7}}};

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTable,
    ::testing::Values(
        TableCase{"Empty", "", {}}, TableCase{"HeaderOnly", "Name,HP", {}},
        TableCase{"HeaderAndBreak", "Name,HP\n", {}}, TableCase{"HeaderAndCrLf", "Name,HP\r\n", {}},
        // Every kind of line break reads the same.
        TableCase{"CrLf", "Name,HP\r\nRat,5\r\nBat,7\r\n", kRatAndBat},
        TableCase{"Lf", "Name,HP\nRat,5\nBat,7\n", kRatAndBat},
        TableCase{"LfCr", "Name,HP\n\rRat,5\n\rBat,7", kRatAndBat},
        TableCase{"Cr", "Name,HP\rRat,5\rBat,7\r", kRatAndBat},
        TableCase{"TwoLfMakeABlankLine", "Name,HP\n\nRat,5\n\n\nBat,7", kRatAndBat},
        TableCase{"TwoCrMakeABlankLine", "Name,HP\r\rRat,5\r\rBat,7", kRatAndBat},
        TableCase{"CrLfCrIsTwoBreaks", "Name,HP\r\n\rRat,5\r\n\rBat,7", kRatAndBat},
        // A line that begins with a comma holds no row; a lone space is a row.
        TableCase{"LeadingCommaSkipsTheLine", "Name,HP\n,Rat,5\nRat,5\n,\nBat,7", kRatAndBat},
        TableCase{"LoneSpaceIsARow", "Name,HP\n ,5", {{{"Name", " "}, {"HP", 5}}}},
        // Short lines leave columns out; long lines drop the extra fields.
        TableCase{"ShortLine", "Name,HP\nRat", {{{"Name", "Rat"}}}},
        TableCase{"LongLine", "Name\nRat,5,6", {{{"Name", "Rat"}}}},
        TableCase{"TrailingCommaGivesEmptyText", "Name,HP\nRat,", {{{"Name", "Rat"}, {"HP", ""}}}},
        // Quotes: a quoted comma does not separate; a lone quote stops every comma before it.
        TableCase{"QuotedComma", "Name,Des\nRat,\"big, grey\"", {{{"Name", "Rat"}, {"Des", "big, grey"}}}},
        TableCase{"LoneQuote", "A,B\na,\"b,c", {{{"A", "a,\"b"}, {"B", "c"}}}},
        TableCase{"LoneQuoteAtTheEnd", "A,B,C\na,b,\"c", {{{"A", "a,b,\"c"}}}},
        TableCase{"LoneQuoteAtTheStart", "A,B,C\n\"a,b,c", {{{"A", "a"}, {"B", "b"}, {"C", "c"}}}},
        // Header fields stay exactly as written; a repeated name keeps the rightmost value.
        TableCase{"QuotedHeaderKeepsItsQuotes", "\"Name\",HP\nRat,5", {{{"\"Name\"", "Rat"}, {"HP", 5}}}},
        TableCase{
            "HeaderKeepsSpacesAndBackslashes", " Name ,H\\P\nRat,5", {{{" Name ", "Rat"}, {"H\\P", 5}}}},
        TableCase{"RepeatedColumn", "Name,Name,HP\nRat,Bat,5", {{{"Name", "Bat"}, {"HP", 5}}}},
        TableCase{"EmptyHeaderField", "Name,,HP\nRat,x,5", {{{"Name", "Rat"}, {"", "x"}, {"HP", 5}}}},
        // Korean text passes through; a byte-order mark is not part of the first column name.
        TableCase{"Korean", "이름,체력\n고블린,50", {{{"이름", "고블린"}, {"체력", 50}}}},
        TableCase{"ByteOrderMark", "\xEF\xBB\xBFName,HP\nRat,5", {{{"Name", "Rat"}, {"HP", 5}}}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST(CSVReader, RowsKnowTheLinesTheyCameFrom) {
    std::vector<int> lines;
    Table rows = CSVReader::Parse("Name\r\n\r\nRat\n,x\nBat\n", &lines);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(lines, (std::vector<int>{3, 5}));
}

// ---- the splitters against the patterns ----------------------------------------------------------------

// Cuts `text` at every match of `pattern`: the pieces between matches, empty ones included; no match leaves
// the text whole. This is how the separators are defined.
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        pieces.push_back(text.substr(start, static_cast<std::size_t>(it->position()) - start));
        start = static_cast<std::size_t>(it->position() + it->length());
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return std::vector<std::string>(views.begin(), views.end());
}

const std::regex& FieldPattern() {
    static const std::regex pattern{std::string(CSVReader::SPLIT_RE)};
    return pattern;
}

const std::regex& LinePattern() {
    static const std::regex pattern{std::string(CSVReader::LINE_SPLIT_RE)};
    return pattern;
}

TEST(CSVReader, FieldSplitMatchesThePatternOnTrickyLines) {
    const std::vector<std::string> lines = {
        "",
        ",",
        ",,",
        "a",
        "a,b,c",
        "a,b,",
        ",a,b",
        "\"",
        "\"\"",
        "a,\"b,c",
        "a,\"b\",c",
        "\"a,b\",\"c,d\"",
        "\"a,b\",\"c,d",
        "a\",b\",c\",d",
        "\"say \"\"hi\"\"\",x",
        "\"\"\",\",\"",
        "a,b\"",
        "\"a,b,c,d,e",
        "a,b,c,d,\"e",
        ",\",\",",
        "고블린,\"붉은 용, 마지막 적\",400",
        "고\"블,린\",\"",
        "C:\\dir,\\\"x\\\",\\",
        "\\,\\\",\\\"\\\"",
        " , , ",
        "1,000,\"1,000\",\"\"1,000\"\"",
        "\t,\"\t,\t\"",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(Strings(CSVReader::SplitFields(line)), RegexSplit(line, FieldPattern()))
            << "line [" << line << "]";
}

TEST(CSVReader, FieldSplitMatchesThePatternOnGeneratedLines) {
    // Short lines over the characters that matter, from a fixed seed so a failure can be replayed.
    const std::vector<std::string> alphabet = {",", ",", "\"", "\"", "a", "\\", " ", "가"};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 14);
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        for (std::size_t k = length(random); k > 0; --k) line += alphabet[pick(random)];
        ASSERT_EQ(Strings(CSVReader::SplitFields(line)), RegexSplit(line, FieldPattern()))
            << "line [" << line << "]";
    }
}

TEST(CSVReader, LineSplitMatchesThePattern) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "\n",
        "\r",
        "\r\n",
        "\n\r",
        "\r\r",
        "\n\n",
        "\r\n\r\n",
        "\n\r\n\r",
        "\r\n\r",
        "\n\r\n",
        "a\r\nb\n\rc\nd\re",
        "\r\r\n\n\r",
        "a,b\r\n\r",
        "고블린\r\n용",
        "x\n\r\r\ny",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Strings(CSVReader::SplitLines(text)), RegexSplit(text, LinePattern()))
            << "text of " << text.size() << " chars";
    std::mt19937 random(7);
    const char breaks[] = {'\r', '\n', 'a'};
    std::uniform_int_distribution<int> pick(0, 2), length(0, 10);
    for (int n = 0; n < 2000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += breaks[pick(random)];
        ASSERT_EQ(Strings(CSVReader::SplitLines(text)), RegexSplit(text, LinePattern()));
    }
}

// ---- reading a resource ----------------------------------------------------------------------------------

platform::EngineServices FixtureResources(const std::filesystem::path& root) {
    platform::EngineServices services;
    services.resources = std::make_unique<platform::FileResources>(root);
    return services;
}

TEST(CSVReader, ReadsATableResourceThroughTheEngine) {
    platform::Engine engine(FixtureResources(std::filesystem::path(GRIDFIGHTER_TEST_DATA) / "fixtures"));
    Table rows = CSVReader::Read("Monster");
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0].at("TypeName"), TableCell("Rat"));
    EXPECT_EQ(rows[0].at("Name"), TableCell("들쥐"));
    EXPECT_EQ(rows[14].at("Name"), TableCell("붉은 용, 마지막 적"));
    EXPECT_EQ(rows[14].at("HP"), TableCell(400));
}

TEST(CSVReader, MissingResourceNamesItsPathAndFile) {
    std::filesystem::path root = std::filesystem::path(GRIDFIGHTER_TEST_DATA) / "fixtures" / "bad";
    platform::Engine engine(FixtureResources(root));
    try {
        (void)CSVReader::Read("Feature");
        FAIL() << "a missing table must throw";
    } catch (const data::TableError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "missing table resource \"Feature\" (" + (root / "Feature.csv").generic_string() + ")");
    }
}

}  // namespace
