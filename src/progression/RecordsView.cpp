#include "progression/RecordsView.h"

#include <algorithm>

#include "platform/engine.h"
#include "progression/ReplayControls.h"
#include "replay/Replay.h"

RecordsView* RecordsView::i = nullptr;

RecordsView::RecordsView() {
    i = this;
}

RecordsView::~RecordsView() {
    if (i == this) i = nullptr;
}

std::string RecordsView::TimeText(std::int64_t milliseconds) {
    std::int64_t seconds = std::max<std::int64_t>(0, (milliseconds + 500) / 1000);
    std::string text;
    if (seconds >= 60) {
        text = std::to_string(seconds / 60) + "분 ";
        std::int64_t rest = seconds % 60;
        text += (rest < 10 ? "0" : "") + std::to_string(rest) + "초";
    } else {
        text = std::to_string(seconds) + "초";
    }
    return text;
}

std::string RecordsView::RowText(const replay::KeptCombat& k) {
    std::string text = "레벨 " + std::to_string(k.level) + " · ";
    text += k.outcome == replay::Outcome::Victory ? "승리" : "패배";
    text += " · " + TimeText(k.milliseconds);
    text += " · 가한 피해 " + std::to_string(k.dealt) + " · 받은 피해 " + std::to_string(k.taken);
    if (k.best) text += " · 최고 기록";
    return text;
}

void RecordsView::Show() {
    list_ = replay::ReplayShelf(platform::Engine::Get().settings()).List();
    page_ = 0;
    if (messageText) messageText->text.clear();
    // The run's totals.
    replay::ReplayShelf shelf(platform::Engine::Get().settings());
    replay::LevelTotals all;
    for (int level = 0; level < replay::kLevels; ++level) {
        replay::LevelTotals t = shelf.Totals(level);
        all.combats += t.combats;
        all.victories += t.victories;
        all.defeats += t.defeats;
        all.milliseconds += t.milliseconds;
        all.dealt += t.dealt;
        all.taken += t.taken;
        all.healed += t.healed;
    }
    if (totalsText)
        totalsText->text = "전투 " + std::to_string(all.combats) + " · 승리 " +
                           std::to_string(all.victories) + " · 패배 " + std::to_string(all.defeats) +
                           " · 시간 " + TimeText(all.milliseconds) + " · 가한 피해 " +
                           std::to_string(all.dealt) + " · 받은 피해 " + std::to_string(all.taken) +
                           " · 회복 " + std::to_string(all.healed);
    node().SetActive(true);
    Refresh();
}

void RecordsView::Hide() {
    node().SetActive(false);
}

void RecordsView::Turn(int pages) {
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
    int pages = list_.empty() ? 1 : static_cast<int>((list_.size() + kRows - 1) / kRows);
    if (pageText)
        pageText->text = list_.empty() ? kEmpty : std::to_string(page_ + 1) + " / " + std::to_string(pages);
    if (previousButton) previousButton->SetActive(page_ > 0);
    if (nextButton) nextButton->SetActive(page_ + 1 < pages);
}

void RecordsView::Watch(int row) {
    std::size_t at = static_cast<std::size_t>(page_ * kRows + row);
    if (at >= list_.size() || !ReplayControls::i) return;
    auto bytes = replay::FromLinkText(list_[at].link);
    replay::Decoded decoded = bytes ? replay::Decode(*bytes) : replay::Decoded{};
    if (!decoded.replay) {
        Tell("이 기록은 열 수 없습니다: 손상되었습니다");
        return;
    }
    std::string refusal = ReplayControls::i->Watch(*decoded.replay, &node());
    if (!refusal.empty()) Tell("이 기록은 열 수 없습니다: " + refusal);
}

void RecordsView::Tell(const std::string& message) {
    if (messageText) messageText->text = message;
}
