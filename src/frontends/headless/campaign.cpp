#include "frontends/headless/campaign.h"

#include <random>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/RewardButton.h"
#include "progression/VictoryPopup.h"
#include "scene/GameScene.h"

namespace frontends {

namespace {

// A uniform whole number below n from a std::mt19937, by rejection, so that it is the same on every standard
// library (std::uniform_int_distribution is not).
std::uint32_t Below(std::mt19937& generator, std::uint32_t n) {
    const std::uint32_t limit = 0xFFFFFFFFu - 0xFFFFFFFFu % n;
    for (;;) {
        auto v = static_cast<std::uint32_t>(generator());
        if (v < limit) return v % n;
    }
}

class Campaign {
  public:
    Campaign(CampaignOptions options, const std::function<void(const CampaignCombat&)>& onCombat)
        : options_(std::move(options)),
          onCombat_(onCombat),
          rewardDraws_(static_cast<std::uint32_t>(options_.seed)) {}

    CampaignResult Run() {
        HeadlessFrontend::Options frontendOptions;
        frontendOptions.frame_time = options_.frameTime;
        frontendOptions.settings = std::move(options_.settings);
        // The campaign starts from the map: the opening (and with it the tutorial) counts as seen.
        if (!frontendOptions.settings)
            frontendOptions.settings = std::make_unique<platform::MemorySettingsStore>();
        frontendOptions.settings->SetString(SavedProgress::kOpeningShowed, "True");
        // A save that takes no write from the start (a full disk) would show the opening instead of the map.
        if (frontendOptions.settings->failed_writes() > 0) {
            result_.failedWrites = frontendOptions.settings->failed_writes();
            result_.lastWriteError = frontendOptions.settings->last_write_error();
            Fail("the save takes no writes (" + result_.lastWriteError + ")");
            return result_;
        }
        const std::int32_t seed = options_.seed;
        // The start-up seeds the game's random source from the clock's ticks; fixing them fixes the run.
        frontendOptions.now_ticks = [seed] {
            return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed));
        };
        frontend_ = std::make_unique<HeadlessFrontend>(std::move(frontendOptions));
        // Tables are class-wide; a campaign reads the game's own afresh.
        Feature::ResetClass();
        scene::BuildGameScene(frontend_->engine());
        frontend_->Step();

        if (!Touch("PlayButton") || !Shown("Map")) Fail("the title's play button did not open the map");

        for (int level = FirstUnclearedLevel(); result_.ok() && level < Map::kLevelCount; ++level) {
            int attempt = 0;
            bool won = false;
            while (!won && attempt < options_.maxAttempts) {
                ++attempt;
                if (!Fight(level, attempt)) break;
                won = result_.combats.back().victory;
            }
            if (!result_.ok()) break;
            result_.attempts.push_back(attempt);
            if (!won) break;
        }
        if (result_.ok()) result_.cleared = ClearedLevels();
        const auto& save = frontend_->engine().settings();
        result_.failedWrites = save.failed_writes();
        result_.lastWriteError = save.last_write_error();
        frontend_.reset();
        Feature::ResetClass();
        return std::move(result_);
    }

  private:
    // One attempt at a level, from the level button's touch to the map again; false when the game could not
    // be driven.
    bool Fight(int level, int attempt) {
        auto& engine = frontend_->engine();
        const double start = engine.clock().time_since_load();
        if (!Touch("LevelButton(Clone)", level))
            return Fail("level " + std::to_string(level) + " could not be opened (still locked?)");
        platform::Node* victoryPopup = &UI::i->combat->victoryPopup->node();
        platform::Node* defeatPopup = UI::i->combat->defeatPopup;
        const bool ended = frontend_->RunUntil(
            [victoryPopup, defeatPopup] { return victoryPopup->active_self() || defeatPopup->active_self(); },
            kCampaignCombatLimit);
        CampaignCombat combat;
        combat.level = level;
        combat.attempt = attempt;
        combat.seconds = engine.clock().time_since_load() - start;
        combat.victory = ended && victoryPopup->active_self();
        combat.timeout = !ended;
        result_.seconds += combat.seconds;

        if (combat.victory) {
            std::optional<std::string> reward = ChooseReward();
            if (!reward) return false;
            if (!reward->empty()) combat.reward = std::move(*reward);
        }
        Describe(combat);
        result_.combats.push_back(combat);
        if (onCombat_) onCombat_(result_.combats.back());

        if (combat.victory) {
            // The status view opens after every level but the last; the last shows the ending (once a run).
            if (Shown("StatusView") && !Touch("StatusCloseButton"))
                return Fail("the status view did not close");
        } else if (ended) {
            if (!Touch("DefeatButton") || !Shown("Map"))
                return Fail("the defeat popup's button did not lead back to the map");
        } else {
            GiveUp();
        }
        return true;
    }

    // Touches a reward by the policy, or OK when none is offered; the reward's type name, "" for none.
    std::optional<std::string> ChooseReward() {
        VictoryPopup& popup = *UI::i->combat->victoryPopup;
        std::vector<int> offered;
        for (std::size_t k = 0; k < popup.rewardButton.size(); ++k)
            if (popup.rewardButton[k]->node().active_self()) offered.push_back(static_cast<int>(k));
        if (offered.empty()) {
            if (!Touch("VictoryOkButton")) {
                Fail("the victory popup offered nothing and had no OK button");
                return std::nullopt;
            }
            return std::string();
        }
        std::size_t pick = 0;
        switch (options_.policy) {
            case CampaignOptions::Policy::First:
                break;
            case CampaignOptions::Policy::Random:
                pick = Below(rewardDraws_, static_cast<std::uint32_t>(offered.size()));
                break;
            case CampaignOptions::Policy::RandomOrNone:
                if (Below(rewardDraws_, 4) == 0) {
                    // The popup has no way to refuse a reward: close the combat as its OK button does.
                    CombatManager::i->CloseCombatWithVictory();
                    frontend_->Step();
                    return std::string();
                }
                pick = Below(rewardDraws_, static_cast<std::uint32_t>(offered.size()));
                break;
        }
        const int k = offered[pick];
        const int row = popup.rewardButton[static_cast<std::size_t>(k)]->GetIndex();
        std::string name = Feature::data[static_cast<std::size_t>(row)].at("TypeName").AsText();
        if (!Touch("RewardButton" + std::to_string(k))) {
            Fail("reward button " + std::to_string(k) + " did not take the touch");
            return std::nullopt;
        }
        return name;
    }

    // A combat past its time limit: closed as the defeat button would, the Fighter standing again if it fell.
    void GiveUp() {
        CombatManager& manager = *CombatManager::i;
        manager.CloseCombat();
        UI::i->map->node().SetActive(true);
        if (manager.fighter->GetState() == Creature::State::Dead) manager.fighter->Revive();
        frontend_->Step();
    }

    void Describe(CampaignCombat& combat) {
        Fighter& fighter = *CombatManager::i->fighter;
        combat.fighterLevel = fighter.Level();
        combat.hp = fighter.GetHp();
        combat.hpMax = fighter.GetHpMax();
        for (Feature* f : fighter.FeaturesNode()->GetComponentsInChildren<Feature>(true))
            combat.features.emplace_back(f->node().name(), f->Level());
    }

    int FirstUnclearedLevel() {
        auto& save = frontend_->engine().settings();
        for (int level = 0; level < Map::kLevelCount; ++level)
            if (save.GetString(SavedProgress::LevelStateKey(level), SavedProgress::kLocked) !=
                SavedProgress::kCleared)
                return level;
        return Map::kLevelCount;
    }

    int ClearedLevels() {
        auto& save = frontend_->engine().settings();
        int cleared = 0;
        for (int level = 0; level < Map::kLevelCount; ++level)
            cleared += save.GetString(SavedProgress::LevelStateKey(level), "") == SavedProgress::kCleared;
        return cleared;
    }

    bool Shown(const std::string& name) { return frontend_->FindActive(name) != nullptr; }
    bool Touch(const std::string& name, int nth = 0) {
        const bool took = frontend_->TouchNamed(name, nth);
        frontend_->Step();
        return took;
    }
    bool Fail(const std::string& message) {
        if (result_.error.empty()) result_.error = message;
        return false;
    }

    CampaignOptions options_;
    const std::function<void(const CampaignCombat&)>& onCombat_;
    std::mt19937 rewardDraws_;
    std::unique_ptr<HeadlessFrontend> frontend_;
    CampaignResult result_;
};

}  // namespace

CampaignResult PlayCampaign(CampaignOptions options,
                            const std::function<void(const CampaignCombat&)>& onCombat) {
    return Campaign(std::move(options), onCombat).Run();
}

}  // namespace frontends
