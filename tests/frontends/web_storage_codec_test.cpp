// How the browser build writes values into the browser's storage, and what it makes of damaged ones.
#include <gtest/gtest.h>

#include "frontends/web/storage_codec.h"

namespace {

using frontends::web::DecodeStored;
using frontends::web::EncodeStored;
using frontends::web::StoredValue;

// Sends numbers and strings through EncodeStored and back, then gives DecodeStored texts it must
// refuse. The type has to survive too: the string "i:12" looks like a stored number but must
// return as a string.
TEST(WebStorageCodecTest, WhatIsWrittenReadsBackTheSame) {
    for (std::int32_t n : {0, 1, -1, 20, INT32_MAX, INT32_MIN})
        EXPECT_EQ(DecodeStored(EncodeStored(n)), StoredValue{n}) << n;
    for (const std::string& s : {std::string(), std::string("True"), std::string("cleared"),
                                 std::string("i:12"), std::string("자동 전투중"), std::string("a\nb:c")})
        EXPECT_EQ(DecodeStored(EncodeStored(s)), StoredValue{s}) << s;
}

TEST(WebStorageCodecTest, DamagedOrForeignValuesReadAsMissing) {
    // The two long numbers lie one past either end of the 32-bit range.
    for (const char* stored : {"", "12", "True", "i:", "i:12 apples", "i: 12", "i:+3", "i:0x10",
                               "i:2147483648", "i:-2147483649", "i:1.5", "x:1", "S:True"})
        EXPECT_FALSE(DecodeStored(stored).has_value()) << stored;
}

}  // namespace
