// The language the player reads. Every text of the game is written in Korean, and the Korean text is the key
// of its translation in the other languages' catalogues (assets/locale/<code>.po, see docs/translating.md).
//
// A text widget holds the Korean text; what is drawn is its translation in the current language (Shown), so
// a switch from the menu shows at once. A text made of parts (a number, a name) is made whole in one go from
// one keyed pattern with places ({0}, {1}, ...) that a translator may put in any order: Format, or
// FormatCount where a count picks the form ("1 win", "2 wins"). Such a text is made in the current language;
// what makes it makes it again when `generation` moves.
//
// The languages offered are the lines of assets/locale/languages.txt, "code name" each, Korean first.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/catalogue.h"

namespace platform {

class Resources;

struct LanguageChoice {
    std::string code;  // "en"
    std::string name;  // as its own readers write it: "English"
};

class Language {
  public:
    // The player's choice in the settings store; until there is one, the device's language gives the first
    // value (the desktop's locale, the browser's navigator.language).
    static constexpr const char* kSettingsKey = "option.language";
    static constexpr const char* kKorean = "ko";
    // The text resource that lists the languages (assets/locale/languages.txt).
    static constexpr const char* kListPath = "locale/languages";

    Language();

    // Reads the list of languages. A list that is missing or has bad lines leaves Korean alone, or the lines
    // that read, and says why in problems().
    void LoadList(const Resources& resources);
    const std::vector<LanguageChoice>& choices() const { return choices_; }

    // Switches to a language of the list and reads its catalogue. An unknown code or a missing catalogue
    // leaves the language as it was (told in problems()). Returns whether the language is now `code`.
    bool Use(const Resources& resources, std::string_view code);
    // Switches to a catalogue given whole (tests, tools).
    void UseCatalogue(std::string code, Catalogue catalogue);
    const std::string& code() const { return code_; }
    bool korean() const { return code_ == kKorean; }
    // The current language's own name from the list ("English"); the code when the list lacks it.
    std::string name() const;
    // Moves with every switch.
    int generation() const { return generation_; }
    const Catalogue& catalogue() const { return catalogue_; }

    // What went wrong reading the list or a catalogue, one line each, naming the file ("locale/en.po:12:
    // ..."). Front ends print them; the game goes on with the Korean of what did not read.
    const std::vector<std::string>& problems() const { return problems_; }

    // The language of the list that a system language names ("en_US.UTF-8", "en-GB", "ko-KR"), or Korean
    // when it names none of them ("C", "POSIX", "fr" without a French catalogue, an empty text).
    std::string FromSystem(std::string_view system) const;

    // What a text widget draws: the translation of a Korean key, else the text itself (one made in the
    // current language already, a number). Allocates nothing.
    const std::string& Shown(const std::string& text) const;
    std::string Translate(std::string_view korean) const;
    std::string TranslateCount(std::string_view korean, long long n) const;
    // The same without a copy: a view of the catalogue's text, or of `korean` itself (valid while both are).
    std::string_view View(std::string_view korean) const;
    std::string_view ViewCount(std::string_view korean, long long n) const;

  private:
    std::vector<LanguageChoice> choices_;
    std::string code_ = kKorean;
    Catalogue catalogue_;
    int generation_ = 0;
    std::vector<std::string> problems_;
};

// The language of the POSIX locale for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
// ("en_US.UTF-8"), or an empty text.
std::string LocaleFromEnvironment();

// The current engine's language (Korean when no engine is running).
const Language& CurrentLanguage();

inline std::string TextArg(std::string_view s) {
    return std::string(s);
}
inline std::string TextArg(const std::string& s) {
    return s;
}
inline std::string TextArg(const char* s) {
    return s;
}
template <class T>
requires std::is_integral_v<T> std::string TextArg(T value) {
    return std::to_string(value);
}

// A Korean text in the current language.
std::string Tr(std::string_view korean);

// A keyed pattern in the current language with its places filled: Format("레벨 {0}", 5).
template <class... Args>
std::string Format(std::string_view korean, const Args&... args) {
    return FillPlaces(CurrentLanguage().Translate(korean), {TextArg(args)...});
}

// The same for a text with a count, which picks the form and fills {0}; further arguments fill {1}, ...:
// FormatCount("승리 {0}", 3) reads "3 wins".
template <class... Args>
std::string FormatCount(std::string_view korean, long long count, const Args&... args) {
    return FillPlaces(CurrentLanguage().TranslateCount(korean, count),
                      {std::to_string(count), TextArg(args)...});
}

// Format and FormatCount for a frame that must not allocate: into `out`, in its own room. The arguments are
// texts already (a number written into a buffer of the caller's, a name looked up with View).
inline void FormatInto(std::string& out, std::string_view korean,
                       std::initializer_list<std::string_view> args) {
    FillPlacesInto(out, CurrentLanguage().View(korean), args);
}
void FormatCountInto(std::string& out, std::string_view korean, long long count,
                     std::initializer_list<std::string_view> more = {});

}  // namespace platform
