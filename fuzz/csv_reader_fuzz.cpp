// Fuzzes the table reader with arbitrary bytes. Besides not crashing, reading must keep its own promises:
// lines and fields are cut only at separators, a row never holds more columns than the header names,
// every decimal number is finite, and the checks run on whatever table comes out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "data/CSVReader.h"
#include "data/TableChecks.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsBreak(std::string_view s) {
    return s == "\r\n" || s == "\n\r" || s == "\n" || s == "\r";
}

// Rejoining the pieces with what stood between them gives the text back, and only breaks stood there.
void CheckLines(std::string_view text) {
    std::vector<std::string_view> lines = CSVReader::SplitLines(text);
    Require(!lines.empty());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        Require(line.find_first_of("\r\n") == std::string_view::npos);
        if (k + 1 < lines.size()) {
            const char* gap = line.data() + line.size();
            Require(IsBreak(std::string_view(gap, static_cast<std::size_t>(lines[k + 1].data() - gap))));
        } else {
            Require(line.data() + line.size() == text.data() + text.size());
        }
    }
}

// A comma separates exactly when an even number of quotes follows it to the end of the line.
void CheckFields(std::string_view line) {
    std::vector<std::size_t> quotes_after(line.size() + 1, 0);
    for (std::size_t i = line.size(); i > 0; --i)
        quotes_after[i - 1] = quotes_after[i] + (line[i - 1] == '"');
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',' && quotes_after[i + 1] % 2 == 0) separators.push_back(i);

    std::vector<std::string_view> fields = CSVReader::SplitFields(line);
    Require(fields.size() == separators.size() + 1);
    std::size_t start = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::size_t end = k < separators.size() ? separators[k] : line.size();
        Require(fields[k].data() == line.data() + start && fields[k].size() == end - start);
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckLines(text);
    std::vector<std::string_view> lines = CSVReader::SplitLines(text);
    for (std::string_view line : lines) CheckFields(line);

    std::vector<int> line_numbers;
    Table rows = CSVReader::Parse(text, &line_numbers);
    Require(line_numbers.size() == rows.size());
    const std::size_t header_fields = CSVReader::SplitFields(lines[0]).size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Require(!rows[r].empty() && rows[r].size() <= header_fields);
        Require(line_numbers[r] >= 2 && (r == 0 || line_numbers[r] > line_numbers[r - 1]));
        for (const auto& [column, cell] : rows[r]) {
            if (cell.IsFloat()) Require(std::isfinite(cell.AsFloat()));
            if (cell.IsText()) Require(cell.AsText().find('\\') == std::string::npos);
            (void)cell.ToText();
            (void)cell.Describe();
        }
    }
    (void)data::CheckMonsterTable(rows, line_numbers);
    (void)data::CheckFeatureTable(rows, line_numbers);
    (void)data::CheckTableText("Fuzz.csv", text);
    return 0;
}
