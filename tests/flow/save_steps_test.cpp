// One game step, one commit: a save killed between any two writes of a campaign holds the state before a step
// or after it, and the campaign goes on from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "frame/SavedProgress.h"
#include "frontends/headless/campaign.h"
#include "platform/settings_store.h"
#include "progression/Map.h"

namespace {

using Values = std::map<std::string, std::variant<std::int32_t, std::string>>;

// Keeps what a disk would hold after each commit. A kill after any write leaves the last commit before it,
// so the commits of one campaign are every save a kill at any moment could leave.
class CommitRecorder : public platform::SettingsStore {
  public:
    explicit CommitRecorder(std::shared_ptr<std::vector<Values>> commits) : commits_(std::move(commits)) {
        commits_->push_back({});
    }
    std::int32_t GetInt(const std::string& key, std::int32_t d) const override {
        return live_.GetInt(key, d);
    }
    std::string GetString(const std::string& key, const std::string& d) const override {
        return live_.GetString(key, d);
    }
    bool HasKey(const std::string& key) const override { return live_.HasKey(key); }
    void SetInt(const std::string& key, std::int32_t value) override {
        live_.SetInt(key, value);
        Written();
    }
    void SetString(const std::string& key, const std::string& value) override {
        live_.SetString(key, value);
        Written();
    }
    void DeleteAll() override {
        live_.DeleteAll();
        Written();
    }
    int writes = 0;

  protected:
    void CloseBatch() override { Commit(); }

  private:
    void Written() {
        ++writes;
        if (!in_batch()) Commit();
    }
    void Commit() {
        if (commits_->back() != live_.values()) commits_->push_back(live_.values());
    }

    std::shared_ptr<std::vector<Values>> commits_;
    platform::MemorySettingsStore live_;
};

frontends::CampaignResult Play(std::unique_ptr<platform::SettingsStore> save) {
    frontends::CampaignOptions options;
    options.seed = 7;
    options.maxAttempts = 1;  // the first defeat ends it
    options.settings = std::move(save);
    return frontends::PlayCampaign(std::move(options));
}

int Cleared(const platform::SettingsStore& save) {
    int cleared = 0;
    for (int level = 0; level < Map::kLevelCount; ++level)
        cleared += save.GetString(SavedProgress::LevelStateKey(level), "") == SavedProgress::kCleared;
    return cleared;
}

TEST(SaveStepsTest, AKillBetweenAnyTwoWritesLeavesAPlayableSave) {
    auto commits = std::make_shared<std::vector<Values>>();
    auto played = Play(std::make_unique<CommitRecorder>(commits));
    ASSERT_TRUE(played.ok()) << played.error;
    ASSERT_GE(played.cleared, 2) << "the campaign should win a few levels";
    EXPECT_GE(commits->size(), 2u * static_cast<std::size_t>(played.cleared))
        << "a victory's level-up, and its reward with the cleared level, are a commit each";

    for (std::size_t k = 0; k < commits->size(); ++k) {
        SCOPED_TRACE("the save after commit " + std::to_string(k) + " of " + std::to_string(commits->size()));
        platform::MemorySettingsStore save;
        for (const auto& [key, value] : (*commits)[k]) {
            if (auto* n = std::get_if<std::int32_t>(&value))
                save.SetInt(key, *n);
            else
                save.SetString(key, std::get<std::string>(value));
        }

        // A saved level comes with the values that go with it.
        if (save.GetInt(SavedProgress::kFighterLevel, 0) >= 1) {
            for (const char* key : {SavedProgress::kFighterAttackDamage, SavedProgress::kFighterHpMaxBase,
                                    SavedProgress::kFighterHp})
                EXPECT_TRUE(save.HasKey(key)) << key;
            EXPECT_GE(save.GetInt(SavedProgress::kFighterHpMaxBase, 0), 13);
            EXPECT_GE(save.GetInt(SavedProgress::kFighterAttackDamage, 0), 10);
        }
        // A cleared level has its next one open.
        for (int level = 0; level + 1 < Map::kLevelCount; ++level) {
            if (save.GetString(SavedProgress::LevelStateKey(level), "") != SavedProgress::kCleared) continue;
            EXPECT_NE(save.GetString(SavedProgress::LevelStateKey(level + 1), SavedProgress::kLocked),
                      SavedProgress::kLocked)
                << "level " << level << " cleared, the next one locked";
        }

        // And the campaign goes on from it, keeping every cleared level.
        const int before = Cleared(save);
        auto again = Play(std::make_unique<platform::MemorySettingsStore>(save));
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_FALSE(again.combats.empty());
        EXPECT_GE(again.cleared, before);
    }
}

}  // namespace
