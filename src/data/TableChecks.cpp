/*
 * Reports mistakes in the two tables as lines of text that name the file and, where they can, the
 * row, line and column. The checks collect their findings in one list and go on, so a single run
 * shows many mistakes at once. Both table checks run their column rules through CheckColumns first
 * and then compare rows with each other, skipping the cells that the rules have already reported.
 * CheckTableText works on the raw text before it is parsed and stops at its first finding.
 */
#include "data/TableChecks.h"

#include <map>
#include <optional>

namespace data {

namespace {

// The name is only a view, so it must point at text that outlives the rule, as the literals in the
// rule tables below do.
struct ColumnRule {
    std::string_view name;
    std::optional<TableCell::Kind> kind;  // empty: any kind will do
};

std::string RowPlace(std::string_view file, std::size_t row, std::span<const int> lines) {
    std::string place = std::string(file) + " row " + std::to_string(row);
    if (row < lines.size()) place += " (line " + std::to_string(lines[row]) + ")";
    return place;
}

// Every rule's column in every row: present and of its kind. A column that no row has is reported once,
// as missing from the header.
void CheckColumns(std::string_view file, const Table& rows, std::span<const int> lines,
                  std::span<const ColumnRule> rules, Problems& problems) {
    if (rows.empty()) return;  // reported by the table's own check
    for (const ColumnRule& rule : rules) {
        bool anywhere = false;
        // Rows keep no header, so a column counts as named once some row holds it.
        for (const TableRow& row : rows) anywhere = anywhere || row.contains(rule.name);
        if (!anywhere) {
            problems.push_back(std::string(file) + ": no column \"" + std::string(rule.name) +
                               "\" (the header must name it)");
            // Without this, the missing column would be reported again for each row.
            continue;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto cell = rows[r].find(rule.name);
            if (cell == rows[r].end()) {
                problems.push_back(CellPlace(file, r, lines, rule.name) +
                                   ": missing (the line has fewer fields than the header)");
            } else if (rule.kind && cell->second.kind() != *rule.kind) {
                problems.push_back(CellPlace(file, r, lines, rule.name) + ": expected " +
                                   KindName(*rule.kind) + ", found " + cell->second.Describe());
            }
        }
    }
}

// Null when the line did not supply the column; otherwise the pointer leads into the row and holds
// only as long as the row does.
const TableCell* Find(const TableRow& row, std::string_view column) {
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

}  // namespace

std::string CellPlace(std::string_view file, std::size_t row, std::span<const int> lines,
                      std::string_view column) {
    return RowPlace(file, row, lines) + ", column \"" + std::string(column) + "\"";
}

Problems CheckMonsterTable(const Table& rows, std::span<const int> lines) {
    constexpr std::string_view kFile = "Monster.csv";
    constexpr std::size_t kRowsNeeded = 15;
    Problems problems;
    // Too few rows do not end the check: the rows that are there still go through the rules below.
    if (rows.size() < kRowsNeeded)
        problems.push_back(std::string(kFile) + ": " + std::to_string(rows.size()) +
                           " rows, but the game needs at least 15 (row 14 is the monster of the last level)");
    static constexpr ColumnRule kRules[] = {{"TypeName", TableCell::Kind::Text},
                                            {"HP", TableCell::Kind::Int},
                                            {"AttackDamage", TableCell::Kind::Int},
                                            {"XP", TableCell::Kind::Int}};
    CheckColumns(kFile, rows, lines, kRules, problems);

    // The encounter search steps from a row to the one before to lower the cost.
    std::optional<std::size_t> previous;  // the last row with a whole-number XP
    // Each XP is compared with the last readable one, not with the highest so far: for 5, 9, 7, 8
    // only the 7 is reported, since 8 is compared with 7. Equal values pass.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TableCell* xp = Find(rows[r], "XP");
        if (!xp || !xp->IsInt()) continue;  // reported above
        if (previous) {
            // Neither at() nor AsInt() can throw here, because `previous` is set only to rows
            // whose XP was found and is a whole number.
            std::int32_t before = rows[*previous].at("XP").AsInt();
            if (xp->AsInt() < before)
                problems.push_back(CellPlace(kFile, r, lines, "XP") + ": " + std::to_string(xp->AsInt()) +
                                   " is less than the XP " + std::to_string(before) + " of row " +
                                   std::to_string(*previous) + "; rows must be in ascending order of XP");
        }
        previous = r;
    }
    return problems;
}

Problems CheckFeatureTable(const Table& rows, std::span<const int> lines) {
    constexpr std::string_view kFile = "Feature.csv";
    Problems problems;
    // CheckColumns returns silently for an empty table, and the search for "Attack" below is
    // skipped, so this is the only message then.
    if (rows.empty()) problems.push_back(std::string(kFile) + ": the table has no rows");
    static constexpr ColumnRule kRules[] = {
        {"TypeName", TableCell::Kind::Text},   {"Name", TableCell::Kind::Text},
        {"Des", TableCell::Kind::Text},        {"Property", std::nullopt},
        {"CauseSound", TableCell::Kind::Text}, {"0", TableCell::Kind::Int},
        {"1", TableCell::Kind::Int},           {"2", TableCell::Kind::Int},
        {"3", TableCell::Kind::Int},           {"4", TableCell::Kind::Int}};
    CheckColumns(kFile, rows, lines, kRules, problems);

    // Type names key the registry of every creature: each names one row only.
    std::map<std::string, std::size_t, std::less<>> first_row;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TableCell* name = Find(rows[r], "TypeName");
        if (!name || !name->IsText()) continue;  // reported above
        // emplace keeps the first row of a name, so a second and a third copy are both reported
        // against that first row.
        auto [it, added] = first_row.emplace(name->AsText(), r);
        if (!added)
            problems.push_back(CellPlace(kFile, r, lines, "TypeName") + ": \"" + name->AsText() +
                               "\" is already the type name of row " + std::to_string(it->second));
    }
    if (!rows.empty() && !first_row.contains("Attack"))
        problems.push_back(std::string(kFile) +
                           ": no row with the type name \"Attack\" (every creature gains it)");
    return problems;
}

Problems CheckTableText(std::string_view file, std::string_view text) {
    // Walks the UTF-8 sequences: no stray continuation byte, no overlong form, no surrogate, nothing past
    // U+10FFFF. The first bad byte is reported with its line.
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {  // line breaks count as the reader counts them
            char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // Two equal characters are two breaks, as in "\n\n"; only CR with LF, in either order,
            // makes one.
            bool pair = next != static_cast<char>(byte) && (next == '\r' || next == '\n');
            i += pair ? 2 : 1;
            ++line;
            continue;
        }
        // Length 0 marks a byte that cannot begin a sequence: a continuation byte, C0 or C1 (they
        // could only start overlong forms), or F5 and above.
        std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xC2 && byte <= 0xDF ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
        // A sequence cut off by the end of the text fails here, so the reads of the following
        // bytes need no bounds check of their own.
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // The lines below overwrite `ok`, so they may run only while it is still true. For
        // example, ED 9F BF (U+D7FF) passes, while ED A0 80 (U+D800) is refused as a surrogate.
        if (ok && length >= 3) {
            auto second = static_cast<unsigned char>(text[i + 1]);
            if (byte == 0xE0) ok = second >= 0xA0;  // overlong
            if (byte == 0xED) ok = second <= 0x9F;  // surrogate
            if (byte == 0xF0) ok = second >= 0x90;  // overlong
            if (byte == 0xF4) ok = second <= 0x8F;  // past U+10FFFF
        }
        if (!ok)
            return {std::string(file) + " line " + std::to_string(line) +
                    ": not UTF-8 text (save the table as UTF-8 so its Korean texts read right)"};
        i += length;
    }
    return {};
}

}  // namespace data
