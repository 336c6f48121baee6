// The "기록" screen, over the map: the combats kept beside the progress, the newest first (and each level's
// best victory after them), a page at a time, each with its level, result, game time and the damage dealt
// and taken, and a button that watches it again. Under the list, the totals of the run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"
#include "replay/ReplayShelf.h"

class RecordsView : public platform::Component {
  public:
    static constexpr int kRows = 5;
    static constexpr const char* kTitle = "기록";
    static constexpr const char* kWatch = "다시 보기";
    static constexpr const char* kEmpty = "아직 기록된 전투가 없습니다";

    static RecordsView* i;
    RecordsView();
    ~RecordsView() override;

    // Set by the scene.
    std::array<platform::Node*, kRows> rows{};
    std::array<platform::Text*, kRows> rowText{};
    platform::Text* pageText = nullptr;
    platform::Text* totalsText = nullptr;
    platform::Text* messageText = nullptr;
    platform::Node* previousButton = nullptr;
    platform::Node* nextButton = nullptr;

    // Reads the kept combats again and shows the first page.
    void Show();
    void Hide();
    void Turn(int pages);
    // Watches the combat of a row of the page shown.
    void Watch(int row);
    // Says why a replay could not be watched.
    void Tell(const std::string& message);

    // A kept combat as its row reads: "레벨 5 · 승리 · 1분 05초 · 가한 피해 120 · 받은 피해 13".
    static std::string RowText(const replay::KeptCombat& kept);
    // Game time as the screens show it: "1분 05초", "42초".
    static std::string TimeText(std::int64_t milliseconds);

  private:
    void Refresh();

    std::vector<replay::KeptCombat> list_;
    int page_ = 0;
};
