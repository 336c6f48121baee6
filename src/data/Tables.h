// Loading the game's tables through the engine's resources. A table is read once, on first use, and kept
// for the whole run; start-up may load it at once with the checks, so a bad table stops the game with a
// message naming the file, row and column before anything is played.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/CSVReader.h"
#include "data/TableChecks.h"
#include "data/TableError.h"

namespace data {

// Where the table resource `name` lives, for messages: the file under the assets folder
// ("assets/Monster.csv" when the resources are not files).
std::string TableLocation(std::string_view name);

// The whole text of the table resource `name`; throws TableError when it is missing or unreadable, e.g.
// missing table resource "Monster" (assets/Monster.csv).
std::string LoadTableText(std::string_view name);

// The rows of the table resource `name`, checked: the file must be UTF-8 text, and the tables the game
// knows ("Monster", "Feature") must hold every cell the game reads, of the right kind. Throws TableError
// listing every problem found.
Table LoadTable(std::string_view name);

// A class-wide table (`Monster::data`, `Feature::data`): the rows of one table resource, read on first use
// with CSVReader::Read and then kept. Rows are addressed by position, from 0 in file order.
class LazyTable {
  public:
    constexpr explicit LazyTable(const char* name) : name_(name) {}
    LazyTable(const LazyTable&) = delete;
    LazyTable& operator=(const LazyTable&) = delete;

    const Table& rows() const {
        if (!rows_) rows_ = CSVReader::Read(name_);
        return *rows_;
    }
    // Row `index`; a row the table does not have throws TableError naming the table.
    const TableRow& operator[](std::size_t index) const;
    std::size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    Table::const_iterator begin() const { return rows().begin(); }
    Table::const_iterator end() const { return rows().end(); }

    // Reads the table now, with the checks of LoadTable (throws TableError). Start-up calls this.
    void LoadChecked() { rows_ = LoadTable(name_); }
    bool loaded() const { return rows_.has_value(); }
    std::string_view name() const { return name_; }

    // For tests: use these rows, or forget the rows so the next use reads the resource again.
    void Set(Table rows) { rows_ = std::move(rows); }
    void Reset() { rows_.reset(); }

  private:
    const char* name_;
    mutable std::optional<Table> rows_;
};

}  // namespace data
