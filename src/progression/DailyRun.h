// The daily run: the 21 levels once more, from a fresh Fighter, on a seed made from the day in UTC, the same
// for every player that day. It is the main game's own map and combats played on a store of its own (the
// progress keys under "daily.", frame/Daily.h), so that nothing of it reaches the saved progress; the
// player's Fighter, random source and level are set aside while it is played and come back when the player
// leaves it.
//
// The run is entered from the title ("오늘의 도전", with the day and its seed under it). Its levels are taken
// in order, each once: a cleared level's button does nothing, and each level's combat starts from the
// level's own seed of the day. A defeat ends the run; so does a victory on the last level. At its end the
// result screen shows the line to copy ("gridfighter 2026-12-31 · 14/21 · 12:34": levels cleared, game time
// of all its combats), with "복사", the run's own "기록" and the way out. Quitting and coming back the same
// day goes on where the run stood; an ended run shows its result again.
//
// A new day in UTC starts a fresh run at the next entry (or at the next level touched, when the game was
// left open past midnight): a run left unfinished ends where it stood, and its line joins the lines of the
// earlier runs, which the result screen lists. The run's kept combats stay in its own "기록" across days.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/Daily.h"
#include "platform/component.h"
#include "platform/device.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"
#include "replay/Replay.h"
#include "replay/ReplayRecorder.h"

class DailyRun : public platform::Component {
  public:
    static constexpr const char* kEntry = "오늘의 도전";
    static constexpr const char* kLeave = "나가기";
    static constexpr const char* kResultTitle = "오늘의 도전 결과";
    static constexpr const char* kRecordsTitle = "오늘의 도전 기록";
    static constexpr const char* kCopy = "복사";
    static constexpr const char* kRecords = "기록";
    static constexpr const char* kWon = "21개 레벨을 모두 깼습니다!";
    static constexpr const char* kCopying = "복사하는 중…";
    static constexpr const char* kCopied = "복사했습니다";
    static constexpr const char* kRefused = "클립보드를 쓸 수 없습니다";
    static constexpr const char* kEarlier = "지난 도전";
    // The day and its seed under the title's entry, and the map's title while the run is played.
    static constexpr const char* kCaption = "{0} · 씨앗 {1}";
    static constexpr const char* kMapTitle = "오늘의 도전 {0} · 씨앗 {1}";
    static constexpr const char* kLost = "레벨 {0}에서 쓰러졌습니다";
    // The defeat popup's button while the run is played: a defeat ends it.
    static constexpr const char* kToResult = "결과 보기";
    // The paper under the map's title while it names the run and its seed.
    static constexpr float kMapTitlePlateWidth = 600;

    static DailyRun* i;
    DailyRun();
    ~DailyRun() override;

    // Set by the scene.
    platform::Text* titleCaption = nullptr;  // under the title's entry: the day and its seed
    platform::Text* mapTitle = nullptr;      // the map's title, which names the run while it is played
    platform::Image* mapTitlePlate = nullptr;
    platform::Node* leaveButton = nullptr;   // on the map
    platform::Text* recordsTitle = nullptr;  // the "기록" screen's title
    platform::Text* defeatLabel = nullptr;   // the defeat popup's button
    std::string defeatText;                  // its own words
    platform::Node* resultScreen = nullptr;
    platform::Text* outcomeText = nullptr;
    platform::Text* lineText = nullptr;
    platform::Text* copyText = nullptr;
    platform::Text* earlierText = nullptr;

    bool active() const { return main_ != nullptr; }
    const Daily::Date& date() const { return date_; }
    std::int32_t seed() const { return seed_; }
    // The store of the player's own progress while the run is played (the engine holds the run's).
    platform::SettingsStore* mainStore() { return main_.get(); }

    // From the title: the run of the day, fresh or where it stood.
    void Enter();
    // Back to the player's own game; the title shows when `toTitle`.
    void Leave(bool toTitle = true);
    // A level's button was touched while the run is played: whether its combat may start (not a level
    // already cleared, nor the run of a day that has ended). The level's seed is drawn from then.
    bool BeforeLevel(std::int32_t levelIndex);
    // The last level was won and its reward taken.
    void Won();
    // The defeat's popup was closed.
    void AfterDefeat();
    void Copy();
    void OpenRecords();

    // The run's figures as the store holds them.
    std::string State() const;
    std::int32_t Cleared() const;
    std::int64_t Milliseconds() const;
    std::string Line() const;

  protected:
    void OnCreated() override;
    void OnInterfaceFrame() override;

  private:
    // The run of `date_` in the store: the one held, or a fresh one (the one held ends first).
    void TakeDay();
    void Ended(const char* state);
    void ShowResult();
    // The result screen's texts, in the current language.
    void FillResult();
    void ShowMapTitle();
    void Kept(const replay::Replay& replay, const replay::CombatSummary& summary);

    std::unique_ptr<platform::SettingsStore> main_;
    // What the run set aside.
    replay::FighterStart mainFighter_;
    std::uint64_t mainRandom_ = 0;
    std::int32_t mainLevel_ = 0;
    std::int32_t mainSeed_ = 0;
    Daily::Date date_;
    std::int32_t seed_ = 0;
    std::int64_t captionDay_ = -1;  // the day the title's caption was written for
    int generation_ = -1;           // the language the composed texts were made in
    platform::Device::CopyState copyShown_ = platform::Device::CopyState::None;
};
