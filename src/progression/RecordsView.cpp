/*
 * Fills the records screen from the replay shelf: a paged list of kept combats, totals summed over
 * the levels, and a chart of damage by feature and best time by level. Opening stores the list in
 * list_, and paging, drawing and watching a row work on that stored list at page_, while the
 * totals and the chart read the shelf afresh. A row's combat is decoded from its link text and
 * handed to ReplayControls. Scene pointers are tested before use, so a missing widget is skipped.
 */
#include "progression/RecordsView.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/Tables.h"
#include "features/Feature.h"
#include "platform/engine.h"
#include "platform/language.h"
#include "presentation/CreatureUI.h"
#include "progression/ReplayControls.h"
#include "replay/Replay.h"

RecordsView* RecordsView::i = nullptr;

RecordsView::RecordsView() {
    i = this;
}

RecordsView::~RecordsView() {
    // A screen made later has already put itself into i, so the end of an older one must leave
    // that pointer alone.
    if (i == this) i = nullptr;
}

std::string RecordsView::TimeText(std::int64_t milliseconds) {
    // Rounds to the nearest second before splitting into minutes, so 59,500 ms becomes 60 and
    // reads "1분 00초", not "60초". A negative time counts as 0.
    std::int64_t seconds = std::max<std::int64_t>(0, (milliseconds + 500) / 1000);
    if (seconds < 60) return platform::Format("{0}초", seconds);
    const std::int64_t rest = seconds % 60;
    return platform::Format("{0}분 {1}초", seconds / 60, (rest < 10 ? "0" : "") + std::to_string(rest));
}

std::string RecordsView::Figure(std::int64_t value) {
    // As the gauges write hit points: past four digits in three figures and a unit ("1.00M" reads "1M"), so
    // that a row of the largest values stays on one line.
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    char digits[16];
    // The clamp comes before the narrowing to 32 bits: 5,000,000,000 would wrap to 705,032,704 but
    // is held at 2,147,483,647. CompactNumber fills the buffer and its result is the length, so no
    // terminating zero is needed.
    return std::string(digits,
                       CreatureUI::CompactNumber(
                           static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMost)), digits));
}

std::string RecordsView::RowText(const replay::KeptCombat& k) {
    // The tutorial's combat is named as such, and a combat left before its result says so: each row is one
    // whole text to translate.
    if (k.level == replay::KeptCombat::kTutorial) {
        const char* pattern = k.outcome == replay::Outcome::Done
                                  ? "튜토리얼 · 완료 · {0} · 가한 피해 {1} · 받은 피해 {2}"
                                  : "튜토리얼 · 중단 · {0} · 가한 피해 {1} · 받은 피해 {2}";
        return platform::Format(pattern, TimeText(k.milliseconds), Figure(k.dealt), Figure(k.taken));
    }
    // Tested before the best mark is looked at, so a combat left early never reads as a record.
    // Any other outcome that is not a victory reads as a defeat below.
    if (k.outcome == replay::Outcome::Left)
        return platform::Format("레벨 {0} · 중단 · {1} · 가한 피해 {2} · 받은 피해 {3}", k.level,
                                TimeText(k.milliseconds), Figure(k.dealt), Figure(k.taken));
    const bool won = k.outcome == replay::Outcome::Victory;
    const char* pattern = won ? (k.best ? "레벨 {0} · 승리 · {1} · 가한 피해 {2} · 받은 피해 {3} · 최고 기록"
                                        : "레벨 {0} · 승리 · {1} · 가한 피해 {2} · 받은 피해 {3}")
                              : (k.best ? "레벨 {0} · 패배 · {1} · 가한 피해 {2} · 받은 피해 {3} · 최고 기록"
                                        : "레벨 {0} · 패배 · {1} · 가한 피해 {2} · 받은 피해 {3}");
    return platform::Format(pattern, k.level, TimeText(k.milliseconds), Figure(k.dealt), Figure(k.taken));
}

void RecordsView::Show() {
    list_ = replay::ReplayShelf(platform::Engine::Get().settings()).List();
    page_ = 0;
    if (messageText) messageText->text.clear();
    TellTotals();
    node().SetActive(true);
    // Set to true so that the toggle below lands on the list, whatever was shown last; the toggle
    // also draws the first page through Refresh.
    chartShown_ = true;
    ToggleChart();  // the list first
    // Filled while still hidden, because ToggleChart only switches the two parts and does not fill
    // the chart.
    FillChart();
}

void RecordsView::TellTotals() {
    replay::ReplayShelf shelf(platform::Engine::Get().settings());
    replay::LevelTotals all;
    for (int level = 0; level < replay::kLevels; ++level) {
        replay::LevelTotals t = shelf.Totals(level);
        all.combats += t.combats;
        all.victories += t.victories;
        all.defeats += t.defeats;
        all.left += t.left;
        all.milliseconds += t.milliseconds;
        all.dealt += t.dealt;
        all.taken += t.taken;
        all.healed += t.healed;
    }
    if (totalsText)
        totalsText->text =
            all.left
                ? platform::Format(
                      "전투 {0} · 승리 {1} · 패배 {2} · 중단 {3} · 시간 {4} · 가한 피해 {5} · 받은 피해 {6} "
                      "· "
                      "회복 {7}",
                      all.combats, all.victories, all.defeats, all.left, TimeText(all.milliseconds),
                      Figure(all.dealt), Figure(all.taken), Figure(all.healed))
                : platform::Format(
                      "전투 {0} · 승리 {1} · 패배 {2} · 시간 {3} · 가한 피해 {4} · 받은 피해 {5} · 회복 {6}",
                      all.combats, all.victories, all.defeats, TimeText(all.milliseconds), Figure(all.dealt),
                      Figure(all.taken), Figure(all.healed));
}

// Does nothing while hidden, since Show makes these texts when the screen opens. list_ and page_
// are kept, so the player stays on the same page.
void RecordsView::Retell() {
    if (!node().active_self()) return;
    TellTotals();
    FillChart();
    Refresh();
}

void RecordsView::ToggleChart() {
    chartShown_ = !chartShown_;
    if (listPart) listPart->SetActive(!chartShown_);
    if (chartPart) chartPart->SetActive(chartShown_);
    if (chartButtonLabel) chartButtonLabel->text = chartShown_ ? kList : kChart;
    if (!chartShown_) Refresh();
}

void RecordsView::FillChart() {
    replay::ReplayShelf shelf(platform::Engine::Get().settings());
    auto damage = shelf.Damage();
    // The six features that dealt most, largest first.
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(damage.size()); ++row)
        if (damage[static_cast<std::size_t>(row)] > 0) rows.push_back(row);
    // Sorts row numbers, not the damage itself, which stays indexed by row. Being stable, it keeps
    // features with equal damage in row order.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return damage[static_cast<std::size_t>(a)] > damage[static_cast<std::size_t>(b)];
    });
    // The largest value makes the full bar: 300 and 150 give scales of 1 and 0.5. The 1 for an
    // empty chart is never divided by, as no bar is then shown.
    std::int64_t most = rows.empty() ? 1 : damage[static_cast<std::size_t>(rows.front())];
    const Table& table = Feature::data.rows();
    for (int k = 0; k < kChartFeatures; ++k) {
        bool shown = k < static_cast<int>(rows.size());
        if (featureBars[k]) {
            featureBars[k]->SetActive(shown);
            if (shown)
                featureBars[k]->set_local_scale(
                    {static_cast<float>(damage[static_cast<std::size_t>(rows[k])]) / static_cast<float>(most),
                     1, 1});
        }
        if (!featureTexts[k]) continue;
        featureTexts[k]->text.clear();
        if (!shown) continue;
        int row = rows[k];
        std::string name = platform::Tr("그 밖");
        // A row past the feature rows or the table, or one whose name is not a text, keeps the
        // collective label set above.
        if (row < replay::kFeatureRows && static_cast<std::size_t>(row) < table.size()) {
            auto cell = table[static_cast<std::size_t>(row)].find("Name");
            if (cell != table[static_cast<std::size_t>(row)].end() && cell->second.IsText())
                name = platform::Tr(cell->second.AsText());
        }
        featureTexts[k]->text =
            platform::Format("{0} {1}", name, Figure(damage[static_cast<std::size_t>(row)]));
    }
    // The best time of every level, as columns; a level not yet won has none.
    std::int64_t slowest = 1;
    // Starting from 1 keeps the column heights below from being divided by zero when no level has
    // a best time.
    for (int level = 0; level < replay::kLevels; ++level)
        slowest = std::max(slowest, shelf.Totals(level).bestMilliseconds);
    int won = 0;
    for (int level = 0; level < replay::kLevels; ++level) {
        std::int64_t best = shelf.Totals(level).bestMilliseconds;
        won += best > 0;
        if (!levelColumns[static_cast<std::size_t>(level)]) continue;
        levelColumns[static_cast<std::size_t>(level)]->SetActive(best > 0);
        levelColumns[static_cast<std::size_t>(level)]->set_local_scale(
            {1, static_cast<float>(best) / static_cast<float>(slowest), 1});
    }
    if (levelCaption)
        levelCaption->text = won ? platform::Format("가장 긴 최고 시간 {0}", TimeText(slowest))
                                 : std::string("아직 이긴 레벨이 없습니다");
}

void RecordsView::Hide() {
    node().SetActive(false);
}

void RecordsView::Turn(int pages) {
    // The index of the last page: 10 combats give 1, 11 give 2. An empty list is handled apart,
    // because size() - 1 would wrap round to a huge unsigned number.
    int last = list_.empty() ? 0 : static_cast<int>((list_.size() - 1) / kRows);
    page_ = std::clamp(page_ + pages, 0, last);
    Refresh();
}

void RecordsView::Refresh() {
    for (int row = 0; row < kRows; ++row) {
        std::size_t at = static_cast<std::size_t>(page_ * kRows + row);
        bool shown = at < list_.size();
        if (rows[row]) rows[row]->SetActive(shown);
        if (shown && rowText[row]) rowText[row]->text = RowText(list_[at]);
    }
    // Rounded up, so 11 combats make 3 pages. An empty list counts as one page, which keeps the
    // next button hidden.
    int pages = list_.empty() ? 1 : static_cast<int>((list_.size() + kRows - 1) / kRows);
    if (pageText)
        pageText->text =
            list_.empty() ? std::string(kEmpty) : platform::Format("{0} / {1}", page_ + 1, pages);
    if (previousButton) previousButton->SetActive(page_ > 0);
    if (nextButton) nextButton->SetActive(page_ + 1 < pages);
}

void RecordsView::Watch(int row) {
    std::size_t at = static_cast<std::size_t>(page_ * kRows + row);
    if (at >= list_.size() || !ReplayControls::i) return;
    auto bytes = replay::FromLinkText(list_[at].link);
    // A link that does not turn into bytes gives a Decoded without a replay, so both ways of
    // failing reach the one message below.
    replay::Decoded decoded = bytes ? replay::Decode(*bytes) : replay::Decoded{};
    if (!decoded.replay) {
        Tell(platform::Tr("이 기록은 열 수 없습니다: 손상되었습니다"));
        return;
    }
    // This node is passed as the screen to show again on leaving. A refusal comes before anything
    // is hidden, so the message can be read here.
    std::string refusal = ReplayControls::i->Watch(*decoded.replay, &node());
    if (!refusal.empty()) Tell(platform::Format("이 기록은 열 수 없습니다: {0}", refusal));
}

// Show clears this message, so a caller that opens the screen to tell something must call Show
// first.
void RecordsView::Tell(const std::string& message) {
    if (messageText) messageText->text = message;
}
