#include "replay/ReplayShelf.h"

#include <cmath>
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
    if (fields[1] < 0 || fields[1] >= kLevels || fields[2] < 1 || fields[2] > 2) return std::nullopt;
    k.level = static_cast<std::int32_t>(fields[1]);
    k.outcome = static_cast<Outcome>(fields[2]);
    k.milliseconds = fields[3];
    k.dealt = fields[4];
    k.taken = fields[5];
    k.healed = fields[6];
    if (!(in >> k.link) || !FromLinkText(k.link)) return std::nullopt;
    return k;
}

void ReplayShelf::Keep(const Replay& replay, const CombatSummary& summary) {
    if (replay.level < 0 || replay.level >= kLevels || replay.outcome == Outcome::None) return;
    platform::SettingsBatch step(store_);
    KeptCombat k;
    k.number = store_.GetInt(kCountKey, 0);
    if (k.number < 0) k.number = 0;
    k.level = replay.level;
    k.outcome = replay.outcome;
    k.milliseconds = static_cast<std::int64_t>(std::llround(summary.seconds * 1000.0));
    k.dealt = summary.dealt;
    k.taken = summary.taken;
    k.healed = summary.healed;
    k.link = ToLinkText(Encode(replay));
    const std::string text = EntryText(k);
    store_.SetString(SlotKey(static_cast<int>(k.number % kKeptCombats)), text);
    store_.SetInt(kCountKey, static_cast<std::int32_t>(k.number + 1));

    LevelTotals t = Totals(replay.level);
    ++t.combats;
    if (k.outcome == Outcome::Victory) ++t.victories;
    if (k.outcome == Outcome::Defeat) ++t.defeats;
    t.milliseconds += k.milliseconds;
    t.dealt += k.dealt;
    t.taken += k.taken;
    t.healed += k.healed;
    if (k.outcome == Outcome::Victory && (t.bestMilliseconds == 0 || k.milliseconds < t.bestMilliseconds)) {
        t.bestMilliseconds = k.milliseconds;
        store_.SetString(BestKey(replay.level), text);
    }
    store_.SetString(LevelKey(replay.level), Join({t.combats, t.victories, t.defeats, t.milliseconds, t.dealt,
                                                   t.taken, t.healed, t.bestMilliseconds}));
    auto actions = Actions();
    for (int row = 0; row < kFeatureRows; ++row)
        actions[static_cast<std::size_t>(row)] += summary.actions[row];
    store_.SetString(kActionsKey, Join(std::vector<std::int64_t>(actions.begin(), actions.end())));
    auto damage = Damage();
    for (std::size_t row = 0; row < damage.size(); ++row) damage[row] += summary.damage[row];
    store_.SetString(RecordKeys::kDamage, Join(std::vector<std::int64_t>(damage.begin(), damage.end())));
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
    if (n.size() != 8) return t;
    t = {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]};
    return t;
}

std::array<std::int64_t, kFeatureRows> ReplayShelf::Actions() const {
    std::array<std::int64_t, kFeatureRows> actions{};
    auto n = Numbers(store_.GetString(kActionsKey, ""));
    for (std::size_t k = 0; k < n.size() && k < actions.size(); ++k) actions[k] = n[k];
    return actions;
}

}  // namespace replay
