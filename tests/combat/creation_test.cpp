// Creating the Fighter and the monsters, the start-up restore from the save, and the arrangement of a combat.
#include <algorithm>
#include <limits>
#include <set>

#include "combat_fixture.h"
#include "frame/SavedProgress.h"
#include "presentation/CreatureUI.h"

namespace combat_test {
namespace {

// Row positions in the test feature table.
constexpr int kAttackRow = 0;
// SavedProgress::FeatureLevelKey takes a row, while GetFeature takes a name, so these numbers must
// stay in step with the order of the test feature table.
constexpr int kHealthRow = 11;

TEST(FighterCreation, FirstRunHasTwelveHitPointsTenDamageAndTheBasicAttack) {
    // No save callback is given, so the start-up restore finds no progress and the Fighter gets
    // its first-run values.
    Game game;
    Fighter& f = game.fighter();
    EXPECT_EQ(f.node().name(), "Fighter");
    EXPECT_EQ(f.HpMaxBase(), 12);
    EXPECT_EQ(f.GetHpMax(), 12);
    EXPECT_EQ(f.GetHp(), 12);
    EXPECT_EQ(f.AttackDamage(), 10);
    EXPECT_EQ(f.Level(), 0);
    ASSERT_EQ(f.GetFeatures().size(), 1u);
    ASSERT_NE(f.GetFeature("Attack"), nullptr);
    EXPECT_EQ(f.GetFeature("Attack")->Level(), 0);
    // The default of -1 tells a missing key from a stored level 0: the basic attack must have been
    // written, not just gained in memory.
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(kAttackRow), -1), 0);
    EXPECT_EQ(f.GetSquare(), game.At(0, 1));
    EXPECT_EQ(f.GetPartyIndex(), 0);
    EXPECT_EQ(f.GetAlly(), game.manager().partyCreature[0]) << "ally is the very party list";
    EXPECT_EQ(f.GetEnemy(), game.manager().partyCreature[1]);
}

TEST(FighterCreation, SavedFeatureLevelsAreReplayedWithoutAnExtraAttack) {
    Options options;
    // The callback fills the settings store before the Fighter is restored from it, so a saved
    // state has to be given through Options and not set after Game is built.
    options.save = [](platform::SettingsStore& s) {
        s.SetInt(SavedProgress::FeatureLevelKey(kAttackRow), 2);
        s.SetInt(SavedProgress::FeatureLevelKey(kHealthRow), 0);
    };
    Game game(options);
    Fighter& f = game.fighter();
    // Two and not three: the saved "Attack" takes the place of the one a first run gives.
    ASSERT_EQ(f.GetFeatures().size(), 2u);
    EXPECT_EQ(f.GetFeature("Attack")->Level(), 2);
    EXPECT_EQ(f.GetFeature("Health")->Level(), 0);
    // Health at level 0 adds 10 to the base of 12, so a level of 0 means a feature that is owned,
    // not one that is absent.
    EXPECT_EQ(f.GetHpMax(), 12 + 10);
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(kAttackRow), -1), 2);
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(kHealthRow), -1), 0);
    // Attack at level 2 adds 2 to the Fighter's own attack damage of 10.
    EXPECT_EQ(f.GetTotalAttackDamage(), 10 + 2);
}

TEST(FighterCreation, ADamagedSavedLevelIsBroughtBackToTheTablesHighestLevel) {
    // The highest level in the table is 4, so 5 is the first value past the end, and 2000000000
    // stands for a number that could never be a row position.
    for (std::int32_t damaged : {5, 9, 2000000000}) {
        Options options;
        options.save = [damaged](platform::SettingsStore& s) {
            s.SetInt(SavedProgress::FeatureLevelKey(kAttackRow), damaged);
        };
        Game game(options);
        Fighter& f = game.fighter();
        ASSERT_NE(f.GetFeature("Attack"), nullptr);
        EXPECT_EQ(f.GetFeature("Attack")->Level(), 4) << damaged;
        // The corrected level is written back as well, so the next start reads 4 and not the
        // damaged number.
        EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(kAttackRow), -1), 4);
        EXPECT_NO_THROW(f.GetTotalAttackDamage());
    }
}

TEST(FighterCreation, SavedFighterValuesAreRestoredAtStartUp) {
    Options options;
    options.save = [](platform::SettingsStore& s) {
        s.SetInt(SavedProgress::kFighterLevel, 3);
        s.SetInt(SavedProgress::kFighterAttackDamage, 14);
        s.SetInt(SavedProgress::kFighterHpMaxBase, 17);
        s.SetInt(SavedProgress::kFighterHp, 9);
    };
    Game game(options);
    EXPECT_EQ(game.fighter().Level(), 3);
    EXPECT_EQ(game.fighter().AttackDamage(), 14);
    EXPECT_EQ(game.fighter().HpMaxBase(), 17);
    EXPECT_EQ(game.fighter().GetHpMax(), 17);
    EXPECT_EQ(game.fighter().GetHp(), 9);
    // The bar's horizontal scale is hit points over maximum, here 9 / 17, or about 0.53, so the
    // picture must follow the restored values and not the first-run 12 of 12.
    EXPECT_FLOAT_EQ(CreatureUI::Of(game.fighter())->hpBar->node().local_scale().x, 9.0f / 17.0f);
}

TEST(FighterCreation, HandEditedFighterValuesLoadClampedAndFightWithoutOverflow) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The first four fields are what the save holds, the want fields what the Fighter must have
    // after loading.
    struct Case {
        std::int32_t level, attackDamage, hpMaxBase, hp;
        std::int32_t wantLevel, wantAttackDamage, wantHpMaxBase, wantHp;
    };
    // The maximum is brought into range first and the hit points are then held between 0 and that
    // maximum: a saved 25 of 20 loads as 20, and -3 as 0. At the low end the maximum stops at 1
    // while attack damage and hit points stop at 0, so a division by the maximum never meets zero.
    const Case cases[] = {
        {kMax, 10, 1000, 1000, SavedProgress::kFighterLevelMax, 10, 1000, 1000},
        {5, kMax, kMax, kMax, 5, SavedProgress::kFighterAttackDamageMax, SavedProgress::kFighterHpMaxBaseMax,
         SavedProgress::kFighterHpMaxBaseMax},
        {5, kMin, kMin, kMin, 5, 0, 1, 0},
        {2, 11, 20, 25, 2, 11, 20, 20},  // more hit points than the maximum
        {2, 11, 20, -3, 2, 11, 20, 0},
    };
    for (const Case& c : cases) {
        Options options;
        options.save = [c](platform::SettingsStore& s) {
            s.SetInt(SavedProgress::kFighterLevel, c.level);
            s.SetInt(SavedProgress::kFighterAttackDamage, c.attackDamage);
            s.SetInt(SavedProgress::kFighterHpMaxBase, c.hpMaxBase);
            s.SetInt(SavedProgress::kFighterHp, c.hp);
        };
        // The clamping happens while the Fighter is restored, so each case needs a Game of its
        // own.
        Game game(options);
        Fighter& f = game.fighter();
        EXPECT_EQ(f.Level(), c.wantLevel) << c.level;
        EXPECT_EQ(f.AttackDamage(), c.wantAttackDamage) << c.attackDamage;
        EXPECT_EQ(f.HpMaxBase(), c.wantHpMaxBase) << c.hpMaxBase;
        EXPECT_EQ(f.GetHp(), c.wantHp) << c.hp;
        // The level-up, a heal, a hit and the total damage stay inside the range (the sanitizer build
        // checks).
        f.LevelUp();
        // Added plainly, even 1000 + 2147483647 would leave the 32-bit range, so the heal has to
        // stop at the maximum without forming that sum in 32 bits.
        f.Heal(kMax);
        EXPECT_EQ(f.GetHp(), f.GetHpMax());
        EXPECT_GE(f.GetTotalAttackDamage(), f.AttackDamage());
        f.TakeDamage(kMax);
        EXPECT_EQ(f.GetHp(), 0);
    }
}

TEST(FighterCreation, SumsAtTheEndsOfTheRangeStopThere) {
    Game game;
    Fighter& f = game.fighter();
    // The setters are used here instead of a save, so the limits applied on loading do not come
    // between, and the arithmetic itself meets the ends of the range.
    f.Level(std::numeric_limits<std::int32_t>::max());
    f.AttackDamage(std::numeric_limits<std::int32_t>::max());
    f.HpMaxBase(std::numeric_limits<std::int32_t>::max());
    // Were this value kept as it stands, taking 2147483647 from it would give -4294967294, far
    // below the 32-bit range; the hit must still end at 0.
    f.SetHp(std::numeric_limits<std::int32_t>::min() + 1);
    // Level and base maximum are already at the top, so any gain has to leave them there and not
    // wrap round to a negative number.
    f.LevelUp();
    EXPECT_EQ(f.Level(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(f.HpMaxBase(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(f.GetTotalAttackDamage(), std::numeric_limits<std::int32_t>::max());
    f.TakeDamage(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(f.GetHp(), 0);
}

TEST(FighterCreation, FeatureDebuggingAddsTheThreeDebugFeatures) {
    Options options;
    options.featureDebugging = true;
    Game game(options);
    for (const char* name : {"Attack", "DisasterEcho", "AbsorbBlood", "Poison"})
        EXPECT_NE(game.fighter().GetFeature(name), nullptr) << name;
    // Row 13 is Poison's in the test table; the default of -1 again tells a key never written from
    // level 0.
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(13), -1), 0) << "Poison's key is written";
}

TEST(FighterCreation, LevelUpLogsItsGainsAndSavesTheFourKeys) {
    Game game;
    // Below the maximum of 12, so that a heal hidden in the level-up would show.
    game.fighter().SetHp(7);
    // Drops the start-up lines, so the count of two below belongs to the level-up alone.
    game.engine().log().Clear();
    game.fighter().LevelUp();
    Fighter& f = game.fighter();
    EXPECT_EQ(f.Level(), 1);
    // The gains are drawn at random, hence ranges: 1 or 2 on the base maximum of 12, and 0 or 1 on
    // the attack damage of 10.
    EXPECT_GE(f.HpMaxBase(), 13);
    EXPECT_LE(f.HpMaxBase(), 14);
    EXPECT_GE(f.AttackDamage(), 10);
    EXPECT_LE(f.AttackDamage(), 11);
    EXPECT_EQ(f.GetHp(), 7) << "a level-up does not heal";
    auto& lines = game.engine().log().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "level 1");
    EXPECT_EQ(lines[1], "hpMax: " + std::to_string(f.GetHpMax()) +
                            ", attackDamage: " + std::to_string(f.AttackDamage()));
    EXPECT_EQ(game.settings->GetInt(SavedProgress::kFighterLevel, 0), 1);
    EXPECT_EQ(game.settings->GetInt(SavedProgress::kFighterAttackDamage, 0), f.AttackDamage());
    EXPECT_EQ(game.settings->GetInt(SavedProgress::kFighterHpMaxBase, 0), f.HpMaxBase());
    EXPECT_EQ(game.settings->GetInt(SavedProgress::kFighterHp, 0), 7);
}

TEST(MonsterCreation, TakesItsRowAndIsTheLastOfItsParty) {
    Game game;
    // The arguments are the monster's table row, then its square's x and y. This one joins first
    // so that "last of its party" below means something.
    Creature& first = game.AddMonster(3, 4, 1);
    Creature& m = game.AddMonster(2, 3, 0);
    EXPECT_EQ(m.node().name(), "Monster");
    EXPECT_EQ(m.GetHpMax(), 10);
    EXPECT_EQ(m.GetHp(), 10);
    EXPECT_EQ(m.AttackDamage(), 2);
    EXPECT_FLOAT_EQ(m.GetAttackTimeMax(), 1.8f);
    EXPECT_EQ(m.GetStaminaSpeed(), 30);
    EXPECT_EQ(m.node().GetComponent<platform::Sprite>()->picture, "Image/Monster/Slime");
    ASSERT_EQ(game.manager().partyCreature[1]->size(), 2u);
    EXPECT_EQ(game.manager().partyCreature[1]->back(), &m);
    EXPECT_EQ(m.GetEnemy(), game.fighter().GetAlly());
    EXPECT_EQ(game.At(3, 0)->creature, &m);
    // A monster's gains write nothing: the Fighter's "Attack" is all the progress saved.
    auto saved = game.settings->values();
    saved.erase(SavedProgress::kProgressDigest);
    EXPECT_EQ(saved.size(), 1u);
    // Leaving a party list is seen through every creature's lists.
    first.Destroy();
    EXPECT_EQ(game.fighter().GetEnemy()->size(), 1u);
}

TEST(Arrangement, MonstersStandOnDistinctPlacesAndTheFighterOnItsStart) {
    std::set<std::pair<int, int>> nine;
    for (auto [x, y] : CombatManager::kMonsterPlaces) nine.insert({x, y});
    std::set<std::size_t> sizesSeen;
    for (int level = 0; level <= 20; ++level) {
        for (int seed = 1; seed <= 6; ++seed) {
            Options options;
            options.tables = GameAssetsDir();
            // Levels stay below 977, so no two pairs of level and seed share a random seed: seed 2
            // at level 5 gives 1959.
            options.seed = seed * 977 + level;
            Game game(options);
            // Starts the stamina off zero; without this the check for 0 after the arrangement
            // would prove nothing.
            game.fighter().SetStamina(50);
            // ArrangeCreature picks its monsters by this index, so it must be set before the call.
            game.manager().currentLevelIndex = level;
            game.manager().ArrangeCreature();
            auto& monsters = *game.manager().partyCreature[1];
            ASSERT_GE(monsters.size(), 1u);
            ASSERT_LE(monsters.size(), 6u);
            sizesSeen.insert(monsters.size());
            std::set<std::pair<int, int>> places;
            for (auto& m : monsters) {
                std::pair<int, int> at{m->GetSquare()->x, m->GetSquare()->y};
                EXPECT_TRUE(nine.contains(at));
                places.insert(at);
            }
            // The set drops duplicates, so equal sizes mean that no two monsters share a square.
            EXPECT_EQ(places.size(), monsters.size()) << "level " << level << " seed " << seed;
            EXPECT_EQ(game.fighter().GetSquare(), game.At(0, 1));
            EXPECT_EQ(game.fighter().GetStamina(), 0.0f);
        }
    }
    EXPECT_TRUE(sizesSeen.contains(3)) << "some level gives a group of three";
}

// A monster left on the field by the tutorial's combat, which is never closed, keeps its square: a new one
// takes the next free place instead of standing on it, hidden under it. The draws are the same as without
// it, so the same monsters come, in the same order.
TEST(Arrangement, NoNewMonsterStandsOnOneLeftOnTheField) {
    int moved = 0;
    for (int level = 1; level <= 19; level += 3) {
        for (int seed = 1; seed <= 6; ++seed) {
            // Builds the same arrangement with or without a monster already on (3, 1). Both runs
            // use the same seed, so any difference between them comes from the leftover.
            auto arranged = [&](bool leftOver) {
                Options options;
                options.tables = GameAssetsDir();
                options.seed = seed * 131 + level;
                Game game(options);
                Creature* left = leftOver ? &game.AddMonster(0, 3, 1) : nullptr;
                game.manager().currentLevelIndex = level;
                game.manager().ArrangeCreature();
                std::vector<std::pair<int, int>> out;  // (hit points, square) of each new monster
                for (auto& m : *game.manager().partyCreature[1]) {
                    if (m.get() == left) continue;
                    if (leftOver) {
                        EXPECT_NE(m->GetSquare(), game.At(3, 1)) << "level " << level << " seed " << seed;
                    }
                    // The square is packed into one number, (3, 1) becoming 31, which stays unique
                    // while y is below 10.
                    out.push_back({m->GetHpMax(), m->GetSquare()->x * 10 + m->GetSquare()->y});
                }
                // The generator's state goes in as a last entry, in the place of the hit points.
                // The comparison of first members below therefore also checks that both runs ended
                // at the same point in the random sequence.
                out.push_back({static_cast<int>(game.engine().random().state()), 0});
                return out;
            };
            auto alone = arranged(false), beside = arranged(true);
            ASSERT_EQ(alone.size(), beside.size());
            for (std::size_t k = 0; k < alone.size(); ++k) EXPECT_EQ(alone[k].first, beside[k].first);
            // Hit points and generator state were just compared, so a difference left over here is
            // one of squares: some monster had to stand elsewhere.
            if (alone != beside) ++moved;
        }
    }
    // Guards against an empty proof: if no run had wanted (3, 1), the checks above would pass even
    // with the leftover ignored.
    EXPECT_GT(moved, 0) << "some arrangement would have used the square";
}

TEST(Arrangement, LastLevelIsFoughtAgainstRowFourteenAlone) {
    // Several seeds, to show that the opponent of the last level does not depend on the draw.
    for (int seed : {1, 2, 3}) {
        Options options;
        options.seed = seed;
        Game game(options);
        game.manager().currentLevelIndex = 20;
        game.manager().ArrangeCreature();
        auto& monsters = *game.manager().partyCreature[1];
        ASSERT_EQ(monsters.size(), 1u);
        EXPECT_EQ(monsters[0]->GetHpMax(), 200) << "row 14 of the test table";
    }
}

TEST(Arrangement, NoMatchingGroupFallsBackToRowZero) {
    Game game;
    game.manager().currentLevelIndex = 0;
    game.engine().log().Clear();
    game.manager().ArrangeCreature();
    auto& lines = game.engine().log().lines();
    ASSERT_EQ(lines.size(), 2u);
    // The Korean line reports the end of the search with 0 calculations and 0 candidates. It is
    // compared exactly, so rewording the log message breaks this test.
    EXPECT_EQ(lines[0], "종료 (0회 계산) (후보 0개)");
    EXPECT_EQ(lines[1], "no matching monster");
    ASSERT_EQ(game.manager().partyCreature[1]->size(), 1u);
    // 20 hit points mark row 0 of the test table.
    EXPECT_EQ((*game.manager().partyCreature[1])[0]->GetHpMax(), 20);
}

TEST(Arrangement, WalkLeftOverFromAClosedCombatEndsAtTheNextArrangement) {
    Game game;
    // With both stamina speeds at 0 nobody earns a turn by waiting, so the walk below comes from
    // FillStamina alone.
    game.fighter().SetStaminaSpeed(0);
    game.AddMonster(0, 4, 1).SetStaminaSpeed(0);
    game.Open();
    game.fighter().FillStamina();
    // Enough frames to start the walk but not to finish it; the assertion below makes sure the
    // combat is closed in mid-step.
    game.Step(3);
    ASSERT_EQ(game.fighter().GetState(), Creature::State::Moving);
    game.manager().CloseCombat();
    game.Step();
    game.manager().currentLevelIndex = 1;
    game.manager().ArrangeCreature();
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Standing);
    EXPECT_EQ(game.fighter().GetNextSquare(), nullptr);
    EXPECT_EQ(game.fighter().GetSquare(), game.At(0, 1));
    // The walk led from (0, 1) towards the monster at (4, 1), with (1, 1) reserved as the next
    // square. A reservation left behind would keep that square closed to path finding in the next
    // combat.
    EXPECT_EQ(std::count(PathManager::i->everClosedSquare.begin(), PathManager::i->everClosedSquare.end(),
                         game.At(1, 1)),
              0)
        << "the square reserved for the old walk is free again";
}

TEST(Encounter, WorkedExampleAtLevelOne) {
    Game game;
    game.manager().currentLevelIndex = 1;
    game.engine().log().Clear();
    auto group = game.manager().GetStartingMonsterIndex();
    // The result is optional, since a level may have no matching group; the assertion must come
    // before it is dereferenced.
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(*group, (std::vector<int>{1, 0}));
    ASSERT_EQ(game.engine().log().lines().size(), 1u);
    // The 7 calculations pin the course of the search and not just its result, so a change in the
    // order or pruning shows here even when the group is the same. A single candidate leaves
    // nothing to choose between.
    EXPECT_EQ(game.engine().log().lines()[0], "종료 (7회 계산) (후보 1개)");
}

TEST(Encounter, AdjustedCostOfGroups) {
    Game game;
    struct Case {
        std::vector<int> group;
        std::int32_t cost;
    };
    // A group's cost is not a plain sum: if it were, three of row 0 at 75 would make one worth 25,
    // and rows 1 and 0 together would cost 37 + 25 = 62, not 70. An empty group must give 0.
    for (const Case& c : std::vector<Case>{{{1}, 37}, {{1, 0}, 70}, {{0, 0, 0}, 75}, {{}, 0}})
        EXPECT_EQ(game.manager().GetAdjustedXp(c.group), c.cost);
    EXPECT_FLOAT_EQ(game.manager().Multiplier(1), 1.5f);
    // The enumerator's value serves as the column index, so reordering CharacterData would
    // silently read another column.
    EXPECT_EQ(CombatManager::characterData[19][static_cast<int>(CombatManager::CharacterData::Hard)], 7300);
}

}  // namespace
}  // namespace combat_test
