// Checks of the two tables for the cells the game reads, so a designer's mistake is reported at start-up
// with the table, row and column, instead of stopping a combat later. Each check returns its problems as
// lines of text, none when the table is fine.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CSVReader.h"

namespace data {

using Problems = std::vector<std::string>;

// `lines` holds the line number of every row (from CSVReader::Parse); without it messages name rows only.
//
// Monster.csv: "TypeName" text, "HP", "AttackDamage" and "XP" whole numbers; at least 15 rows (row 0 is
// the fallback and tutorial monster, row 14 the monster of the last level); rows in ascending order of XP
// (the encounter search walks down from the highest row that fits).
Problems CheckMonsterTable(const Table& rows, std::span<const int> lines = {});

// Feature.csv: "TypeName" text and unique, "Name", "Des" and "CauseSound" text, "Property" of any kind,
// value columns "0" to "4" whole numbers; a row whose type name is "Attack" (every creature gains it).
Problems CheckFeatureTable(const Table& rows, std::span<const int> lines = {});

// The text of a table file: it must be UTF-8 (a table saved in another encoding garbles its Korean texts).
Problems CheckTableText(std::string_view file, std::string_view text);

// "Monster.csv row 3 (line 5), column "HP"": where a cell stands, for messages.
std::string CellPlace(std::string_view file, std::size_t row, std::span<const int> lines,
                      std::string_view column);

}  // namespace data
