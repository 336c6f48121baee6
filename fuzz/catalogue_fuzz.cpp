// Fuzzes the catalogue reader with arbitrary bytes: reading returns, whatever a translator's editor saved.
// Besides not crashing it keeps its promises: every entry kept keeps its key's places, its forms are as
// many as the plural rule has (or one), every count picks a form below that number, and filling a form
// with more arguments than places leaves no place unfilled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/catalogue.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const platform::Catalogue catalogue = platform::Catalogue::Read(text, "locale/fuzz.po", problems);
    for (const std::string& problem : problems) Require(problem.rfind("locale/fuzz.po:", 0) == 0);
    const platform::PluralRule& rule = catalogue.plural();
    Require(rule.forms() >= 1);
    for (long long n : {0LL, 1LL, 2LL, 5LL, 11LL, 21LL, 101LL, 1000000LL, -3LL})
        Require(rule.FormFor(n) >= 0 && rule.FormFor(n) < rule.forms());
    const std::vector<std::string> args{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (const std::string& key : catalogue.Keys()) {
        const std::string* one = catalogue.Find(key);
        Require(one != nullptr);
        Require(platform::PlacesIn(*one) == platform::PlacesIn(key));
        for (long long n : {0LL, 1LL, 7LL}) {
            const std::string* form = catalogue.FindCount(key, n);
            Require(form != nullptr && platform::PlacesIn(*form) == platform::PlacesIn(key));
            Require(platform::PlacesIn(platform::FillPlaces(*form, args)).empty());
        }
    }
    return 0;
}
