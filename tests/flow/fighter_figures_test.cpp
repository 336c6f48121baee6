// The Fighter's level, hit points and attack on the map and in the status view, and the warning colours of
// low hit points.
#include <gtest/gtest.h>

#include "game_session.h"
#include "progression/FighterFigures.h"

namespace {

using flow::Session;

// A game on its map with a saved Fighter of level 4, attack 13 and `hp` of 30 base hit points.
std::unique_ptr<Session> OnMapWith(std::int32_t hp) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    // Without this key the title would lead to the opening instead of the map, and PlayToMap's
    // check that the map shows would fail.
    store->SetString(SavedProgress::kOpeningShowed, "True");
    store->SetInt(SavedProgress::kFighterLevel, 4);
    store->SetInt(SavedProgress::kFighterAttackDamage, 13);
    store->SetInt(SavedProgress::kFighterHpMaxBase, 30);
    store->SetInt(SavedProgress::kFighterHp, hp);
    auto game = std::make_unique<Session>(std::move(store));
    game->PlayToMap();
    game->fe().Step();
    return game;
}

// Null when the screen is not active or holds no figures, so the tests assert on the result before
// using it. The map and the status view have figures of their own, hence the search from a named
// screen.
FighterFigures* FiguresOn(const std::string& screen) {
    platform::Node* node = platform::FindActiveNode(platform::Engine::Get().scene(), screen);
    return node ? node->GetComponentInChildren<FighterFigures>() : nullptr;
}

TEST(FighterFiguresTest, TheMapShowsTheFightersLevelHitPointsAndAttack) {
    auto game = OnMapWith(25);
    FighterFigures* figures = FiguresOn("Map");
    ASSERT_NE(figures, nullptr);
    Fighter& f = game->fighter();
    EXPECT_EQ(figures->levelText->text, "레벨 4");
    EXPECT_EQ(figures->hpText->text, "체력 25/" + std::to_string(f.GetHpMax()));
    EXPECT_EQ(figures->attackText->text, "공격력 " + std::to_string(f.GetTotalAttackDamage()));
    EXPECT_FALSE(figures->Warning());

    // They follow the Fighter (a revival after a defeat, a level-up after a victory).
    f.SetHp(f.GetHpMax());
    // The hit points were filled before the level changed, while the expected text reads the
    // maximum afterwards: a level that raised the maximum and left the hit points behind would
    // fail below.
    f.Level(5);
    game->fe().Step();
    EXPECT_EQ(figures->levelText->text, "레벨 5");
    EXPECT_EQ(figures->hpText->text,
              "체력 " + std::to_string(f.GetHpMax()) + "/" + std::to_string(f.GetHpMax()));
}

TEST(FighterFiguresTest, LessThanAThirdOfTheHitPointsShowsInWarningColours) {
    // The limit is strict: 9 of 27 is exactly a third and gives no warning, 8 of 27 does. A
    // maximum of zero gives none, although no hit points are left.
    struct Case {
        std::int32_t hp, hpMax;
        bool warning;
    } cases[] = {{9, 27, false}, {8, 27, true}, {10, 30, false}, {9, 30, true}, {0, 12, true}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(FighterFigures::LowHp(c.hp, c.hpMax), c.warning) << c.hp << "/" << c.hpMax;

    auto game = OnMapWith(9);
    FighterFigures* figures = FiguresOn("Map");
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(game->fighter().GetHpMax(), 30);
    EXPECT_TRUE(figures->Warning());
    EXPECT_EQ(figures->hpText->color, FighterFigures::kWarning);
    EXPECT_EQ(figures->band->color, figures->bandWarningColor);
    EXPECT_EQ(figures->band->color.a, 1.0f) << "nothing of the map shows through the strip";
    // Ten of 30 is exactly a third, so a single hit point more ends the warning. This edge rests
    // on the maximum of 30 asserted above.
    game->fighter().SetHp(10);
    game->fe().Step();
    EXPECT_FALSE(figures->Warning());
    EXPECT_EQ(figures->hpText->color, FighterFigures::kNormal);
    EXPECT_EQ(figures->band->color, figures->bandColor);
    EXPECT_EQ(figures->band->color.a, 1.0f);
}

TEST(FighterFiguresTest, TheStatusViewShowsTheSameFiguresBesideTheFeatures) {
    auto game = OnMapWith(9);
    // Opened directly, not by a touch. The map has to stay active beneath it, since FiguresOn
    // finds active nodes and both screens are compared.
    UI::i->statusView->Open();
    game->fe().Step();
    FighterFigures* onMap = FiguresOn("Map");
    FighterFigures* inView = FiguresOn("StatusView");
    ASSERT_NE(onMap, nullptr);
    ASSERT_NE(inView, nullptr);
    EXPECT_EQ(inView->levelText->text, onMap->levelText->text);
    EXPECT_EQ(inView->hpText->text, onMap->hpText->text);
    EXPECT_EQ(inView->attackText->text, onMap->attackText->text);
    EXPECT_TRUE(inView->Warning());
}

TEST(FighterFiguresTest, TheLargestFiguresASaveMayHoldReadInThreeFiguresAndAUnit) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    store->SetInt(SavedProgress::kFighterLevel, 1000000);
    store->SetInt(SavedProgress::kFighterAttackDamage, 1000010);
    store->SetInt(SavedProgress::kFighterHpMaxBase, 2000012);
    store->SetInt(SavedProgress::kFighterHp, 1999999);
    Session game(std::move(store));
    game.PlayToMap();
    game.fe().Step();
    FighterFigures* figures = FiguresOn("Map");
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->levelText->text, "레벨 1M");
    // 1999999 is cut to 1.99M; rounding would give 2.00M. Searching back from position 0 tests the
    // start of the text alone, as the maximum after the slash is the Fighter's to work out.
    EXPECT_EQ(figures->hpText->text.rfind("체력 1.99M/", 0), 0u) << figures->hpText->text;
    // The Korean word takes the same bytes on both sides, so this bounds the numbers: two of five
    // characters with a slash between.
    EXPECT_LE(figures->hpText->text.size(), std::string("체력 99.9k/99.9k").size());
    EXPECT_EQ(figures->attackText->text.rfind("공격력 1M", 0), 0u) << figures->attackText->text;
}

}  // namespace
