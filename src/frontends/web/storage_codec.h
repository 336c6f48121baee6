// How a value of the settings store is written in the browser's storage, which holds texts only: a whole
// number as "i:" followed by its digits, a text as "s:" followed by the text. Anything else (a value damaged
// or written by someone else) reads as no value at all, so the game takes its default and nothing crashes.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace frontends::web {

using StoredValue = std::variant<std::int32_t, std::string>;

inline std::string EncodeStored(std::int32_t value) {
    return "i:" + std::to_string(value);
}
inline std::string EncodeStored(std::string_view value) {
    return "s:" + std::string(value);
}

// The value behind a stored text, or nothing when the text is not one that EncodeStored writes.
inline std::optional<StoredValue> DecodeStored(std::string_view stored) {
    if (stored.starts_with("s:")) return StoredValue{std::string(stored.substr(2))};
    if (!stored.starts_with("i:")) return std::nullopt;
    std::string_view digits = stored.substr(2);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return StoredValue{value};
}

}  // namespace frontends::web
