// Finding a font that holds Hangul: the file named by $GRIDFIGHTER_FONT, else fontconfig's best match for
// "sans:lang=ko" (and its bold face, when the system has one).
#pragma once

#include <string>

namespace frontends {

struct FontFiles {
    std::string regular;
    std::string bold;   // empty: the regular face is emboldened instead
    std::string error;  // empty when a font was found; else what the player should be told
};

FontFiles FindHangulFont();

}  // namespace frontends
