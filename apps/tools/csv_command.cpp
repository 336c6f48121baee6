// gridfighter-tools csv FILE: the rows that the table reader gives for a table file, as JSON, so a designer
// can see how every cell was read (a whole number, a decimal number or a text).
#include <filesystem>
#include <system_error>

#include "command.h"
#include "data/CSVReader.h"
#include "json.h"
#include "platform/input_file.h"

namespace {

constexpr const char* kUsage =
    "usage: gridfighter-tools csv FILE\n"
    "\n"
    "Reads FILE, a table file on disk (such as assets/Monster.csv), exactly as the game reads its tables,\n"
    "and prints the rows as one JSON array. Each row is an object from column name to its cell:\n"
    "  {\"int\": 12}       a whole number\n"
    "  {\"float\": 3.5}    a decimal number (single precision)\n"
    "  {\"text\": \"...\"}   anything else\n"
    "A row holds only the columns its line supplied. FILE must be a regular file of at most 8 MiB.\n";

// The key carries the kind, so a cell read as the number 12 prints as {"int": 12} and one read as
// the text 12 as {"text": "12"}. Each kind returns from its own case.
void AppendCell(std::string& out, const TableCell& cell) {
    switch (cell.kind()) {
        case TableCell::Kind::Int:
            out += "{\"int\": " + tools::json::Number(cell.AsInt()) + "}";
            return;
        case TableCell::Kind::Float:
            out += "{\"float\": " + tools::json::Number(cell.AsFloat()) + "}";
            return;
        case TableCell::Kind::Text:
            out += "{\"text\": ";
            tools::json::AppendString(out, cell.AsText());
            out += "}";
            return;
    }
}

std::string RowsAsJson(const Table& rows) {
    // Without this an empty table would print its two brackets on separate lines.
    if (rows.empty()) return "[]\n";
    std::string out = "[\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "  {";
        // Starts again for each row, since the comma goes before every cell but the row's first.
        bool first = true;
        for (const auto& [column, cell] : rows[r]) {
            if (!first) out += ", ";
            first = false;
            tools::json::AppendString(out, column);
            out += ": ";
            AppendCell(out, cell);
        }
        // JSON allows no comma after the last element, so the last row closes without one. Of
        // three rows, r = 0 and 1 get the comma and r = 2 does not.
        out += r + 1 < rows.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
}

int RunCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1 || args[0].empty()) {
        err << "gridfighter-tools csv: expected one FILE\n" << kUsage;
        return 2;
    }
    const std::filesystem::path file = args[0];
    const std::string name = "\"" + args[0] + "\"";
    // With an error code these checks return false instead of throwing, so a path that cannot be
    // examined ends in one of the messages below.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "gridfighter-tools csv: no such file " << name << "\n";
        return 2;
    }
    // Existing is not enough: a directory or a named pipe passes the check above and is turned
    // away here, before anything tries to read it.
    if (!std::filesystem::is_regular_file(file, ec)) {
        err << "gridfighter-tools csv: " << name << " is not a file\n";
        return 2;
    }
    std::string text;
    // An empty text back means success; otherwise it is the message to print. The limit is 8388608
    // bytes.
    if (std::string problem = platform::ReadInputFile(file, text, tools::kTableFileLimit); !problem.empty()) {
        err << "gridfighter-tools csv: " << problem << "\n";
        return 2;
    }
    out << RowsAsJson(CSVReader::Parse(text));
    return 0;
}

// Constructing this object is what adds the command to the list; nothing else in the file calls
// RunCsv.
const tools::RegisterCommand kRegister({"csv", "print the rows of a table file as JSON", RunCsv});

}  // namespace
