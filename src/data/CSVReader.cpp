// The table reader's pure part: lines, fields, cells. Reading a resource is in Tables.cpp, so this file
// needs nothing but the standard library (the fuzz target compiles it on its own).
#include "data/CSVReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "data/TableError.h"

namespace {

// Floating-point from_chars and to_chars, or the C library where the standard library lacks them (the browser
// build's libc++): strtof rounds correctly there too, and the shortest "%g" text that reads back the same.
#if defined(__cpp_lib_to_chars)
std::from_chars_result ParseFloat(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
#else
std::from_chars_result ParseFloat(const char* first, const char* last, float& value) {
    std::string text(first, last);  // strtof needs the end of the text
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    const char* ptr = first + (end - text.c_str());
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // Some C libraries report ERANGE for a subnormal result too; from_chars takes it as a number.
    if (errno == ERANGE && (v == 0.0f || std::isinf(v))) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}
std::string FloatText(float value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as the same number, then the shorter of the fixed and the
    // scientific form (fixed when they are as long), as to_chars writes it.
    char scientific[32];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    char fixed[64];
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}
#endif

// The white space that may stand around a number: space, tab, LF, VT, FF, CR.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number: optional white space, an optional sign, one or more decimal digits, optional white
// space, within the 32-bit signed range. Leading zeros are fine ("007" is 7).
bool ParseInt(std::string_view text, std::int32_t& out) {
    std::string_view s = TrimSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // the magnitude of the smallest value
    std::int64_t magnitude = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) return false;  // too large: it may still read as a decimal number
    }
    if (!negative && magnitude == kLimit) return false;
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// A decimal number: optional white space and sign, decimal digits with an optional '.', an optional
// exponent ('e' or 'E', optional sign, digits), optional white space; rounded to single precision.
//
// Only these forms are numbers. Words such as "nan", "inf" or "Infinity", hexadecimal forms and digit
// grouping ("1,000" inside quotes) stay text: the tables never hold them, and a table cell should not
// silently become a value that is not a plain number. For the same reason a value too large for single
// precision (it would round to infinity) stays text, while a value too small rounds to zero as any
// rounding to single precision does.
bool ParseFloat(std::string_view text, float& out) {
    std::string_view s = TrimSpace(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t mantissa_start = i;
    std::size_t int_digits = 0, frac_digits = 0;
    // The power of ten of the first non-zero digit, to tell a too small value from a too large one.
    std::int64_t first_digit_order = 0;
    bool nonzero = false;
    while (i < s.size() && IsDigit(s[i])) {
        if (!nonzero && s[i] != '0') nonzero = true;
        if (nonzero) ++first_digit_order;
        ++int_digits;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            if (!nonzero) {
                if (s[i] != '0')
                    nonzero = true;
                else
                    --first_digit_order;
            }
            ++frac_digits;
            ++i;
        }
    }
    if (int_digits + frac_digits == 0) return false;
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exponent_negative = s[i] == '-';
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');  // saturates
            ++exponent_digits;
            ++i;
        }
        if (exponent_digits == 0) return false;
        if (exponent_negative) exponent = -exponent;
    }
    if (i != s.size()) return false;

    // The form is checked; from_chars rounds correctly. It takes no '+', so the sign is put back by hand.
    const char* first = s.data() + mantissa_start;
    const char* last = s.data() + s.size();
    float value = 0.0f;
    auto [ptr, ec] = ParseFloat(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        if (first_digit_order + exponent > 0) return false;  // too large for single precision
        value = 0.0f;                                        // too small: rounds to zero
    } else if (ec != std::errc() || ptr != last) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

std::int32_t TableCell::AsInt() const {
    if (const auto* v = std::get_if<std::int32_t>(&value_)) return *v;
    throw data::TableError("expected a whole number, found " + Describe());
}

float TableCell::AsFloat() const {
    if (const auto* v = std::get_if<float>(&value_)) return *v;
    throw data::TableError("expected a decimal number, found " + Describe());
}

const std::string& TableCell::AsText() const {
    if (const auto* v = std::get_if<std::string>(&value_)) return *v;
    throw data::TableError("expected text, found " + Describe());
}

std::string TableCell::ToText() const {
    switch (kind()) {
        case Kind::Int:
            return std::to_string(std::get<std::int32_t>(value_));
        case Kind::Float:
            return FloatText(std::get<float>(value_));
        case Kind::Text:
            break;
    }
    return std::get<std::string>(value_);
}

void TableCell::AppendText(std::string& out) const {
    switch (kind()) {
        case Kind::Int: {
            char digits[16];
            auto end = std::to_chars(digits, digits + sizeof digits, std::get<std::int32_t>(value_)).ptr;
            out.append(digits, static_cast<std::size_t>(end - digits));
            return;
        }
        case Kind::Float:
            // The shortest form of a number fits the string's own room: nothing is allocated.
            out += FloatText(std::get<float>(value_));
            return;
        case Kind::Text:
            out += std::get<std::string>(value_);
            return;
    }
}

std::string TableCell::Describe() const {
    switch (kind()) {
        case Kind::Int:
            return "the whole number " + ToText();
        case Kind::Float:
            return "the decimal number " + ToText();
        case Kind::Text:
            break;
    }
    return "text \"" + std::get<std::string>(value_) + "\"";
}

const char* KindName(TableCell::Kind kind) {
    switch (kind) {
        case TableCell::Kind::Int:
            return "a whole number";
        case TableCell::Kind::Float:
            return "a decimal number";
        case TableCell::Kind::Text:
            break;
    }
    return "text";
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // CR LF and LF CR are one break each; otherwise the CR or LF alone is one.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        bool pair = (c == '\r' && next == '\n') || (c == '\n' && next == '\r');
        i += pair ? 2 : 1;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void CSVReader::SplitFields(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t quotes_left = 0;  // double quotes from the current position to the end of the line
    for (char c : line)
        if (c == '"') ++quotes_left;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotes_left;
        } else if (line[i] == ',' && quotes_left % 2 == 0) {
            // Even quotes from here to the end: this comma stands outside any quoted stretch.
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(line.substr(start));
}

std::vector<std::string_view> CSVReader::SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    SplitFields(line, fields);
    return fields;
}

TableCell CSVReader::MakeCell(std::string_view field) {
    while (!field.empty() && TRIM_CHARS.find(field.front()) != std::string_view::npos) field.remove_prefix(1);
    while (!field.empty() && TRIM_CHARS.find(field.back()) != std::string_view::npos) field.remove_suffix(1);
    std::string text;
    text.reserve(field.size());
    for (char c : field)
        if (c != '\\') text += c;
    if (std::int32_t whole = 0; ParseInt(text, whole)) return TableCell(whole);
    if (float number = 0.0f; ParseFloat(text, number)) return TableCell(number);
    return TableCell(std::move(text));
}

Table CSVReader::Parse(std::string_view text, std::vector<int>* lines) {
    Table rows;
    if (lines) lines->clear();
    // A byte-order mark belongs to the file's encoding, not to the first column name.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    std::vector<std::string_view> text_lines = SplitLines(text);
    if (text_lines.size() < 2) return rows;

    // Column names stay exactly as they stand between the commas: quotes, spaces and backslashes included.
    std::vector<std::string_view> fields;
    SplitFields(text_lines[0], fields);
    std::vector<std::string> header(fields.begin(), fields.end());

    for (std::size_t n = 1; n < text_lines.size(); ++n) {
        SplitFields(text_lines[n], fields);
        // Blank lines and lines that begin with a comma hold no row.
        if (fields.empty() || fields[0].empty()) continue;
        TableRow row;
        for (std::size_t j = 0; j < header.size() && j < fields.size(); ++j)
            row.insert_or_assign(header[j], MakeCell(fields[j]));  // a repeated column name: the later wins
        rows.push_back(std::move(row));
        if (lines) lines->push_back(static_cast<int>(n + 1));
    }
    return rows;
}
