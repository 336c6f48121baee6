// The table reader: turns a comma-separated text resource into rows, each a map from column name to a
// typed cell (a 32-bit whole number, a single-precision number or a text).
//
// The reader is a stateless utility; nothing of it is ever created. The game reads two tables with it,
// "Monster" and "Feature", once each (see data/Tables.h for the checked loader the start-up uses).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One cell of a table. Its kind is fixed when the row is read; the As* accessors never convert between
// kinds: reading a cell as another kind throws data::TableError.
class TableCell {
  public:
    enum class Kind { Int, Float, Text };

    TableCell() : value_(std::string()) {}
    TableCell(std::int32_t value) : value_(value) {}
    TableCell(float value) : value_(value) {}
    TableCell(std::string value) : value_(std::move(value)) {}
    TableCell(const char* value) : value_(std::string(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsInt() const { return kind() == Kind::Int; }
    bool IsFloat() const { return kind() == Kind::Float; }
    bool IsText() const { return kind() == Kind::Text; }

    std::int32_t AsInt() const;
    float AsFloat() const;
    const std::string& AsText() const;

    // The cell as the game shows it: a whole number in decimal, a number in its shortest form that reads
    // back the same, a text as it is.
    std::string ToText() const;
    // The same text added to the end of `out` (nothing allocated when `out` has the room).
    void AppendText(std::string& out) const;
    // The cell for a message: the whole number 12, the decimal number 3.5, text "abc".
    std::string Describe() const;

    friend bool operator==(const TableCell&, const TableCell&) = default;

  private:
    std::variant<std::int32_t, float, std::string> value_;
};

// The kind named as in messages: "a whole number", "a decimal number", "text".
const char* KindName(TableCell::Kind kind);

// One row: the cells its line supplied, by column name. A short line leaves its missing columns out.
using TableRow = std::map<std::string, TableCell, std::less<>>;
// A table: its rows in the order of their lines; skipped lines leave no gap.
using Table = std::vector<TableRow>;

class CSVReader {
  public:
    CSVReader() = delete;

    // The field separator: a comma followed, up to the end of the line, by an even number of double
    // quotes, that is, a comma outside any quoted stretch. SplitFields does exactly this without a regex.
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    // The line separator, alternatives tried in this order: CR LF, LF CR, a lone LF and a lone CR each
    // count as one line break. SplitLines does exactly this.
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    // Stripped from both ends of every value.
    static constexpr std::string_view TRIM_CHARS = "\"";

    // The rows of the text resource `file` (a bare resource path such as "Monster"), loaded through the
    // engine's resources. A resource that is missing or unreadable throws data::TableError naming it.
    static Table Read(std::string_view file);

    // The rows of a whole table text. Never fails: unbalanced quotes only change where a line splits.
    // When `lines` is given it receives, for every row, the 1-based number of the line it came from.
    static Table Parse(std::string_view text, std::vector<int>* lines = nullptr);

    // The text cut at every line break; empty pieces count, so an empty text is one empty line.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The line cut at every separating comma, pieces between them included when empty; a line without a
    // separating comma is one piece. `out` is cleared first (callers reuse it).
    static void SplitFields(std::string_view line, std::vector<std::string_view>& out);
    static std::vector<std::string_view> SplitFields(std::string_view line);

    // One field made a cell: leading then trailing double quotes removed, every backslash deleted, then a
    // whole number if it reads as one, else a decimal number if it reads as one, else the text.
    static TableCell MakeCell(std::string_view field);
};
