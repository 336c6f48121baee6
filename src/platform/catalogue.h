// One language's texts, read from a gettext catalogue (a .po file): each entry maps a Korean text, its
// msgid, to what the player reads in that language. An entry with msgid_plural has one form per plural
// class of the language; its header's Plural-Forms says how a count picks the class.
//
// The reader takes the plain .po form that translators' tools write: comments (#), flags (#, fuzzy),
// msgid, msgid_plural, msgstr, msgstr[n], texts continued on the lines below, and the escapes \n \t \" \\.
// An entry marked fuzzy, or with an empty msgstr, is not translated yet and is left out, as gettext does;
// what the reader cannot make sense of is told with the file and line and left out, and the Korean text
// shows in its place.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// How a count picks a plural form: the C expression of a Plural-Forms header ("nplurals=2; plural=(n !=
// 1);"), evaluated with its own small reader.
class PluralRule {
  public:
    PluralRule() = default;  // one form: every count takes form 0 (Korean)
    // Reads the header's value; returns an empty string when it reads, else what is wrong with it (the rule
    // is then left as it was).
    std::string Read(std::string_view header);
    int forms() const { return forms_; }
    // The form for count n, always below forms().
    int FormFor(long long n) const;

  private:
    int forms_ = 1;
    std::string expression_ = "0";
};

class Catalogue {
  public:
    // Reads a .po text; `file` names it in what is told ("locale/en.po:12: ..."). Problems are added to
    // `problems`, one line each; everything else is kept.
    static Catalogue Read(std::string_view text, std::string_view file, std::vector<std::string>& problems);

    // The text for a Korean key, or nullptr when the catalogue has none.
    const std::string* Find(std::string_view key) const;
    // The form of a keyed text for count n (an entry without plural forms has one).
    const std::string* FindCount(std::string_view key, long long n) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    // The header's Language field ("en"), empty when it has none.
    const std::string& language() const { return language_; }
    const PluralRule& plural() const { return plural_; }
    // Every key, for the tests and tools that hold the catalogues against each other.
    std::vector<std::string> Keys() const;

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<std::string>, KeyHash, std::equal_to<>> entries_;
    std::string language_;
    PluralRule plural_;
};

// The places ({0}, {1}, ...) a text holds, in order of their number, each once: what a translation must
// keep (in any order it likes).
std::vector<int> PlacesIn(std::string_view text);

// Fills the places of a text with `args` ({0} is the first). A place with no argument stays as it is.
std::string FillPlaces(std::string_view text, const std::vector<std::string>& args);
// The same into `out` (its old text replaced), in its own room: nothing is allocated when it has room enough.
void FillPlacesInto(std::string& out, std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace platform
