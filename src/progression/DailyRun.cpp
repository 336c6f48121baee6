#include "progression/DailyRun.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "platform/key_prefix_store.h"
#include "platform/language.h"
#include "progression/Map.h"
#include "progression/RecordsView.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayShelf.h"

DailyRun* DailyRun::i = nullptr;

namespace {

std::int64_t DayNumber(std::int64_t utcSeconds) {
    return utcSeconds >= 0 ? utcSeconds / 86400 : (utcSeconds - 86399) / 86400;
}

}  // namespace

DailyRun::DailyRun() {
    i = this;
}

DailyRun::~DailyRun() {
    if (i == this) i = nullptr;
    // Gone while the run is played (the game quits): the player's store goes back to the engine.
    if (main_ && platform::Engine::Exists()) platform::Engine::Get().swap_settings(std::move(main_));
}

void DailyRun::OnCreated() {
    TakeInterfaceFrames();
    if (replay::ReplayKeeper::i)
        replay::ReplayKeeper::i->SetAfterKeep(
            [this](const replay::Replay& r, const replay::CombatSummary& s) { Kept(r, s); });
}

void DailyRun::OnInterfaceFrame() {
    auto& engine = platform::Engine::Get();
    // The title's caption names today's run; it is written again only when the day or the language changes,
    // as are the run's own composed texts.
    const std::int64_t day = DayNumber(engine.clock().UtcSeconds());
    const int generation = engine.language().generation();
    if ((day != captionDay_ || generation != generation_) && titleCaption) {
        captionDay_ = day;
        const Daily::Date today = Daily::DateOf(engine.clock().UtcSeconds());
        titleCaption->text = platform::Format(kCaption, Daily::DateText(today),
                                              static_cast<std::uint32_t>(Daily::DaySeed(today)));
    }
    if (generation != generation_) {
        generation_ = generation;
        ShowMapTitle();
        if (resultScreen && resultScreen->active_self()) FillResult();
    }
    // What the clipboard made of a copy, once it answers.
    const auto state = engine.device().copy_state();
    if (state != copyShown_ && copyText && resultScreen && resultScreen->active_self()) {
        copyShown_ = state;
        using CopyState = platform::Device::CopyState;
        copyText->text = state == CopyState::Copying   ? kCopying
                         : state == CopyState::Copied  ? kCopied
                         : state == CopyState::Refused ? kRefused
                                                       : "";
    }
}

void DailyRun::Enter() {
    CombatManager* manager = CombatManager::i;
    if (active() || !manager || !manager->fighter) return;
    auto& engine = platform::Engine::Get();
    mainFighter_ = replay::TakeFighter(*manager->fighter);
    mainRandom_ = engine.random().state();
    mainLevel_ = manager->currentLevelIndex;
    mainSeed_ = GameManager::i ? GameManager::i->seed : 0;
    // The run's store is a view of the player's: its progress keys take the prefix "daily.".
    auto view =
        std::make_unique<platform::KeyPrefixStore>(engine.settings(), Daily::kPrefix, &Daily::KeptApart);
    main_ = engine.swap_settings(std::move(view));

    date_ = Daily::DateOf(engine.clock().UtcSeconds());
    seed_ = Daily::DaySeed(date_);
    // A combat of the run that the game was closed under is kept among the run's records as left (the level
    // stays to be played).
    replay::ReplayShelf(engine.settings()).KeepLeftUnderWay();
    TakeDay();
    manager->RestoreFighter();
    if (UI::i && UI::i->title) UI::i->title->SetActive(false);
    if (UI::i && UI::i->map) {
        UI::i->map->node().SetActive(true);
        UI::i->map->Reload();
    }
    ShowMapTitle();
    if (leaveButton) leaveButton->SetActive(true);
    if (recordsTitle) recordsTitle->text = kRecordsTitle;
    if (defeatLabel) defeatLabel->text = kToResult;
    if (State() != Daily::kPlaying) ShowResult();
}

void DailyRun::TakeDay() {
    auto& save = platform::Engine::Get().settings();
    const std::string today = Daily::DateText(date_);
    const std::string held = save.GetString(Daily::kDateKey, "");
    if (held == today) return;
    // A fresh run, in one step: the run held before ends where it stood (its line is kept if it was never
    // told), and every progress key of the run goes back to what a first launch reads.
    platform::SettingsBatch step(save);
    if (!held.empty() && State() == Daily::kPlaying)
        save.SetString(Daily::kResultsKey, Daily::WithResult(save.GetString(Daily::kResultsKey, ""), Line()));
    save.SetInt(SavedProgress::kFighterLevel, 0);
    save.SetInt(SavedProgress::kFighterAttackDamage, 0);
    save.SetInt(SavedProgress::kFighterHpMaxBase, 0);
    save.SetInt(SavedProgress::kFighterHp, 0);
    for (std::size_t row = 0; row < Feature::data.rows().size(); ++row)
        save.SetInt(SavedProgress::FeatureLevelKey(static_cast<int>(row)),
                    SavedProgress::kFeatureLevelMissing);
    // Only the first level is open.
    for (int level = 0; level < Daily::kLevels; ++level)
        save.SetString(SavedProgress::LevelStateKey(level),
                       level == 0 ? SavedProgress::kPlayable : SavedProgress::kLocked);
    save.SetString(Daily::kDateKey, today);
    save.SetString(Daily::kStateKey, Daily::kPlaying);
    save.SetInt(Daily::kTimeKey, 0);
}

void DailyRun::Leave(bool toTitle) {
    if (!active()) return;
    auto& engine = platform::Engine::Get();
    engine.device().HideCopiedText();
    if (resultScreen) resultScreen->SetActive(false);
    if (leaveButton) leaveButton->SetActive(false);
    if (recordsTitle) recordsTitle->text = RecordsView::kTitle;
    if (defeatLabel) defeatLabel->text = defeatText;
    engine.swap_settings(std::move(main_));
    if (CombatManager* manager = CombatManager::i) {
        if (manager->fighter) {
            manager->fighter->LeaveTurn();
            manager->fighter->EmptyStamina();
            // Put back as it was, on a store of its own: the gains write nothing to the player's progress.
            auto held = engine.swap_settings(std::make_unique<platform::MemorySettingsStore>());
            replay::PutFighter(*manager->fighter, mainFighter_);
            engine.swap_settings(std::move(held));
        }
        manager->currentLevelIndex = mainLevel_;
    }
    engine.random().set_state(mainRandom_);
    if (GameManager::i) GameManager::i->seed = mainSeed_;
    if (UI::i && UI::i->map) {
        UI::i->map->Reload();
        UI::i->map->node().SetActive(!toTitle && UI::i->map->node().active_self());
    }
    ShowMapTitle();
    if (toTitle && UI::i && UI::i->title) UI::i->title->SetActive(true);
}

bool DailyRun::BeforeLevel(std::int32_t levelIndex) {
    if (!active()) return true;
    auto& engine = platform::Engine::Get();
    const Daily::Date today = Daily::DateOf(engine.clock().UtcSeconds());
    if (!(today == date_)) {
        // Past midnight in UTC: the day's run has ended; the map shows the new day's.
        date_ = today;
        seed_ = Daily::DaySeed(date_);
        TakeDay();
        if (CombatManager::i) CombatManager::i->RestoreFighter();
        if (UI::i && UI::i->map) UI::i->map->Reload();
        ShowMapTitle();
        return false;
    }
    if (State() != Daily::kPlaying) return false;
    // Each level once, in order.
    if (engine.settings().GetString(SavedProgress::LevelStateKey(levelIndex), SavedProgress::kLocked) ==
        SavedProgress::kCleared)
        return false;
    const std::int32_t levelSeed = Daily::LevelSeed(seed_, levelIndex);
    engine.random().Seed(levelSeed);
    // The replay of the combat names the seed it started from.
    if (GameManager::i) GameManager::i->seed = levelSeed;
    return true;
}

void DailyRun::Kept(const replay::Replay& replay, const replay::CombatSummary& summary) {
    if (!active()) return;
    auto& save = platform::Engine::Get().settings();
    const std::int64_t total = Milliseconds() + static_cast<std::int64_t>(summary.seconds * 1000.0 + 0.5);
    save.SetInt(Daily::kTimeKey, static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)));
    // A defeat ends the run at once: quitting at its popup cannot give the level another try.
    if (replay.outcome == replay::Outcome::Defeat) Ended(Daily::kLost);
}

void DailyRun::Ended(const char* state) {
    auto& save = platform::Engine::Get().settings();
    if (save.GetString(Daily::kStateKey, "") != Daily::kPlaying) return;
    platform::SettingsBatch step(save);
    save.SetString(Daily::kStateKey, state);
    save.SetString(Daily::kResultsKey, Daily::WithResult(save.GetString(Daily::kResultsKey, ""), Line()));
}

void DailyRun::Won() {
    if (!active()) return;
    Ended(Daily::kWon);
    ShowResult();
}

void DailyRun::AfterDefeat() {
    if (!active() || State() == Daily::kPlaying) return;
    ShowResult();
}

void DailyRun::ShowResult() {
    FillResult();
    if (copyText) copyText->text.clear();
    copyShown_ = platform::Device::CopyState::None;
    platform::Engine::Get().device().set_copy_state(platform::Device::CopyState::None);
    if (resultScreen) resultScreen->SetActive(true);
}

void DailyRun::FillResult() {
    // The level lost is the first one not cleared.
    if (outcomeText) outcomeText->text = State() == Daily::kWon ? kWon : platform::Format(kLost, Cleared());
    if (lineText) lineText->text = Line();
    if (earlierText) {
        std::string text = platform::Tr(kEarlier);
        std::istringstream earlier(platform::Engine::Get().settings().GetString(Daily::kResultsKey, ""));
        int shown = 0;
        // The run's own line heads the list; the three before it follow.
        for (std::string l; shown < 3 && std::getline(earlier, l);)
            if (!l.empty() && l != Line()) text += "\n" + l, ++shown;
        earlierText->text = shown ? text : "";
    }
}

void DailyRun::ShowMapTitle() {
    if (!mapTitle) return;
    if (!active()) {
        mapTitle->text = Map::kTitle;
        mapTitle->font_size = 30;
        if (mapTitlePlate) mapTitlePlate->size = {Map::kTitlePlateWidth, mapTitlePlate->size.y};
        return;
    }
    mapTitle->text = platform::Format(kMapTitle, Daily::DateText(date_), static_cast<std::uint32_t>(seed_));
    mapTitle->font_size = 26;
    if (mapTitlePlate) mapTitlePlate->size = {kMapTitlePlateWidth, mapTitlePlate->size.y};
}

void DailyRun::Copy() {
    platform::Engine::Get().device().CopyText(Line());
}

void DailyRun::OpenRecords() {
    if (RecordsView::i) RecordsView::i->Show();
}

std::string DailyRun::State() const {
    return platform::Engine::Get().settings().GetString(Daily::kStateKey, Daily::kPlaying);
}

std::int32_t DailyRun::Cleared() const {
    const auto& save = platform::Engine::Get().settings();
    std::int32_t cleared = 0;
    for (int level = 0; level < Daily::kLevels; ++level)
        cleared += save.GetString(SavedProgress::LevelStateKey(level), "") == SavedProgress::kCleared;
    return cleared;
}

std::int64_t DailyRun::Milliseconds() const {
    return std::max(0, platform::Engine::Get().settings().GetInt(Daily::kTimeKey, 0));
}

std::string DailyRun::Line() const {
    const std::string held =
        platform::Engine::Get().settings().GetString(Daily::kDateKey, Daily::DateText(date_));
    return Daily::ResultLine(held, Cleared(), Milliseconds());
}
