// What the player does around a combat: the control-mode switch, the manual target pick, a defeat and its
// way back, the web-page buttons and the back key.
#include <gtest/gtest.h>

#include "game_session.h"
#include "platform/focus.h"
#include "presentation/ControlModeButton.h"

namespace {

using flow::Session;
using flow::StrongSave;

// Collects party 1, the Fighter's enemies, leaving out empty references. The list is built anew on
// each call and holds plain pointers, so fetch it again once combat time has passed instead of
// keeping it.
std::vector<Creature*> Monsters(Session& game) {
    std::vector<Creature*> out;
    for (auto& m : *game.combat().partyCreature[1])
        if (m) out.push_back(m.get());
    return out;
}

TEST(ControlModeTest, TheSwitchTogglesTheModeAndItsLabelAndClicks) {
    Session game(StrongSave());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    // A reference to the live text, so each step of the loop reads the label as the last touch
    // left it.
    auto& label = UI::i->combat->controlModeButton->modeText->text;
    auto* sound = game.fe().recorded_sound();
    // Cleared after the level was entered, so that only sounds from the switch onwards are
    // counted.
    sound->Clear();
    struct Step {
        CombatManager::ControlMode mode;
        const char* label;
    };
    // The combat starts in automatic mode, so the first touch must give Manual and the second must
    // lead back to Auto.
    for (const Step& step : {Step{CombatManager::ControlMode::Manual, "수동 전투중"},
                             Step{CombatManager::ControlMode::Auto, "자동 전투중"}}) {
        ASSERT_TRUE(game.Touch("ControlModeButton"));
        EXPECT_EQ(game.combat().GetControlMode(), step.mode);
        EXPECT_EQ(label, step.label);
    }
    int clicks = 0;
    // The comparison adds 1 for a click and 0 for any other sound, so combat sounds played
    // meanwhile do not disturb the count.
    for (auto& p : sound->played()) clicks += p.clip_path == "Sound/Effect/UI/Click";
    EXPECT_EQ(clicks, 2);
}

TEST(ManualTargetTest, TheTouchedMonsterBecomesTheTargetAndTimeFlowsAgain) {
    Session game(StrongSave({8}));
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 8));
    ASSERT_TRUE(game.Touch("ControlModeButton"));
    // With two or more monsters, the last one picked below differs from the first, so a pick that
    // merely fell on the front of the list would be noticed.
    ASSERT_GE(Monsters(game).size(), 2u);
    // The Fighter's turn waits for the pick: the prompt shows and combat time stands still.
    ASSERT_TRUE(game.RunUntil([&] { return game.combat().AttackTargetSeeker() == &game.fighter(); }, 20));
    EXPECT_TRUE(game.Shown("TargetText"));
    EXPECT_FALSE(game.combat().timeFlowing);
    // Stamina stands in for combat time: if time flowed during the following run, this value would
    // not stay exactly equal.
    const float stamina = Monsters(game).front()->GetStamina();
    game.fe().RunFor(1);
    EXPECT_EQ(Monsters(game).front()->GetStamina(), stamina);

    // Touching the Fighter itself changes nothing.
    EXPECT_TRUE(game.fe().TouchNode(game.fighter().node()));
    EXPECT_EQ(game.combat().AttackTargetSeeker(), &game.fighter());
    EXPECT_TRUE(game.Shown("TargetText"));
    EXPECT_FALSE(game.combat().timeFlowing);

    Creature* picked = Monsters(game).back();
    EXPECT_TRUE(game.fe().TouchNode(picked->node()));
    EXPECT_EQ(game.fighter().GetAttackTarget(), picked);
    EXPECT_FALSE(game.Shown("TargetText"));
    EXPECT_TRUE(game.combat().timeFlowing);
    EXPECT_EQ(game.combat().AttackTargetSeeker(), nullptr);
    const auto state = game.fighter().GetState();
    // Both states are accepted, because the Fighter may have to walk to its target or may strike
    // at once.
    EXPECT_TRUE(state == Creature::State::Moving || state == Creature::State::Attacking);
    // The picked monster is the one the Fighter goes for.
    platform::Ref<Creature> target = picked;
    // The monster may die within the run, so the reference is tested for empty before its hit
    // points are read; its disappearance counts as having been hit.
    ASSERT_TRUE(game.RunUntil([&] { return !target || target->GetHp() < target->GetHpMax(); }, 30));
}

TEST(ManualTargetTest, TheKeyboardsFocusPicksAMonsterAndOnlyWhileThePickIsAwaited) {
    Session game(StrongSave({8}));
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 8));
    ASSERT_TRUE(game.Touch("ControlModeButton"));
    auto& engine = game.fe().engine();
    // Collected afresh on each call, because what can take the focus changes when the Fighter
    // begins to wait.
    auto focusables = [&] {
        std::vector<platform::Focusable> out;
        platform::CollectFocusables(engine.scene(), engine.camera(), out);
        return out;
    };
    auto is_creature = [](const platform::Focusable& f) {
        return f.node->GetComponent<Creature>() != nullptr;
    };
    // Nobody waits: the combatants are not in the focus's way.
    for (const auto& f : focusables()) EXPECT_FALSE(is_creature(f)) << f.node->name();

    ASSERT_TRUE(game.RunUntil([&] { return game.combat().AttackTargetSeeker() == &game.fighter(); }, 20));
    // Every monster can take the focus now, the Fighter (who waits) cannot.
    std::size_t creatures = 0;
    for (const auto& f : focusables()) {
        if (!is_creature(f)) continue;
        ++creatures;
        EXPECT_NE(f.node, &game.fighter().node());
    }
    // Together with the check in the loop, the equal count means that no monster is left out.
    EXPECT_EQ(creatures, Monsters(game).size());

    // The first key shows the focus on a monster, the next moves it to another.
    platform::Focus focus;
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Right);
    ASSERT_TRUE(focus.current());
    Creature* first = focus.current()->GetComponent<Creature>();
    ASSERT_TRUE(first) << "the focus went to " << focus.current()->name();
    // The test does not assume where the monsters stand: it tries the directions in turn until the
    // focus leaves the first one. Landing on something that is no creature also ends the loop, and
    // the assertion after it then fails with that node's name.
    for (auto d : {platform::FocusDirection::Right, platform::FocusDirection::Left,
                   platform::FocusDirection::Up, platform::FocusDirection::Down}) {
        focus.Move(engine.scene(), engine.camera(), d);
        if (focus.current()->GetComponent<Creature>() != first) break;
    }
    Creature* picked = focus.current()->GetComponent<Creature>();
    ASSERT_TRUE(picked) << "the focus went to " << focus.current()->name();
    EXPECT_NE(picked, first);
    // Press returns the node it acted on; the checks after it expect the same results as a touch
    // on the monster.
    EXPECT_EQ(focus.Press(engine.scene(), engine.camera()), &picked->node());
    EXPECT_EQ(game.fighter().GetAttackTarget(), picked);
    EXPECT_EQ(game.combat().AttackTargetSeeker(), nullptr);
    EXPECT_TRUE(game.combat().timeFlowing);
}

TEST(ManualTargetTest, ATouchWithNobodyWaitingChangesNothing) {
    Session game(StrongSave({8}));
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 8));
    game.fe().RunFor(0.5f);
    // The precondition of the whole test: were the Fighter waiting, the touch would rightly pick a
    // target.
    ASSERT_EQ(game.combat().AttackTargetSeeker(), nullptr);
    Creature* monster = Monsters(game).back();
    platform::Ref<Creature> before = game.fighter().GetAttackTarget();
    const auto state = game.fighter().GetState();
    // State, target and time flow are compared with what they were before the touch, not with
    // fixed values, since the combat is already under way.
    const bool flowing = game.combat().timeFlowing;
    EXPECT_TRUE(game.fe().TouchNode(monster->node()));
    EXPECT_TRUE(game.fighter().GetAttackTarget() == before.get());
    EXPECT_EQ(game.fighter().GetState(), state);
    EXPECT_EQ(game.combat().timeFlowing, flowing);
    EXPECT_FALSE(game.Shown("TargetText"));
}

// A Fighter with one hit point against level 10.
std::unique_ptr<platform::MemorySettingsStore> WeakSave() {
    // Level 10 is made playable directly, and one hit point with an attack damage of 1 makes the
    // defeat certain enough for the test to rely on.
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    store->SetString(SavedProgress::LevelStateKey(10), "playable");
    store->SetInt(SavedProgress::kFighterLevel, 3);
    store->SetInt(SavedProgress::kFighterAttackDamage, 1);
    store->SetInt(SavedProgress::kFighterHpMaxBase, 1);
    store->SetInt(SavedProgress::kFighterHp, 1);
    return store;
}

TEST(DefeatTest, TheButtonClosesTheCombatHidesThePopupShowsTheMapAndRevivesTheFighter) {
    Session game(WeakSave());
    // The cast gives access to values(), the whole content of the store; a store of another type
    // would make it throw.
    auto& saved = dynamic_cast<platform::MemorySettingsStore&>(game.save());
    game.PlayToMap();
    // The progress: the combat's own records ("records." keys, kept beside it) are none of it, and the save's
    // digest, which seals them with the progress, changes with them.
    auto progress = [&saved] {
        auto values = saved.values();
        // Works on a copy, so the save itself keeps these entries. rfind with position 0 matches
        // only at the start of a key, which makes it a prefix test.
        std::erase_if(values, [](const auto& entry) {
            return entry.first.rfind("records.", 0) == 0 || entry.first == SavedProgress::kProgressDigest;
        });
        return values;
    };
    auto before = progress();
    // FightLevel returns false for a lost combat.
    ASSERT_FALSE(game.FightLevel(10));
    EXPECT_TRUE(game.Shown("DefeatPopup"));
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Dead);
    EXPECT_FALSE(Monsters(game).empty());
    // The dead Fighter has left its party while the monsters remain; the button has to undo both.
    EXPECT_TRUE(game.combat().partyCreature[0]->empty());

    ASSERT_TRUE(game.Touch("DefeatButton"));
    EXPECT_FALSE(game.Shown("DefeatPopup"));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("StatusView"));
    EXPECT_TRUE(Monsters(game).empty());
    // The list and the scene are checked separately, since an emptied party could still leave a
    // monster's node active.
    EXPECT_EQ(game.fe().FindActive("Monster"), nullptr);
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Standing);
    EXPECT_EQ(game.fighter().GetHp(), game.fighter().GetHpMax());
    // Exactly one entry: the revival must put the Fighter back without adding it twice.
    ASSERT_EQ(game.combat().partyCreature[0]->size(), 1u);
    EXPECT_EQ(game.combat().partyCreature[0]->front().get(), &game.fighter());
    EXPECT_EQ(game.fighter().SpellsNode()->child_count(), 0u);
    // The level stays as it was and nothing was written.
    EXPECT_EQ(game.LevelState(10), "playable");
    // Compares all remaining keys and values, so an added or removed key fails just as a changed
    // one does.
    EXPECT_TRUE(progress() == before);

    // The revived Fighter can go again.
    EXPECT_TRUE(game.Touch("LevelButton(Clone)", 10));
    // Reaching Playing again shows that the defeat left nothing behind that blocks a new combat.
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::Playing);
}

TEST(WebPageTest, TheForumAndChatButtonsOpenTheirAddresses) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    Session game(std::move(store));
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("CafeButton"));
    ASSERT_TRUE(game.Touch("ChattingButton"));
    auto& opened = game.fe().engine().device().opened_urls();
    // The addresses are recorded in the order of the touches, so the size is asserted before the
    // two entries are read by index.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], GRIDFIGHTER_CAFE_URL);
    EXPECT_EQ(opened[1], GRIDFIGHTER_CHAT_URL);
    EXPECT_TRUE(game.Shown("Map"));
}

TEST(BackKeyTest, QuittingOverTheVictoryPopupKeepsTheLevelUpAndNothingElse) {
    Session game(StrongSave());
    auto& saved = dynamic_cast<platform::MemorySettingsStore&>(game.save());
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    EXPECT_EQ(saved.GetInt(SavedProgress::kFighterLevel, 0), 31);
    // Taken while the popup is open, after the level-up has been saved, so the comparison below
    // covers only what quitting itself writes.
    auto before = saved.values();
    game.fe().PressBack();
    // A frame has to pass for the key press to be handled.
    game.fe().Step();
    EXPECT_TRUE(game.fe().engine().device().quit_requested());
    EXPECT_TRUE(saved.values() == before);
    // The victory alone does not mark the level as cleared: with the popup still open, the saved
    // state stays playable.
    EXPECT_EQ(game.LevelState(0), "playable");
}

}  // namespace
