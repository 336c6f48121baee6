#include "replay/ReplayShelf.h"

#include <cmath>
#include <iterator>
#include <sstream>

#include "frame/RecordKeys.h"
#include "platform/settings_store.h"

namespace replay {

namespace {

std::vector<std::int64_t> Numbers(const std::string& text) {
    std::vector<std::int64_t> numbers;
    std::istringstream in(text);
    for (long long n; in >> n;) numbers.push_back(n);
    return numbers;
}

std::string Join(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (std::int64_t n : numbers) {
        if (!text.empty()) text += ' ';
        text += std::to_string(n);
    }
    return text;
}

}  // namespace

std::string ReplayShelf::SlotKey(int slot) {
    return "records.replay[" + std::to_string(slot) + "]";
}
std::string ReplayShelf::BestKey(int level) {
    return "records.best[" + std::to_string(level) + "]";
}
std::string ReplayShelf::LevelKey(int level) {
    return "records.level[" + std::to_string(level) + "]";
}

std::string EntryText(const KeptCombat& k) {
    return Join({k.number, k.level, static_cast<std::int64_t>(k.outcome), k.milliseconds, k.dealt, k.taken,
                 k.healed}) +
           " " + k.link;
}

std::optional<KeptCombat> ReadEntry(const std::string& text) {
    std::istringstream in(text);
    long long fields[7];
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
    if (!(in >> k.link) || !FromLinkText(k.link)) return std::nullopt;
    return k;
}

namespace {

KeptCombat Entry(const Replay& replay, const CombatSummary& summary, std::int64_t number) {
    KeptCombat k;
    k.number = number;
    k.level = replay.tutorial ? KeptCombat::kTutorial : replay.level;
    k.outcome = replay.outcome;
    k.milliseconds = static_cast<std::int64_t>(std::llround(summary.seconds * 1000.0));
    k.dealt = summary.dealt;
    k.taken = summary.taken;
    k.healed = summary.healed;
    k.link = ToLinkText(Encode(replay));
    return k;
}

}  // namespace

void ReplayShelf::Keep(const Replay& replay, const CombatSummary& summary) {
    if (replay.level < 0 || replay.level >= kLevels || replay.outcome == Outcome::None) return;
    platform::SettingsBatch step(store_);
    std::int64_t number = store_.GetInt(kCountKey, 0);
    if (number < 0) number = 0;
    const KeptCombat k = Entry(replay, summary, number);
    const std::string text = EntryText(k);
    store_.SetString(SlotKey(static_cast<int>(k.number % kKeptCombats)), text);
    store_.SetInt(kCountKey, static_cast<std::int32_t>(k.number + 1));
    if (store_.HasKey(RecordKeys::kOpen) && !store_.GetString(RecordKeys::kOpen, "").empty())
        store_.SetString(RecordKeys::kOpen, "");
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
    if (k.outcome == Outcome::Victory && (t.bestMilliseconds == 0 || k.milliseconds < t.bestMilliseconds)) {
        t.bestMilliseconds = k.milliseconds;
        store_.SetString(BestKey(replay.level), text);
    }
    store_.SetString(LevelKey(replay.level), Join({t.combats, t.victories, t.defeats, t.milliseconds, t.dealt,
                                                   t.taken, t.healed, t.bestMilliseconds, t.left}));
    auto actions = Actions();
    for (int row = 0; row < kFeatureRows; ++row)
        actions[static_cast<std::size_t>(row)] += summary.actions[row];
    store_.SetString(kActionsKey, Join(std::vector<std::int64_t>(actions.begin(), actions.end())));
    auto damage = Damage();
    for (std::size_t row = 0; row < damage.size(); ++row) damage[row] += summary.damage[row];
    store_.SetString(RecordKeys::kDamage, Join(std::vector<std::int64_t>(damage.begin(), damage.end())));
}

void ReplayShelf::KeepUnderWay(const Replay& replay, const CombatSummary& summary) {
    if (replay.level < 0 || replay.level >= kLevels) return;
    // The entry as it would be kept, then the actions and the damage by feature row.
    std::string text = EntryText(Entry(replay, summary, 0));
    std::vector<std::int64_t> rows;
    for (std::int32_t n : summary.actions) rows.push_back(n);
    for (std::int64_t n : summary.damage) rows.push_back(n);
    text += " " + Join(rows);
    platform::SettingsBatch step(store_);
    store_.SetString(RecordKeys::kOpen, text);
}

bool ReplayShelf::KeepLeftUnderWay() {
    const std::string text = store_.GetString(RecordKeys::kOpen, "");
    if (text.empty()) return false;
    std::optional<KeptCombat> k = ReadEntry(text);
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
    std::vector<std::int64_t> rows = Numbers(text.substr(text.find(k->link) + k->link.size()));
    constexpr std::size_t kActions = std::size(CombatSummary{}.actions);
    if (rows.size() == kActions + std::size(CombatSummary{}.damage)) {
        for (std::size_t r = 0; r < kActions; ++r) summary.actions[r] = static_cast<std::int32_t>(rows[r]);
        for (std::size_t r = kActions; r < rows.size(); ++r) summary.damage[r - kActions] = rows[r];
    }
    Keep(*decoded.replay, summary);  // which clears it
    return true;
}

std::array<std::int64_t, kFeatureRows + 1> ReplayShelf::Damage() const {
    std::array<std::int64_t, kFeatureRows + 1> damage{};
    auto n = Numbers(store_.GetString(RecordKeys::kDamage, ""));
    for (std::size_t k = 0; k < n.size() && k < damage.size(); ++k) damage[k] = n[k];
    return damage;
}

std::vector<KeptCombat> ReplayShelf::List() const {
    std::vector<KeptCombat> list;
    std::int64_t count = store_.GetInt(kCountKey, 0);
    for (std::int64_t n = count - 1; n >= 0 && n >= count - kKeptCombats; --n) {
        auto k = ReadEntry(store_.GetString(SlotKey(static_cast<int>(n % kKeptCombats)), ""));
        if (k && k->number == n) list.push_back(*k);
    }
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
    auto n = Numbers(store_.GetString(LevelKey(level), ""));
    LevelTotals t;
    // Totals kept before combats could be left have no count of them.
    if (n.size() != 8 && n.size() != 9) return t;
    t = {n[0], n[1], n[2], 0, n[3], n[4], n[5], n[6], n[7]};
    if (n.size() == 9) t.left = n[8];
    return t;
}

std::array<std::int64_t, kFeatureRows> ReplayShelf::Actions() const {
    std::array<std::int64_t, kFeatureRows> actions{};
    auto n = Numbers(store_.GetString(kActionsKey, ""));
    for (std::size_t k = 0; k < n.size() && k < actions.size(); ++k) actions[k] = n[k];
    return actions;
}

}  // namespace replay
