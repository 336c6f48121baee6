/*
 * Reads the list of languages, switches between them and looks up Korean texts in the current
 * catalogue. LoadList has to run before Use can reach anything but Korean, since Use accepts only
 * codes found in choices_. A switch goes through UseCatalogue, which replaces code and catalogue
 * together and moves the generation. Lookups fall back to the Korean key, so an entry that is
 * missing still shows text. The free functions at the end work on whatever language
 * CurrentLanguage returns.
 */
#include "platform/language.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/resources.h"

namespace platform {

namespace {

// Made on first use and kept until the program ends, so CurrentLanguage can return a reference
// without an engine. Its catalogue is empty, so lookups give the Korean back.
const Language& KoreanOnly() {
    static const Language korean;
    return korean;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Language::Language() : choices_{{kKorean, "한국어"}} {}

void Language::LoadList(const Resources& resources) {
    const std::string file = std::string(kListPath) + ".txt";
    auto text = resources.LoadText(kListPath);
    if (!text) {
        problems_.push_back(file + ": missing or unreadable; the game speaks Korean only");
        return;
    }
    // Built aside and moved into choices_ at the end: loading again replaces the list instead of
    // adding to it.
    std::vector<LanguageChoice> choices{{kKorean, "한국어"}};
    int line_number = 0;
    std::size_t start = 0;
    const std::string_view all(*text);
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        // A last line without a newline ends at the text's end; start then lies one past it and
        // the loop stops.
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and # lines are skipped, so the number in a problem matches
        // the file.
        ++line_number;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t space = line.find_first_of(" \t");
        std::string_view code = line.substr(0, space);
        std::string_view name = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
        // The code becomes part of the catalogue's path in Use, hence letters and underscores
        // only, eight at most: "pt_BR" passes, "en-GB" is reported.
        const bool plain =
            !code.empty() && code.size() <= 8 && std::all_of(code.begin(), code.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || c == '_' || (c >= 'A' && c <= 'Z');
            });
        if (!plain || name.empty()) {
            problems_.push_back(file + ":" + std::to_string(line_number) +
                                ": a line is a language's code and its name, as \"en English\"");
            continue;
        }
        if (std::any_of(choices.begin(), choices.end(),
                        [&](const LanguageChoice& c) { return c.code == code; }))
            continue;  // Korean is always first; a code listed twice counts once
        choices.push_back({std::string(code), std::string(name)});
    }
    choices_ = std::move(choices);
}

bool Language::Use(const Resources& resources, std::string_view code) {
    // No reload here, and generation_ stays, so texts already made are not made again.
    if (code == code_) return true;
    // Korean has no catalogue file; an empty catalogue turns each lookup into its own key.
    if (code == kKorean) {
        UseCatalogue(kKorean, Catalogue{});
        return true;
    }
    if (std::none_of(choices_.begin(), choices_.end(),
                     [&](const LanguageChoice& c) { return c.code == code; })) {
        problems_.push_back("\"" + std::string(code) + "\" is not a language of " + kListPath + ".txt");
        return false;
    }
    const std::string path = "locale/" + std::string(code);
    auto text = resources.LoadText(path);
    if (!text) {
        problems_.push_back(path + ".po: missing or unreadable; the game stays in " + name());
        return false;
    }
    // Problems found in the catalogue are added to problems_ but do not stop the switch; only an
    // unreadable file does, and that returned above before anything changed.
    Catalogue catalogue = Catalogue::Read(*text, path + ".po", problems_);
    UseCatalogue(std::string(code), std::move(catalogue));
    return true;
}

// Views and references that lookups gave out from the old catalogue must not be used after this.
void Language::UseCatalogue(std::string code, Catalogue catalogue) {
    code_ = std::move(code);
    catalogue_ = std::move(catalogue);
    ++generation_;
}

std::string Language::name() const {
    for (const LanguageChoice& c : choices_)
        if (c.code == code_) return c.name;
    return code_;
}

std::string Language::FromSystem(std::string_view system) const {
    // "en_US.UTF-8@euro", "en-GB", "EN": the language is what comes before the territory.
    std::string_view head = system.substr(0, system.find_first_of("_-.@"));
    // "en_US.UTF-8" is cut to "en", and "EN" is lowered to match it; "C" becomes "c", matches no
    // listed code and falls through to Korean.
    const std::string wanted = Lower(head);
    if (wanted.empty()) return kKorean;
    for (const LanguageChoice& c : choices_)
        if (Lower(c.code) == wanted) return c.code;
    return kKorean;
}

// The result refers to the catalogue or to `text` itself, so a temporary must not be passed if the
// result is kept.
const std::string& Language::Shown(const std::string& text) const {
    if (catalogue_.size() == 0 || text.empty()) return text;
    const std::string* found = catalogue_.Find(text);
    return found ? *found : text;
}

std::string Language::Translate(std::string_view korean) const {
    const std::string* found = catalogue_.Find(korean);
    return found ? *found : std::string(korean);
}

std::string_view Language::View(std::string_view korean) const {
    const std::string* found = catalogue_.Find(korean);
    return found ? std::string_view(*found) : korean;
}

std::string_view Language::ViewCount(std::string_view korean, long long n) const {
    const std::string* found = catalogue_.FindCount(korean, n);
    return found ? std::string_view(*found) : korean;
}

std::string Language::TranslateCount(std::string_view korean, long long n) const {
    const std::string* found = catalogue_.FindCount(korean, n);
    return found ? *found : std::string(korean);
}

std::string LocaleFromEnvironment() {
    // A variable that is set but empty is passed over: with LC_ALL="" and LANG="en_US.UTF-8", LANG
    // is used.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

const Language& CurrentLanguage() {
    return Engine::Exists() ? Engine::Get().language() : KoreanOnly();
}

void FormatCountInto(std::string& out, std::string_view korean, long long count,
                     std::initializer_list<std::string_view> more) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room
    // and its error code needs no look.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(end - digits));
    const std::string_view pattern = CurrentLanguage().ViewCount(korean, count);
    // {0} is the count; the rest follow it.
    switch (more.size()) {
        // An initializer_list has its length fixed where it is written, so each number of
        // arguments has its own call. Count 3 with one name gives {"3", name}; the default case
        // reads two entries of `more`, filling {1} and {2}.
        case 0:
            FillPlacesInto(out, pattern, {number});
            break;
        case 1:
            FillPlacesInto(out, pattern, {number, *more.begin()});
            break;
        default:
            FillPlacesInto(out, pattern, {number, *more.begin(), *(more.begin() + 1)});
            break;
    }
}

std::string Tr(std::string_view korean) {
    return CurrentLanguage().Translate(korean);
}

}  // namespace platform
