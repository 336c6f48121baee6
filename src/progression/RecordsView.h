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
    static constexpr const char* kChart = "통계";
    static constexpr const char* kList = "목록";
    static constexpr int kChartFeatures = 6;
    static constexpr float kBarWidth = 230;
    static constexpr float kColumnHeight = 230;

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
    // The chart of the run, in place of the list: the damage by feature (the six that dealt most) and the
    // best time of every level.
    platform::Node* listPart = nullptr;
    platform::Node* chartPart = nullptr;
    platform::Text* chartButtonLabel = nullptr;
    std::array<platform::Node*, kChartFeatures> featureBars{};
    std::array<platform::Text*, kChartFeatures> featureTexts{};
    std::array<platform::Node*, replay::kLevels> levelColumns{};
    platform::Text* levelCaption = nullptr;

    // Reads the kept combats again and shows the first page.
    void Show();
    void Hide();
    void Turn(int pages);
    // The chart in place of the list, or back.
    void ToggleChart();
    bool chartShown() const { return chartShown_; }
    // Watches the combat of a row of the page shown.
    void Watch(int row);
    // Says why a replay could not be watched.
    void Tell(const std::string& message);
    // Makes the screen's texts again (in the language now chosen), where it shows.
    void Retell();

    // A kept combat as its row reads: "레벨 5 · 승리 · 1분 05초 · 가한 피해 120 · 받은 피해 13", and
    // "튜토리얼 · 완료 · ..." for the tutorial's.
    static std::string RowText(const replay::KeptCombat& kept);
    // Game time as the screens show it: "1분 05초", "42초".
    static std::string TimeText(std::int64_t milliseconds);
    // A damage or healing figure as the gauges write numbers: "9999", "12.3k", "1.05M".
    static std::string Figure(std::int64_t value);

  private:
    void Refresh();
    void FillChart();
    void TellTotals();

    std::vector<replay::KeptCombat> list_;
    int page_ = 0;
    bool chartShown_ = false;
};
