// The names under which the progress is saved. Every player's save holds them: renaming one loses that part
// of every save, so they are written out here letter by letter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../combat/combat_fixture.h"
#include "frame/SavedProgress.h"

namespace {

// Pins the stored names from two sides. The first test compares each listed constant and key
// builder with a literal; the second plays a feature gain and a level-up and looks for the
// literals in the store, which would also catch game code writing under some other key.
TEST(SavedProgressKeys, KeepTheirNames) {
    // The key is a std::string so that EXPECT_EQ compares the characters; two plain char pointers
    // would be compared by address.
    struct Case {
        std::string key;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{SavedProgress::kFighterLevel, "fighterLevel"},
                                           {SavedProgress::kFighterAttackDamage, "fighterAttackDamage"},
                                           {SavedProgress::kFighterHpMaxBase, "fighterHpMaxBase"},
                                           {SavedProgress::kFighterHp, "fighterHp"},
                                           {SavedProgress::kOpeningShowed, "openingShowed"},
                                           {SavedProgress::FeatureLevelKey(0), "featureLevel[0]"},
                                           {SavedProgress::FeatureLevelKey(15), "featureLevel[15]"},
                                           {SavedProgress::LevelStateKey(0), "levelState[0]"},
                                           {SavedProgress::LevelStateKey(20), "levelState[20]"},
                                           {SavedProgress::kPlayable, "playable"},
                                           {SavedProgress::kCleared, "cleared"},
                                           {SavedProgress::kLocked, "locked"}})
        EXPECT_EQ(c.key, c.name);
}

TEST(SavedProgressKeys, ALevelUpAndAGainWriteThemUnderThoseNames) {
    combat_test::Game game;
    game.fighter().GainFeature("Haste");  // row 5 of the test table
    game.fighter().LevelUp();
    std::set<std::string> keys;
    for (auto& [key, value] : game.settings->values()) keys.insert(key);
    // The store may hold further keys, as only the presence of these is checked. "featureLevel[0]"
    // is expected although the test itself gains only row 5.
    for (const char* name : {"fighterLevel", "fighterAttackDamage", "fighterHpMaxBase", "fighterHp",
                             "featureLevel[0]", "featureLevel[5]"})
        EXPECT_TRUE(keys.contains(name)) << name;
}

}  // namespace
