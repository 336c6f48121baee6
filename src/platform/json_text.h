#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Appends s to out as a JSON string: quoted, with quotes, backslashes and control characters escaped. Bytes
// from 0x80 up pass as they are, so UTF-8 text stays UTF-8.
inline void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace platform
