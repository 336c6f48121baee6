// Whole-number sums that stop at the ends of the 32-bit range instead of wrapping: a hand-edited save or a
// designer's table can hold values whose sums would pass it, and a Fighter at the top stays at the top.
#pragma once

#include <cstdint>
#include <limits>

namespace combat {

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

inline std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (difference < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(difference);
}

}  // namespace combat
