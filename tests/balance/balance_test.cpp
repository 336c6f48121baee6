// The balance of the shipped tables, played as whole campaigns in the game itself on fixed seeds: the first
// level is easy, nearly every run clears the map, the share of first attempts won falls as the levels rise to
// a boss won at once about half the time, combats last from a quarter of a minute to two minutes, and every
// feature wins more of the combats after it than taking nothing would. docs/balance.md explains the method
// and gives the figures these seeds produce; tools/balance/run_campaigns.py measures the same campaigns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CSVReader.h"
#include "frame/GameFiles.h"
#include "frontends/headless/campaign.h"
#include "platform/resources.h"

namespace {

using frontends::CampaignOptions;
using frontends::CampaignResult;

constexpr int kLevels = 21;
constexpr int kBoss = kLevels - 1;
// Campaigns of each kind, seeds 1 to kSeeds (the runner's defaults).
constexpr int kSeeds = 200;

// The goals.
constexpr double kFirstLevelRate = 0.95;
constexpr double kClearedShare = 0.90;
constexpr double kBossRateLow = 0.30;
constexpr double kBossRateHigh = 0.70;
constexpr double kShortestMedian = 15.0;
constexpr double kLongestMedian = 120.0;
// "Falls": each stretch's mean first-attempt rate is below the stretch before it, the boss below the last.
constexpr int kStretches[][2] = {{0, 6}, {7, 13}, {14, 19}};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

#if defined(__OPTIMIZE__)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

// Hundreds of campaigns take a minute in an optimised build and far longer under the sanitizers or without
// optimisation; the sanitizers see the campaign code through the tool's own tests.
#define SKIP_UNLESS_FULL_SPEED()                                                                   \
    do {                                                                                           \
        if (kSanitized) GTEST_SKIP() << "balance campaigns are not played in the sanitizer build"; \
        if (!kOptimised) GTEST_SKIP() << "balance campaigns are played in optimised builds only";  \
    } while (false)

std::vector<CampaignResult> PlayCampaigns(CampaignOptions::Policy policy) {
    std::vector<CampaignResult> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        CampaignOptions options;
        options.seed = seed;
        options.policy = policy;
        runs.push_back(frontends::PlayCampaign(std::move(options)));
        EXPECT_TRUE(runs.back().ok()) << "seed " << seed << ": " << runs.back().error;
    }
    return runs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// {level: won} for the first attempt at every level a campaign played.
std::map<int, bool> FirstAttempts(const CampaignResult& run) {
    std::map<int, bool> won;
    for (const auto& c : run.combats)
        if (c.attempt == 1) won[c.level] = c.victory;
    return won;
}

struct Gain {
    double with = 0, without = 0, gain = 0, halfWidth = 0;
    int taken = 0;
    bool measured = false;
};

// Per level, the outcomes with and without; the level-weighted difference, as the runner computes it.
Gain Stratified(const std::map<int, std::pair<std::vector<double>, std::vector<double>>>& groups) {
    double sw = 0, s1 = 0, s0 = 0, svar = 0;
    for (const auto& [level, arms] : groups) {
        const auto& [with, without] = arms;
        if (with.empty() || without.empty()) continue;
        const double n1 = static_cast<double>(with.size()), n0 = static_cast<double>(without.size());
        const double m1 = Mean(with), m0 = Mean(without);
        double v1 = 0, v0 = 0;
        for (double y : with) v1 += (y - m1) * (y - m1);
        for (double y : without) v0 += (y - m0) * (y - m0);
        v1 /= n1;
        v0 /= n0;
        const double w = n1 * n0 / (n1 + n0);
        sw += w;
        s1 += w * m1;
        s0 += w * m0;
        svar += w * w * (v1 / n1 + v0 / n0);
    }
    Gain g;
    if (sw == 0) return g;
    g.measured = true;
    g.with = s1 / sw;
    g.without = s0 / sw;
    g.gain = (s1 - s0) / sw;
    g.halfWidth = 1.96 * std::sqrt(svar) / sw;
    return g;
}

// What taking a feature is worth against taking nothing, from campaigns in which one victory in four takes no
// reward: each victory after which the feature was taken for the first time, against each victory at the same
// level after which nothing was taken and the feature had not been taken yet; the outcome of a victory is the
// share of the levels after it won at the first attempt (a level never reached counts as not won).
std::map<std::string, Gain> FeatureGains(const std::vector<CampaignResult>& runs) {
    std::set<std::string> names;
    for (const auto& run : runs)
        for (const auto& c : run.combats) {
            for (const auto& f : c.features) names.insert(f.first);
            if (c.reward) names.insert(*c.reward);
        }
    std::map<std::string, Gain> gains;
    for (const std::string& name : names) {
        std::map<int, std::pair<std::vector<double>, std::vector<double>>> groups;
        int taken = 0;
        for (const auto& run : runs) {
            const auto won = FirstAttempts(run);
            std::set<std::string> before;
            for (const auto& c : run.combats) {
                if (!c.victory) continue;
                if (c.level < kBoss && !before.count(name) && (!c.reward || *c.reward == name)) {
                    double share = 0;
                    for (int level = c.level + 1; level < kLevels; ++level) {
                        auto it = won.find(level);
                        share += it != won.end() && it->second;
                    }
                    share /= kLevels - 1 - c.level;
                    if (c.reward) {
                        groups[c.level].first.push_back(share);
                        ++taken;
                    } else {
                        groups[c.level].second.push_back(share);
                    }
                }
                if (c.reward) before.insert(*c.reward);
            }
        }
        gains[name] = Stratified(groups);
        gains[name].taken = taken;
    }
    return gains;
}

std::vector<std::string> FeatureTypeNames() {
    std::ifstream in(game_files::AssetsRoot() / "Feature.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> names;
    for (const auto& row : CSVReader::Parse(text.str())) names.push_back(row.at("TypeName").AsText());
    return names;
}

std::string Percent(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", x * 100);
    return buffer;
}

TEST(BalanceTest, LevelsFallFromAnEasyStartToABossWonAtOnceAboutHalfTheTime) {
    SKIP_UNLESS_FULL_SPEED();
    const auto runs = PlayCampaigns(CampaignOptions::Policy::Random);

    std::vector<int> wins(kLevels), tries(kLevels);
    std::vector<std::vector<double>> seconds(kLevels);
    int cleared = 0;
    for (const auto& run : runs) {
        cleared += run.cleared == kLevels;
        for (const auto& c : run.combats) {
            seconds[static_cast<std::size_t>(c.level)].push_back(c.seconds);
            if (c.attempt != 1) continue;
            ++tries[static_cast<std::size_t>(c.level)];
            wins[static_cast<std::size_t>(c.level)] += c.victory;
        }
    }
    std::vector<double> rate(kLevels), median(kLevels);
    std::ostringstream table;
    table << "level  first-attempt wins  median combat\n";
    for (std::size_t level = 0; level < kLevels; ++level) {
        ASSERT_GT(tries[level], 0) << "no campaign reached level " << level;
        rate[level] = static_cast<double>(wins[level]) / tries[level];
        median[level] = Median(seconds[level]);
        table << level << "  " << Percent(rate[level]) << " of " << tries[level] << "  " << median[level]
              << " s\n";
    }
    const double clearedShare = static_cast<double>(cleared) / kSeeds;
    table << "cleared all levels: " << Percent(clearedShare) << "\n";
    std::printf("%s", table.str().c_str());

    EXPECT_GE(rate[0], kFirstLevelRate) << table.str();
    EXPECT_GE(clearedShare, kClearedShare) << table.str();
    EXPECT_GE(rate[kBoss], kBossRateLow) << table.str();
    EXPECT_LE(rate[kBoss], kBossRateHigh) << table.str();
    for (std::size_t level = 0; level < kLevels; ++level) {
        EXPECT_GE(median[level], kShortestMedian) << "level " << level;
        EXPECT_LE(median[level], kLongestMedian) << "level " << level;
    }
    double previous = 2.0;
    for (const auto& [first, last] : kStretches) {
        const std::vector<double> part(rate.begin() + first, rate.begin() + last + 1);
        const double mean = Mean(part);
        std::printf("levels %d-%d: %s\n", first, last, Percent(mean).c_str());
        EXPECT_LT(mean, previous) << "levels " << first << "-" << last
                                  << " are won at once no less often than "
                                  << "the levels before them\n"
                                  << table.str();
        previous = mean;
    }
    EXPECT_LT(rate[kBoss], previous) << table.str();
}

TEST(BalanceTest, EveryFeatureTakenWinsMoreOfTheLevelsAfterItThanNoReward) {
    SKIP_UNLESS_FULL_SPEED();
    const auto runs = PlayCampaigns(CampaignOptions::Policy::RandomOrNone);
    const auto gains = FeatureGains(runs);

    std::ostringstream table;
    table << "feature  first taken  with  without  gain (95 % interval)\n";
    for (const auto& [name, g] : gains)
        table << name << "  " << g.taken << "  " << Percent(g.with) << "  " << Percent(g.without) << "  "
              << Percent(g.gain) << " +- " << Percent(g.halfWidth) << "\n";
    std::printf("%s", table.str().c_str());

    const std::vector<std::string> names = FeatureTypeNames();
    ASSERT_FALSE(names.empty()) << "no feature table under " << game_files::AssetsRoot();
    for (const std::string& name : names) {
        auto it = gains.find(name);
        ASSERT_NE(it, gains.end()) << name << " was never taken\n" << table.str();
        EXPECT_TRUE(it->second.measured) << name << "\n" << table.str();
        EXPECT_GT(it->second.gain, 0.0)
            << name << " wins no more of the levels after it than taking nothing\n"
            << table.str();
    }
}

}  // namespace
