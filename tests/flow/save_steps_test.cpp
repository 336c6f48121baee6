// One game step, one commit: a save killed between any two writes of a campaign holds the state before a step
// or after it, and the campaign goes on from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "frame/SavedProgress.h"
#include "frontends/headless/campaign.h"
#include "platform/settings_store.h"
#include "progression/Map.h"

namespace {

using Values = platform::MemorySettingsStore::Values;

// Keeps what a disk would hold after each commit. A kill after any write leaves the last commit before it,
// so the commits of one campaign are every save a kill at any moment could leave.
class CommitRecorder : public platform::SettingsStore {
  public:
    explicit CommitRecorder(std::shared_ptr<std::vector<Values>> commits) : commits_(std::move(commits)) {
        commits_->push_back({});
    }
    std::int32_t GetInt(std::string_view key, std::int32_t d) const override { return live_.GetInt(key, d); }
    std::string GetString(std::string_view key, const std::string& d) const override {
        return live_.GetString(key, d);
    }
    bool HasKey(std::string_view key) const override { return live_.HasKey(key); }
    void SetInt(std::string_view key, std::int32_t value) override {
        live_.SetInt(key, value);
        Written();
    }
    void SetString(std::string_view key, std::string_view value) override {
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

// Every commit of a campaign as it reached the store, with the keys it wrote (a batch that wrote nothing is
// a commit too).
struct Committed {
    Values values;
    std::set<std::string> written;
};

class EveryCommit : public platform::SettingsStore {
  public:
    EveryCommit(platform::MemorySettingsStore start, std::shared_ptr<std::vector<Committed>> commits)
        : commits_(std::move(commits)), live_(std::move(start)) {}
    std::int32_t GetInt(std::string_view key, std::int32_t d) const override { return live_.GetInt(key, d); }
    std::string GetString(std::string_view key, const std::string& d) const override {
        return live_.GetString(key, d);
    }
    bool HasKey(std::string_view key) const override { return live_.HasKey(key); }
    void SetInt(std::string_view key, std::int32_t value) override {
        live_.SetInt(key, value);
        Written(key);
    }
    void SetString(std::string_view key, std::string_view value) override {
        live_.SetString(key, value);
        Written(key);
    }
    void DeleteAll() override {
        live_.DeleteAll();
        Written("(all keys)");
    }

  protected:
    void CloseBatch() override { Record(); }

  private:
    void Written(std::string_view key) {
        pending_.emplace(key);
        if (!in_batch()) Record();
    }
    void Record() {
        commits_->push_back({live_.values(), std::move(pending_)});
        pending_.clear();
    }

    std::shared_ptr<std::vector<Committed>> commits_;
    platform::MemorySettingsStore live_;
    std::set<std::string> pending_;
};

platform::MemorySettingsStore FromValues(const Values& values) {
    platform::MemorySettingsStore save;
    for (const auto& [key, value] : values) {
        if (auto* n = std::get_if<std::int32_t>(&value))
            save.SetInt(key, *n);
        else
            save.SetString(key, std::get<std::string>(value));
    }
    return save;
}

// Feature levels gained over the Fighter's first "Attack": one per reward taken.
int FeaturesGained(const Values& values) {
    int gained = -1;
    for (const auto& [key, value] : values)
        if (key.starts_with("featureLevel[")) gained += std::max(0, std::get<std::int32_t>(value) + 1);
    return gained;
}

int Cleared(const Values& values) {
    return Cleared(FromValues(values));
}

TEST(SaveStepsTest, EveryCommitOfWholeCampaignsHoldsAStepWhole) {
    // A Fighter that has every feature at the highest level a reward gives: no victory offers anything.
    platform::MemorySettingsStore everything;
    for (int row = 0; row < 16; ++row) everything.SetInt(SavedProgress::FeatureLevelKey(row), 4);
    everything.SetInt(SavedProgress::kFighterLevel, 30);
    everything.SetInt(SavedProgress::kFighterAttackDamage, 40);
    everything.SetInt(SavedProgress::kFighterHpMaxBase, 70);
    everything.SetInt(SavedProgress::kFighterHp, 70);
    for (int level = 0; level < 3; ++level)
        everything.SetString(SavedProgress::LevelStateKey(level), SavedProgress::kCleared);
    everything.SetString(SavedProgress::LevelStateKey(3), SavedProgress::kPlayable);

    struct Case {
        const char* name;
        std::int32_t seed;
        frontends::CampaignOptions::Policy policy;
        platform::MemorySettingsStore start;
    };
    using Policy = frontends::CampaignOptions::Policy;
    const Case cases[] = {
        {"a fresh save, a reward at every victory", 7, Policy::Random, {}},
        {"a fresh save, some victories without a reward", 5, Policy::RandomOrNone, {}},
        {"a Fighter with nothing left to gain", 3, Policy::Random, everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto commits = std::make_shared<std::vector<Committed>>();
        frontends::CampaignOptions options;
        options.seed = c.seed;
        options.policy = c.policy;
        options.maxAttempts = 3;
        options.settings = std::make_unique<EveryCommit>(c.start, commits);
        auto played = frontends::PlayCampaign(std::move(options));
        ASSERT_TRUE(played.ok()) << played.error;
        ASSERT_FALSE(commits->empty());

        const int startGained = std::max(0, FeaturesGained(c.start.values()));
        const int startCleared = Cleared(c.start.values());
        EXPECT_GT(Cleared(commits->back().values), startCleared) << "the campaign wins some levels";
        int mapBuilds = 0;
        bool combatSeen = false;
        for (std::size_t k = 0; k < commits->size(); ++k) {
            SCOPED_TRACE("commit " + std::to_string(k) + " of " + std::to_string(commits->size()));
            const Committed& commit = (*commits)[k];
            // A reward and its cleared level arrive together.
            EXPECT_LE(FeaturesGained(commit.values) - startGained, Cleared(commit.values) - startCleared);
            // A cleared level has its next one open in the very commit that clears it.
            const auto save = FromValues(commit.values);
            for (int level = 0; level + 1 < Map::kLevelCount; ++level) {
                if (save.GetString(SavedProgress::LevelStateKey(level), "") != SavedProgress::kCleared)
                    continue;
                EXPECT_NE(save.GetString(SavedProgress::LevelStateKey(level + 1), SavedProgress::kLocked),
                          SavedProgress::kLocked)
                    << "level " << level;
            }
            // Before the first combat's level-up, the map is built: the states written in one commit.
            combatSeen = combatSeen || commit.written.contains(SavedProgress::kFighterLevel);
            const bool states =
                std::any_of(commit.written.begin(), commit.written.end(),
                            [](const std::string& key) { return key.starts_with("levelState["); });
            if (!combatSeen && states) ++mapBuilds;
        }
        EXPECT_EQ(mapBuilds, 1) << "building the map is one commit";
    }
}

}  // namespace
