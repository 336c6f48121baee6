/*
 * Stores combats as text in the settings store: a ring of recent entries, the quickest victory of
 * each level, totals by level and sums by feature row. Keep is the central path and updates all of
 * these from one finished combat. KeepUnderWay writes the combat in progress under a key of its
 * own, and KeepLeftUnderWay later hands such a record to Keep, which empties that key. Text that
 * does not parse is left out of the list or read as zeros. Several methods share static string
 * buffers, so they must not run on two threads at once, and a buffer's text lasts only until its
 * next use.
 */
#include "replay/ReplayShelf.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string_view>

#include "frame/RecordKeys.h"
#include "platform/settings_store.h"

namespace replay {

namespace {

// The whole numbers of a text, read up to the first piece that is not one (as many as fit, and whether more
// followed), without allocating.
struct NumberList {
    static constexpr std::size_t kMost = 64;
    std::array<std::int64_t, kMost> n{};
    std::size_t size = 0;
    bool more = false;  // numbers past the first kMost
};

// The six characters that the C library's isspace accepts in the default locale, tested without
// consulting the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

NumberList Numbers(std::string_view text) {
    NumberList list;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        while (at != end && IsSpace(*at)) ++at;
        // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
        if (at != end && *at == '+') ++at;
        long long value = 0;
        auto [next, error] = std::from_chars(at, end, value);
        // Ends the list at the end of the text, at a piece that is no number or at one too large
        // for the type: "12 7 x 9" gives 12 and 7.
        if (error != std::errc()) break;
        at = next;
        if (list.size == NumberList::kMost) {
            list.more = true;
            break;
        }
        list.n[list.size++] = value;
    }
    return list;
}

// The longest 64-bit value takes 20 characters with its sign, so 24 are enough. to_chars writes no
// terminator, hence the length taken from the returned pointer.
void AppendNumber(std::string& text, std::int64_t n) {
    char digits[24];
    text.append(digits,
                static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

void AppendJoined(std::string& text, std::initializer_list<std::int64_t> numbers) {
    bool first = true;
    for (std::int64_t n : numbers) {
        if (!first) text += ' ';
        first = false;
        AppendNumber(text, n);
    }
}

template <std::size_t N>
void AppendJoined(std::string& text, const std::array<std::int64_t, N>& numbers) {
    for (std::size_t k = 0; k < N; ++k) {
        if (k) text += ' ';
        AppendNumber(text, numbers[k]);
    }
}

// "<number> <level> <result> <milliseconds> <dealt> <taken> <healed> " before the link.
void AppendEntryHead(std::string& text, const KeptCombat& k) {
    // ReadEntry takes the fields back by position, so the order here and there must stay the same.
    AppendJoined(text, {k.number, k.level, static_cast<std::int64_t>(k.outcome), k.milliseconds, k.dealt,
                        k.taken, k.healed});
    text += ' ';
}

// The rooms a kept combat is written through, kept for the life of the program so that the frame that ends a
// combat allocates nothing (a real combat's replay is a few hundred bytes; a longer one grows them once).
struct Rooms {
    // Each buffer has its own job: encoded replay, entry text, text read from the store, and
    // joined totals. Keep relies on this, as it still needs the entry after reading the totals.
    std::string bytes, entry, read, totals;
    Rooms() {
        for (std::string* room : {&bytes, &entry, &read, &totals}) room->reserve(8192);
    }
};

Rooms& KeptRooms() {
    static Rooms rooms;
    return rooms;
}

}  // namespace

// The buffers are built on first use; calling this early moves that allocation out of the frame
// that ends a combat.
void ReplayShelf::MakeRoom() {
    KeptRooms();
}

std::string EntryText(const KeptCombat& k) {
    std::string text;
    AppendEntryHead(text, k);
    return text + k.link;
}

std::optional<KeptCombat> ReadEntry(const std::string& text) {
    std::istringstream in(text);
    long long fields[7];
    // Fewer than seven leading numbers, as in an empty slot, means there is no entry.
    for (long long& f : fields)
        if (!(in >> f)) return std::nullopt;
    KeptCombat k;
    k.number = fields[0];
    if (fields[1] < KeptCombat::kTutorial || fields[1] >= kLevels || fields[2] < 1 ||
        fields[2] > static_cast<long long>(Outcome::Done))
        return std::nullopt;
    k.level = static_cast<std::int32_t>(fields[1]);
    k.outcome = static_cast<Outcome>(fields[2]);
    k.milliseconds = fields[3];
    k.dealt = fields[4];
    k.taken = fields[5];
    k.healed = fields[6];
    // Reading the link stops at white space, so the numbers that KeepUnderWay puts after it do no
    // harm. The decoded bytes are thrown away; decoding only tests the link.
    if (!(in >> k.link) || !FromLinkText(k.link)) return std::nullopt;
    return k;
}

void ReplayShelf::Keep(const Replay& replay, const CombatSummary& summary) {
    // The level must be in range even for a tutorial, although its entry is then listed under
    // kTutorial.
    if (replay.level < 0 || replay.level >= kLevels || replay.outcome == Outcome::None) return;
    // Lives until the function returns, so all the writes below fall within one batch, also when a
    // tutorial returns early.
    platform::SettingsBatch step(store_);
    Rooms& rooms = KeptRooms();
    KeptCombat k;
    k.number = store_.GetInt(kCountKey, 0);
    // A negative count would give a negative remainder and so a negative slot number further down.
    if (k.number < 0) k.number = 0;
    k.level = replay.tutorial ? KeptCombat::kTutorial : replay.level;
    k.outcome = replay.outcome;
    // Rounded to the nearest millisecond: 12.3456 seconds become 12346.
    k.milliseconds = static_cast<std::int64_t>(std::llround(summary.seconds * 1000.0));
    k.dealt = summary.dealt;
    k.taken = summary.taken;
    k.healed = summary.healed;
    EncodeInto(replay, rooms.bytes);
    std::string& text = rooms.entry;
    text.clear();
    AppendEntryHead(text, k);
    AppendLinkText(rooms.bytes, text);
    // The slots form a ring: combat number kKeptCombats lands in slot 0 again and replaces the
    // oldest entry.
    store_.SetString(SlotKey(static_cast<int>(k.number % kKeptCombats)), text);
    // The count goes on growing past the number of slots, because it also supplies the next
    // combat's number.
    store_.SetInt(kCountKey, static_cast<std::int32_t>(k.number + 1));
    // The combat under way, kept in case the game was killed under it, is over.
    if (store_.HasKey(RecordKeys::kOpen)) {
        store_.ReadString(RecordKeys::kOpen, rooms.read);
        if (!rooms.read.empty()) store_.SetString(RecordKeys::kOpen, std::string());
    }
    // The tutorial's combat is listed, and counts in no totals.
    if (replay.tutorial) return;

    LevelTotals t = Totals(replay.level);
    ++t.combats;
    if (k.outcome == Outcome::Victory) ++t.victories;
    if (k.outcome == Outcome::Defeat) ++t.defeats;
    if (k.outcome == Outcome::Left) ++t.left;
    t.milliseconds += k.milliseconds;
    t.dealt += k.dealt;
    t.taken += k.taken;
    t.healed += k.healed;
    // A best time of 0 stands for no victory yet. With 90000 stored, a victory in 84500 replaces
    // it, while an equal time leaves the earlier one.
    if (k.outcome == Outcome::Victory && (t.bestMilliseconds == 0 || k.milliseconds < t.bestMilliseconds)) {
        t.bestMilliseconds = k.milliseconds;
        store_.SetString(BestKey(replay.level), text);
    }
    std::string& totals = rooms.totals;
    totals.clear();
    // Totals reads these by position. The count of combats left goes last, so that the eight
    // numbers before it sit where they do in the shorter, older form.
    AppendJoined(totals, {t.combats, t.victories, t.defeats, t.milliseconds, t.dealt, t.taken, t.healed,
                          t.bestMilliseconds, t.left});
    store_.SetString(LevelKey(replay.level), totals);
    auto actions = Actions();
    for (int row = 0; row < kFeatureRows; ++row)
        actions[static_cast<std::size_t>(row)] += summary.actions[row];
    totals.clear();
    AppendJoined(totals, actions);
    store_.SetString(kActionsKey, totals);
    auto damage = Damage();
    for (std::size_t row = 0; row < damage.size(); ++row) damage[row] += summary.damage[row];
    totals.clear();
    AppendJoined(totals, damage);
    store_.SetString(RecordKeys::kDamage, totals);
}

// The entry gets no number of its own here; Keep assigns one if the combat is later taken over.
void ReplayShelf::KeepUnderWay(const Replay& replay, const CombatSummary& summary) {
    if (replay.level < 0 || replay.level >= kLevels) return;
    // The entry as it would be kept, then the actions and the damage by feature row.
    KeptCombat k;
    k.level = replay.tutorial ? KeptCombat::kTutorial : replay.level;
    k.outcome = replay.outcome;
    k.milliseconds = static_cast<std::int64_t>(std::llround(summary.seconds * 1000.0));
    k.dealt = summary.dealt;
    k.taken = summary.taken;
    k.healed = summary.healed;
    k.link = ToLinkText(Encode(replay));
    std::string text = EntryText(k);
    for (std::int32_t n : summary.actions) {
        text += ' ';
        AppendNumber(text, n);
    }
    for (std::int64_t n : summary.damage) {
        text += ' ';
        AppendNumber(text, n);
    }
    platform::SettingsBatch step(store_);
    store_.SetString(RecordKeys::kOpen, text);
}

bool ReplayShelf::KeepLeftUnderWay() {
    const std::string text = store_.GetString(RecordKeys::kOpen, "");
    if (text.empty()) return false;
    std::optional<KeptCombat> k = ReadEntry(text);
    // Each stage passes its failure on as an empty value, so the single test below covers a bad
    // entry, a bad link and undecodable bytes.
    std::optional<std::string> bytes = k ? FromLinkText(k->link) : std::nullopt;
    Decoded decoded = bytes ? Decode(*bytes) : Decoded{};
    if (!decoded.replay || decoded.replay->outcome != Outcome::Left) {
        // Not one this game wrote: it is dropped, the rest of the records stay.
        platform::SettingsBatch step(store_);
        store_.SetString(RecordKeys::kOpen, "");
        return false;
    }
    CombatSummary summary;
    summary.seconds = static_cast<double>(k->milliseconds) / 1000.0;
    summary.dealt = k->dealt;
    summary.taken = k->taken;
    summary.healed = k->healed;
    const NumberList rows = Numbers(std::string_view(text).substr(text.find(k->link) + k->link.size()));
    constexpr std::size_t kActions = std::size(CombatSummary{}.actions);
    if (!rows.more && rows.size == kActions + std::size(CombatSummary{}.damage)) {
        for (std::size_t r = 0; r < kActions; ++r) summary.actions[r] = static_cast<std::int32_t>(rows.n[r]);
        for (std::size_t r = kActions; r < rows.size; ++r) summary.damage[r - kActions] = rows.n[r];
    }
    Keep(*decoded.replay, summary);  // which clears it
    return true;
}

std::array<std::int64_t, kFeatureRows + 1> ReplayShelf::Damage() const {
    std::array<std::int64_t, kFeatureRows + 1> damage{};
    std::string& text = KeptRooms().read;
    store_.ReadString(RecordKeys::kDamage, text);
    const NumberList n = Numbers(text);
    // A shorter stored list leaves the remaining rows at zero, and numbers beyond the array are
    // ignored.
    for (std::size_t k = 0; k < n.size && k < damage.size(); ++k) damage[k] = n.n[k];
    return damage;
}

std::vector<KeptCombat> ReplayShelf::List() const {
    std::vector<KeptCombat> list;
    std::int64_t count = store_.GetInt(kCountKey, 0);
    // Walks back from the newest number through at most kKeptCombats entries, so the recent
    // combats come out newest first.
    for (std::int64_t n = count - 1; n >= 0 && n >= count - kKeptCombats; --n) {
        auto k = ReadEntry(store_.GetString(SlotKey(static_cast<int>(n % kKeptCombats)), ""));
        // The number inside the entry must match the one expected, or the slot holds some other
        // combat and is passed over.
        if (k && k->number == n) list.push_back(*k);
    }
    // The best victories have keys of their own and so outlive their slot in the ring. One still
    // in the list is only marked; otherwise it is added after the recent ones.
    for (int level = 0; level < kLevels; ++level) {
        auto best = ReadEntry(store_.GetString(BestKey(level), ""));
        if (!best) continue;
        bool listed = false;
        for (KeptCombat& k : list)
            if (k.number == best->number) listed = k.best = true;
        if (!listed) {
            best->best = true;
            list.push_back(*best);
        }
    }
    return list;
}

LevelTotals ReplayShelf::Totals(int level) const {
    std::string& text = KeptRooms().read;
    store_.ReadString(LevelKey(level), text);
    const NumberList n = Numbers(text);
    LevelTotals t;
    // Totals kept before combats could be left have no count of them.
    if ((n.size != 8 && n.size != 9) || n.more) return t;
    // The 0 in fourth place holds the position of the left count, which is stored ninth. "6 3 2
    // 61000 900 400 50 9000 1" gives 6 combats, 3 victories, 2 defeats, 1 left and a best time of
    // 9000.
    t = {n.n[0], n.n[1], n.n[2], 0, n.n[3], n.n[4], n.n[5], n.n[6], n.n[7]};
    if (n.size == 9) t.left = n.n[8];
    return t;
}

std::array<std::int64_t, kFeatureRows> ReplayShelf::Actions() const {
    std::array<std::int64_t, kFeatureRows> actions{};
    std::string& text = KeptRooms().read;
    store_.ReadString(kActionsKey, text);
    const NumberList n = Numbers(text);
    for (std::size_t k = 0; k < n.size && k < actions.size(); ++k) actions[k] = n.n[k];
    return actions;
}

}  // namespace replay
