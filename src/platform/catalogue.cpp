/*
 * Turns a translation file in gettext's PO format into a map from a source text to its translated
 * forms, and picks the form for a count by the file's own plural rule. Reading first gathers the
 * lines into entries, then takes the header, and only then checks the other entries, because the
 * header's rule says how many forms a counted entry needs. Problems are added to the caller's list
 * and reading goes on, so one bad entry costs only itself. The plural expression is kept as text
 * and worked out afresh for a count, after a trial over a range of counts has accepted it.
 * Numbered places such as {0} are compared when an entry is read and filled when a text is made.
 */
#include "platform/catalogue.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace platform {

namespace {

// The C expression of a plural rule over n, read and worked out in one pass (rules are short and a count is
// looked up only when a text is made, never per frame). Both sides of ?: are read; only one is taken.
class PluralExpression {
  public:
    // Holds only a view of the expression, so the text must outlive this object.
    PluralExpression(std::string_view text, long long n) : text_(text), n_(n) {}

    // The value, or nothing when the text is not a whole expression.
    std::optional<long long> Value() {
        // Reading moves at_ and nothing sets it back, so an object gives its value once; a new
        // count needs a new object. The call goes down one method per precedence level, from ?: to
        // the single operand. Text left over at the end is a failure: "n != 1)" reads as far as
        // the 1 and is then refused for its bracket.
        long long v = Ternary();
        Skip();
        if (!ok_ || at_ != text_.size()) return std::nullopt;
        return v;
    }

  private:
    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Moves past the operator only when it matches, after skipping spaces. A caller can therefore
    // try one operator after another from the same place.
    bool Take(std::string_view op) {
        Skip();
        if (text_.substr(at_, op.size()) != op) return false;
        // "<" must not take the first half of "<=", "!" not that of "!=".
        if (op.size() == 1 && at_ + 1 < text_.size() && text_[at_ + 1] == '=' &&
            (op == "<" || op == ">" || op == "!" || op == "="))
            return false;
        at_ += op.size();
        return true;
    }
    long long Ternary() {
        long long c = Or();
        if (!Take("?")) return c;
        // Both branches recurse into Ternary, so a chain groups to the right: "n==1 ? 0 : n==2 ? 1
        // : 2" gives 1 for n = 2. A failure in the branch that is not taken still clears ok_, so
        // "n ? 6/n : 0" has no value at n = 0.
        long long a = Ternary();
        if (!Take(":")) ok_ = false;
        long long b = Ternary();
        return c ? a : b;
    }
    // In the loop the right side is called before the old value is looked at. Written the other
    // way round, || would skip the call once v is true, and at_ would stay in front of text that
    // was never read.
    long long Or() {
        long long v = And();
        while (Take("||")) v = (And() != 0) || v != 0;
        return v;
    }
    // As in Or, the right operand is called first, so that a false left side cannot keep it from
    // being read.
    long long And() {
        long long v = Equality();
        while (Take("&&")) v = (Equality() != 0) && v != 0;
        return v;
    }
    long long Equality() {
        long long v = Relation();
        for (;;) {
            if (Take("=="))
                v = v == Relation();
            else if (Take("!="))
                v = v != Relation();
            else
                return v;
        }
    }
    // The two-character operators are tried before the one-character ones. Comparisons group to
    // the left and give 0 or 1, as in C.
    long long Relation() {
        long long v = Sum();
        for (;;) {
            if (Take("<="))
                v = v <= Sum();
            else if (Take(">="))
                v = v >= Sum();
            else if (Take("<"))
                v = v < Sum();
            else if (Take(">"))
                v = v > Sum();
            else
                return v;
        }
    }
    long long Sum() {
        long long v = Product();
        for (;;) {
            // A sum past what a count can be reads as no rule (no overflow).
            if (Take("+")) {
                if (__builtin_add_overflow(v, Product(), &v)) ok_ = false;
            } else if (Take("-")) {
                if (__builtin_sub_overflow(v, Product(), &v)) ok_ = false;
            } else {
                return v;
            }
        }
    }
    long long Product() {
        long long v = Unary();
        for (;;) {
            bool divide = false, rest = false;
            // Multiplication leaves both flags false, which sends it to the overflow-checked
            // branch below.
            if (Take("*")) {
            } else if (Take("/")) {
                divide = true;
            } else if (Take("%")) {
                rest = true;
            } else {
                return v;
            }
            long long w = Unary();
            // Division by zero and the lowest value divided by -1 are both undefined in C++, for %
            // as well as /. They make the rule unreadable before the operation is tried.
            if ((divide || rest) && (w == 0 || (w == -1 && v == std::numeric_limits<long long>::min()))) {
                ok_ = false;
                return 0;
            }
            if (divide || rest) {
                v = divide ? v / w : v % w;
            } else if (__builtin_mul_overflow(v, w, &v)) {
                ok_ = false;
                return 0;
            }
        }
    }
    long long Unary() {
        // Recursing lets "!" repeat: "!!n" is 1 for any n but 0. There is no sign here, so an
        // operand that starts with "-" fails.
        if (Take("!")) return Unary() == 0;
        Skip();
        if (at_ >= text_.size()) {
            ok_ = false;
            return 0;
        }
        char c = text_[at_];
        if (c == 'n') {
            ++at_;
            return n_;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // The loop stops once v reaches 1000000000, so v never has more than ten significant
            // digits and cannot overflow. Further digits stay unread, and Value then refuses the
            // expression as having text left over.
            long long v = 0;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) &&
                   v < 1000000000)
                v = v * 10 + (text_[at_++] - '0');
            return v;
        }
        if (Take("(")) {
            long long v = Ternary();
            if (!Take(")")) ok_ = false;
            return v;
        }
        ok_ = false;
        return 0;
    }

    std::string_view text_;
    long long n_;
    std::size_t at_ = 0;
    // Once false it stays false. Reading may still go on with placeholder zeros, but Value throws
    // the result away.
    bool ok_ = true;
};

// The result is a view into the same characters, not a copy. The casts are needed because isspace
// is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Whether a text is whole UTF-8 (a translator's editor that saved in another encoding shows here).
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits say how many bytes follow, and -1 marks a byte that cannot
        // start a character. 0xEA has 0xE as its upper half, so two more must come.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte of the character would be at i + more, so this test must come before the
        // loop that reads those bytes. A text cut off inside a character fails here.
        if (more < 0 || (more > 0 && i + static_cast<std::size_t>(more) >= s.size())) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// A header field's value ("Language: en\n" gives "en" for "Language").
std::string HeaderField(std::string_view header, std::string_view name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view line = header.substr(start, end - start);
        // Only the first colon divides name from value, so a value may hold colons itself. The
        // first line with the wanted name wins, and a missing field gives an empty string.
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == name)
            return std::string(Trim(line.substr(colon + 1)));
        start = end + 1;
    }
    return {};
}

// One entry as it is read, before it is kept.
struct Entry {
    int line = 0;  // where its msgid stands
    bool fuzzy = false;
    // Tells an entry with an empty msgid, which is the header, from no entry at all; the id text
    // alone could not.
    bool has_id = false;
    bool has_plural = false;
    std::string id;
    std::string plural;
    std::vector<std::optional<std::string>> forms;  // msgstr, or msgstr[0], msgstr[1], ...
};

}  // namespace

// Returns an empty string on success and otherwise the problem in words. The members are set only
// after all checks have passed, so a refused header leaves the rule as it was.
std::string PluralRule::Read(std::string_view header) {
    // "nplurals=2; plural=(n != 1);"
    int forms = 0;
    std::string expression;
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view part = Trim(header.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        // The first '=' divides the part, so "plural=(n != 1)" gives the name "plural" and the
        // value "(n != 1)" with its own '=' intact. Names other than the two below are passed
        // over.
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos)
            return "the Plural-Forms part \"" + std::string(part) + "\" has no '='";
        std::string_view name = Trim(part.substr(0, eq));
        std::string_view value = Trim(part.substr(eq + 1));
        if (name == "nplurals") {
            // Two digits at most keep stoi within range. "0" gets through here and is refused by
            // the check for fewer than one form below.
            if (value.empty() || value.size() > 2 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return "nplurals must be a whole number from 1 to 99";
            forms = std::stoi(std::string(value));
        } else if (name == "plural") {
            expression = std::string(value);
        }
    }
    if (forms < 1) return "the Plural-Forms header has no nplurals of 1 or more";
    if (expression.empty()) return "the Plural-Forms header has no plural expression";
    // The rules of every language fit in a line; a longer one is no rule (and is not read deep).
    if (expression.size() > 400) return "the plural expression is longer than 400 characters";
    // The rule must read, and give a form below nplurals, for the counts a game shows.
    for (long long n = 0; n <= 1000; ++n) {
        // With "(n != 1)" and nplurals=2, count 0 gives form 1 and count 1 gives form 0, both
        // below 2. The same rule with nplurals=1 is refused at count 0 already.
        auto v = PluralExpression(expression, n).Value();
        if (!v) return "the plural expression \"" + expression + "\" cannot be read";
        if (*v < 0 || *v >= forms)
            return "the plural expression gives form " + std::to_string(*v) + " for " + std::to_string(n) +
                   ", but nplurals is " + std::to_string(forms);
    }
    forms_ = forms;
    expression_ = std::move(expression);
    return {};
}

// A negative count takes the form of its positive one, so -1 reads like 1. The trial in Read ends
// at 1000; for a larger count with no usable form, form 0 stands in.
int PluralRule::FormFor(long long n) const {
    auto v = PluralExpression(expression_, n < 0 ? -n : n).Value();
    if (!v || *v < 0 || *v >= forms_) return 0;
    return static_cast<int>(*v);
}

Catalogue Catalogue::Read(std::string_view text, std::string_view file, std::vector<std::string>& problems) {
    Catalogue catalogue;
    const std::string where(file);
    auto tell = [&](int line, const std::string& what) {
        problems.push_back(where + ":" + std::to_string(line) + ": " + what);
    };

    std::vector<Entry> entries;
    Entry current;
    bool next_fuzzy = false;
    bool broken = false;  // the entry being read had a line that did not read: it is left out
    // Where the texts of a continued line go: the msgid, the msgid_plural or a form.
    std::string* target = nullptr;

    auto finish = [&] {
        // A broken entry is dropped whole, the header included. The reset of target must go with
        // the reset of current, since target points into current's strings.
        if (current.has_id && !broken) entries.push_back(std::move(current));
        current = Entry{};
        target = nullptr;
        broken = false;
    };

    // Reads one quoted text at the start of `rest` into `out`; false (told) when it does not read.
    auto quoted = [&](std::string_view rest, int line, std::string& out) {
        rest = Trim(rest);
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
            tell(line, "a text must stand in double quotes on one line");
            return false;
        }
        rest = rest.substr(1, rest.size() - 2);
        // Characters are appended to what `out` already holds, which is how continued lines join
        // into one text. After a failure `out` may hold part of the line, so the callers mark the
        // entry broken.
        for (std::size_t i = 0; i < rest.size(); ++i) {
            char c = rest[i];
            if (c == '"') {
                tell(line, "a double quote inside a text must be written \\\"");
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= rest.size()) {
                tell(line, "the text ends in a lone backslash");
                return false;
            }
            switch (rest[i]) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                default:
                    tell(line, std::string("unknown escape \\") + rest[i]);
                    return false;
            }
        }
        return true;
    };

    int line_number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // On a last line without a newline, end becomes the text's size and start moves one past
        // it, which also ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A UTF-8 byte order mark would otherwise become part of the first keyword, and that line
        // would be told as unknown.
        if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        std::string_view body = Trim(line);

        if (body.empty()) {
            // A blank line ends the entry even if it has no msgstr yet. It also clears `broken`
            // when bad lines stood alone, so that they do not spoil the entry after the gap.
            if (current.has_id || broken) finish();
            if (end == text.size()) break;
            continue;
        }
        if (body.front() == '#') {
            // An old entry kept for the translator ("#~") and every other comment; a flag line may mark the
            // next entry fuzzy.
            if (current.has_id && !current.forms.empty()) finish();
            if (body.substr(0, 2) == "#,") {
                std::string_view flags = body.substr(2);
                // The flag waits in next_fuzzy until the next msgid takes it, because it stands
                // above the entry it belongs to. Blank lines in between do not clear it.
                if (flags.find("fuzzy") != std::string_view::npos) next_fuzzy = true;
            }
            if (end == text.size()) break;
            continue;
        }
        if (body.front() == '"') {
            if (!target) {
                tell(line_number, "a continued text with nothing before it to continue");
                broken = true;
            } else if (!quoted(body, line_number, *target)) {
                broken = true;
            }
            if (end == text.size()) break;
            continue;
        }

        // Without a space or tab the whole line is the keyword and `rest` is empty, so a bare
        // "msgid" is told later as lacking its quoted text.
        std::size_t space = body.find_first_of(" \t");
        std::string_view keyword = body.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view{} : body.substr(space);

        if (keyword == "msgid") {
            // Only an entry that already has its msgid is finished here. If a bad line such as
            // msgctxt came just before, `broken` stays set and this entry is left out with it.
            if (current.has_id) finish();
            current.has_id = true;
            current.line = line_number;
            current.fuzzy = next_fuzzy;
            next_fuzzy = false;
            target = &current.id;
        } else if (keyword == "msgid_plural") {
            if (!current.has_id || current.has_plural || !current.forms.empty()) {
                tell(line_number, "msgid_plural must follow its msgid");
                broken = true;
                target = nullptr;
                if (end == text.size()) break;
                continue;
            }
            current.has_plural = true;
            target = &current.plural;
        } else if (keyword == "msgstr" || keyword.substr(0, 7) == "msgstr[") {
            if (!current.has_id) {
                tell(line_number, "msgstr without a msgid before it");
                broken = true;
                target = nullptr;
                if (end == text.size()) break;
                continue;
            }
            std::size_t index = 0;
            if (keyword != "msgstr") {
                std::string_view number = keyword.substr(7);
                // `number` still has its closing bracket: "msgstr[12]" leaves "12]" and gives
                // index 12. The length limit keeps the index at 99 or below, which also bounds how
                // far forms can grow.
                if (number.empty() || number.back() != ']' || number.size() < 2 || number.size() > 3 ||
                    !std::all_of(number.begin(), number.end() - 1,
                                 [](char c) { return c >= '0' && c <= '9'; })) {
                    tell(line_number, "\"" + std::string(keyword) + "\" is not msgstr[0], msgstr[1], ...");
                    broken = true;
                    target = nullptr;
                    if (end == text.size()) break;
                    continue;
                }
                index = static_cast<std::size_t>(std::stoi(std::string(number.substr(0, number.size() - 1))));
                // The entry is already lost, but the line is still read on, so that faults in its
                // text are told in the same run.
                if (!current.has_plural) {
                    tell(line_number,
                         "msgstr[" + std::to_string(index) + "] in an entry with no msgid_plural");
                    broken = true;
                }
            } else if (current.has_plural) {
                tell(line_number, "an entry with msgid_plural takes msgstr[0], msgstr[1], ..., not msgstr");
                broken = true;
            }
            // Skipped indexes become slots without a value, which the later check tells apart from
            // a complete set. Growing may move the strings, so target is set again only after it.
            if (current.forms.size() <= index) current.forms.resize(index + 1);
            if (current.forms[index]) {
                tell(line_number, "the form " + std::to_string(index) + " is given twice");
                broken = true;
            }
            current.forms[index] = std::string();
            target = &*current.forms[index];
        } else if (keyword == "msgctxt") {
            tell(line_number, "msgctxt is not used by the game: key the entry by its Korean text alone");
            broken = true;
            target = nullptr;
            if (end == text.size()) break;
            continue;
        } else {
            tell(line_number, "\"" + std::string(keyword) + "\" is not msgid, msgid_plural or msgstr");
            broken = true;
            target = nullptr;
            if (end == text.size()) break;
            continue;
        }
        // The branches that get this far have set target; the others left through continue or
        // break.
        if (!quoted(rest, line_number, *target)) broken = true;
        if (end == text.size()) break;
    }
    // A last entry with no blank line after it is still open here and would be lost without this
    // call.
    finish();

    // The header (the entry keyed by the empty text) first: it says how counts pick their forms.
    for (const Entry& e : entries) {
        // The header may stand anywhere in the file. Its fuzzy mark is not looked at, so a header
        // marked that way still gives the language and the plural rule.
        if (!e.id.empty() || e.forms.empty() || !e.forms[0]) continue;
        const std::string& header = *e.forms[0];
        catalogue.language_ = HeaderField(header, "Language");
        std::string plural = HeaderField(header, "Plural-Forms");
        if (!plural.empty())
            if (std::string problem = catalogue.plural_.Read(plural); !problem.empty()) tell(e.line, problem);
    }

    for (Entry& e : entries) {
        if (e.id.empty()) continue;
        if (e.fuzzy) continue;  // waiting for the translator's check
        if (!IsUtf8(e.id) ||
            std::any_of(e.forms.begin(), e.forms.end(), [](const auto& f) { return f && !IsUtf8(*f); })) {
            tell(e.line, "the entry is not UTF-8 text (save the file as UTF-8)");
            continue;
        }
        // This is why the header had to be read first: with nplurals=3 an entry with msgid_plural
        // needs three forms, while a plain one needs a single text under any rule.
        std::size_t wanted = e.has_plural ? static_cast<std::size_t>(catalogue.plural_.forms()) : 1;
        if (e.forms.empty() ||
            std::all_of(e.forms.begin(), e.forms.end(), [](const auto& f) { return !f || f->empty(); }))
            continue;  // not translated yet
        // At least one form has text at this point, so a gap is a mistake and not an untranslated
        // entry. With nplurals=3, giving only msgstr[0] and msgstr[2] makes the size right but
        // leaves slot 1 without a value.
        if (e.forms.size() != wanted ||
            std::any_of(e.forms.begin(), e.forms.end(), [](const auto& f) { return !f || f->empty(); })) {
            tell(e.line, "\"" + e.id + "\" needs " + std::to_string(wanted) +
                             (wanted == 1 ? " text" : " forms") + " (the Plural-Forms header's nplurals)");
            continue;
        }
        // Both lists are sorted, so a translation may change the order of its places but not drop,
        // add or repeat one. Plural forms are held to this too, so a singular form cannot leave
        // out {0} when the msgid has it.
        const std::vector<int> places = PlacesIn(e.id);
        bool places_kept = true;
        for (const auto& form : e.forms)
            if (PlacesIn(*form) != places) places_kept = false;
        if (!places_kept) {
            tell(e.line,
                 "the translation of \"" + e.id + "\" must keep its places ({0}, {1}, ...) each once");
            continue;
        }
        std::vector<std::string> forms;
        for (auto& form : e.forms) forms.push_back(std::move(*form));
        // The first entry to pass the checks above is the one kept, so a fuzzy or faulty entry
        // does not block a later one with the same msgid. The id may have been moved away even
        // when the insert is refused, so the message does without it.
        if (!catalogue.entries_.emplace(std::move(e.id), std::move(forms)).second) {
            tell(e.line, "this msgid is given twice; the first one is kept");
        }
    }
    return catalogue;
}

// Gives nullptr for an unknown key, and form 0 for an entry with plurals. The pointer leads into
// the catalogue and is good only while the catalogue keeps that entry. Read stores no entry
// without forms, so front() has something to return.
const std::string* Catalogue::Find(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    return &it->second.front();
}

const std::string* Catalogue::FindCount(std::string_view key, long long n) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    const auto& forms = it->second;
    // An entry with one form serves all counts, without working out the rule. Otherwise, with the
    // rule "(n != 1)", a count of 5 takes form 1 and a count of 1 takes form 0.
    if (forms.size() == 1) return &forms.front();
    auto form = static_cast<std::size_t>(plural_.FormFor(n));
    return &forms[std::min(form, forms.size() - 1)];
}

std::vector<std::string> Catalogue::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [key, forms] : entries_) keys.push_back(key);
    // Sorting makes the order depend on the keys alone and not on how the map holds them.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> PlacesIn(std::string_view text) {
    std::vector<int> places;
    // Writing the bound as i + 2 avoids subtracting from an unsigned size, which would wrap for
    // texts shorter than two characters. A place has one digit only: "{1}/{0}" gives 0 and 1,
    // while "{10}" is plain text.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '{' || text[i + 2] != '}' || text[i + 1] < '0' || text[i + 1] > '9') continue;
        places.push_back(text[i + 1] - '0');
    }
    std::sort(places.begin(), places.end());
    return places;
}

// Fills the caller's string, so a buffer used again can keep its room. Neither `text` nor an
// argument may be a view into `out`, which is emptied before they are read.
void FillPlacesInto(std::string& out, std::string_view text, std::initializer_list<std::string_view> args) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            text[i + 1] <= '9') {
            auto index = static_cast<std::size_t>(text[i + 1] - '0');
            // A place with no argument stays as written: "{0}/{1}" with only "3" gives "3/{1}".
            // Inserted text is not searched again, so an argument that itself contains "{1}" comes
            // out unchanged.
            if (index < args.size()) {
                out.append(*(args.begin() + index));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
}

// Follows the same rules as FillPlacesInto but returns a new string; a change to what counts as a
// place must be made in both, and in PlacesIn, or the check at reading no longer matches the
// filling.
std::string FillPlaces(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    // The extra 16 characters are only a guess at what the arguments add; longer ones make the
    // string grow as usual.
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            text[i + 1] <= '9') {
            auto index = static_cast<std::size_t>(text[i + 1] - '0');
            if (index < args.size()) {
                out += args[index];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace platform
