// Needs fontconfig for the lookup by language.
#include "frontends/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

namespace frontends {
namespace {

// Two syllables serve as the sample for Hangul; a font lacking either one is turned down.
constexpr FcChar32 kHangulGa = 0xAC00;   // 가
constexpr FcChar32 kHangulHan = 0xD55C;  // 한

// The file of fontconfig's best match for `pattern_text`, when it holds Hangul and (if asked) is bold.
std::string Match(FcConfig* config, const char* pattern_text, bool want_bold) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (!pattern) return "";
    // fontconfig expects both substitutions, the configuration's rules and then the defaults,
    // before a pattern is matched.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the nearest font, not necessarily one that meets the request, which is why its
    // characters and weight are checked below.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return "";
    std::string file;
    FcChar8* path = nullptr;
    FcCharSet* charset = nullptr;
    int weight = 0;
    bool hangul = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                  FcCharSetHasChar(charset, kHangulGa) && FcCharSetHasChar(charset, kHangulHan);
    // A missing weight counts as not bold. Without this check a regular face could be returned for
    // the bold request, and the caller would not know to embolden it.
    bool bold_enough = !want_bold || (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                                      weight >= FC_WEIGHT_BOLD);
    if (hangul && bold_enough && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    // The path and the character set belong to the match, so the path is copied into `file` before
    // this.
    FcPatternDestroy(match);
    return file;
}

}  // namespace

// A non-empty environment variable settles the matter: a wrong path gives an error and does not
// fall back to fontconfig. In that case `bold` stays empty.
FontFiles FindHangulFont() {
    FontFiles files;
    if (const char* env = std::getenv("GRIDFIGHTER_FONT"); env && *env) {
        // With an error code the check reports an unreadable path as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(env, ec))
            files.error = std::string("the font file GRIDFIGHTER_FONT=") + env + " does not exist";
        else
            files.regular = env;  // whether it holds Hangul is checked once it is opened
        return files;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        files.error =
            "fontconfig could not be started, so no Hangul font was found (set GRIDFIGHTER_FONT to a "
            ".ttf file, or install the Debian package fonts-nanum)";
        return files;
    }
    // The bold face is looked up only once a regular one is found. Its absence is no error; `bold`
    // just stays empty.
    files.regular = Match(config, "sans:lang=ko", false);
    if (!files.regular.empty()) files.bold = Match(config, "sans:lang=ko:weight=bold", true);
    FcConfigDestroy(config);
    if (files.regular.empty()) files.error = "no Hangul font found (install the Debian package fonts-nanum)";
    return files;
}

}  // namespace frontends
