/*
 * Loads a table by its bare name in stages: text from the engine's resources, encoding check,
 * parsing, then the checks for that table. Each stage relies on the one before, and the first that
 * finds problems throws TableError with all it found. CSVReader::Read shares only the text loading
 * and skips the checks.
 */
#include "data/Tables.h"

#include "platform/engine.h"

namespace data {

std::string TableLocation(std::string_view name) {
    std::string file = std::string(name) + ".csv";
    // The cast gives null when the resources do not come from files; the path under "assets/" then
    // stands in.
    if (auto* files = dynamic_cast<const platform::FileResources*>(&platform::Engine::Get().resources()))
        return (files->root() / file).generic_string();
    return "assets/" + file;
}

std::string LoadTableText(std::string_view name) {
    const platform::Resources& resources = platform::Engine::Get().resources();
    std::string quoted = "\"" + std::string(name) + "\"";
    if (!platform::Resources::IsSafePath(name))
        throw TableError("table resource " + quoted + " is not a plain resource path");
    if (auto text = resources.LoadText(name)) return std::move(*text);
    // Reached only when no text came back: a file that can still be located is unreadable, not
    // missing.
    if (auto file = resources.Locate(name, platform::ResourceKind::Text))
        throw TableError("cannot read table resource " + quoted + " (" + file->generic_string() + ")");
    throw TableError("missing table resource " + quoted + " (" + TableLocation(name) + ")");
}

Table LoadTable(std::string_view name) {
    std::string text = LoadTableText(name);
    std::string file = std::string(name) + ".csv";
    Problems problems = CheckTableText(file, text);
    if (!problems.empty()) throw TableError(std::move(problems));
    std::vector<int> lines;
    Table rows = CSVReader::Parse(text, &lines);
    // `problems` is still empty here, so a table with another name passes with the encoding check
    // alone.
    if (name == "Monster") problems = CheckMonsterTable(rows, lines);
    if (name == "Feature") problems = CheckFeatureTable(rows, lines);
    if (!problems.empty()) throw TableError(std::move(problems));
    return rows;
}

const TableRow& LazyTable::operator[](std::size_t index) const {
    const Table& table = rows();
    // The vector's own indexing does not check its range, so a bad index is caught here.
    if (index >= table.size())
        throw TableError(std::string(name_) + ".csv has no row " + std::to_string(index) + " (it has " +
                         std::to_string(table.size()) + " rows)");
    return table[index];
}

}  // namespace data

// Reading a resource lives here, beside the loader, so CSVReader.cpp stays free of the engine.
Table CSVReader::Read(std::string_view file) {
    // The text is a temporary, but the rows own copies of their names and cells, so they outlive
    // it.
    return CSVReader::Parse(data::LoadTableText(file));
}
