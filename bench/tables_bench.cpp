// Reading the two tables, and the hand-written field splitter against the separator pattern run through
// std::regex on the same lines. The tables come from assets/ when they are there, else from the test
// fixtures of the same shape; the label says which.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
// GCC 12 reports false -Wmaybe-uninitialized warnings inside std::regex in sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/CSVReader.h"

namespace {

namespace fs = std::filesystem;

struct TableText {
    std::string text;
    std::string source;  // "assets" or "fixture"; empty when neither is there
};

TableText LoadTableText(const std::string& name) {
    const fs::path assets = GRIDFIGHTER_ASSETS_DIR;
    const fs::path fixtures = assets.parent_path() / "tests" / "data" / "fixtures";
    for (const auto& [folder, source] : {std::pair{assets, "assets"}, std::pair{fixtures, "fixture"}}) {
        std::ifstream in(folder / (name + ".csv"), std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return {text.str(), source};
    }
    return {};
}

void ParseTable(benchmark::State& state, const std::string& name) {
    TableText table = LoadTableText(name);
    if (table.source.empty()) {
        state.SkipWithError(("no " + name + ".csv in assets/ or the test fixtures").c_str());
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        Table parsed = CSVReader::Parse(table.text);
        rows = parsed.size();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.text.size()));
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(table.source);
}

void BM_ParseMonsterTable(benchmark::State& state) {
    ParseTable(state, "Monster");
}
void BM_ParseFeatureTable(benchmark::State& state) {
    ParseTable(state, "Feature");
}
BENCHMARK(BM_ParseMonsterTable);
BENCHMARK(BM_ParseFeatureTable);

// Every line of both tables.
const std::vector<std::string>& TableLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all;
        for (const char* name : {"Monster", "Feature"})
            for (std::string_view line : CSVReader::SplitLines(LoadTableText(name).text))
                all.emplace_back(line);
        return all;
    }();
    return lines;
}

std::size_t SplitWithScan(const std::vector<std::string>& lines, std::vector<std::string_view>& fields) {
    std::size_t count = 0;
    for (const std::string& line : lines) {
        CSVReader::SplitFields(line, fields);
        count += fields.size();
    }
    return count;
}

// The pieces between matches of the pattern, as the separator is defined.
std::size_t SplitWithRegex(const std::vector<std::string>& lines, const std::regex& pattern,
                           std::vector<std::string_view>& fields) {
    std::size_t count = 0;
    for (const std::string& line : lines) {
        fields.clear();
        std::size_t start = 0;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern); it != std::sregex_iterator();
             ++it) {
            auto position = static_cast<std::size_t>(it->position());
            fields.push_back(std::string_view(line).substr(start, position - start));
            start = position + static_cast<std::size_t>(it->length());
        }
        fields.push_back(std::string_view(line).substr(start));
        count += fields.size();
    }
    return count;
}

const std::regex& FieldPattern() {
    static const std::regex pattern{std::string(CSVReader::SPLIT_RE)};
    return pattern;
}

void BM_SplitFieldsScan(benchmark::State& state) {
    const auto& lines = TableLines();
    std::vector<std::string_view> fields;
    for (auto _ : state) benchmark::DoNotOptimize(SplitWithScan(lines, fields));
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SplitFieldsScan);

void BM_SplitFieldsRegex(benchmark::State& state) {
    const auto& lines = TableLines();
    std::vector<std::string_view> fields;
    for (auto _ : state) benchmark::DoNotOptimize(SplitWithRegex(lines, FieldPattern(), fields));
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SplitFieldsRegex);

// Both splitters on the same lines in every iteration; the counter is how many times longer the regex took.
void BM_SplitFieldsRegexOverScan(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto& lines = TableLines();
    std::vector<std::string_view> fields;
    Clock::duration scan{}, regex{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(SplitWithScan(lines, fields));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(SplitWithRegex(lines, FieldPattern(), fields));
        auto t2 = Clock::now();
        scan += t1 - t0;
        regex += t2 - t1;
    }
    state.counters["regex_over_scan"] =
        scan.count() > 0 ? static_cast<double>(regex.count()) / static_cast<double>(scan.count()) : 0.0;
}
BENCHMARK(BM_SplitFieldsRegexOverScan);

}  // namespace
