// The turn cycle, the action pipeline and the combat loop: timing, walking, hits, queued actions, the extra
// attack, the result wait, manual targeting and the tutorial's steps.
#include <algorithm>

#include "combat_fixture.h"
#include "presentation/CreatureUI.h"

namespace combat_test {
namespace {

// Works with a stamina speed of 0 too, so a test can freeze the Fighter and still choose the frame
// in which its turn begins.
void Over(Creature& c) {
    c.FillStamina();  // the turn starts at the next tick
}

// The parameter is the frame time in seconds.
class TurnTiming : public ::testing::TestWithParam<float> {};

TEST_P(TurnTiming, FighterFirstAfterAboutTwoPointTwoSecondsMonsterAfterThreePointThree) {
    float dt = GetParam();
    Options options;
    options.frameTime = dt;
    Game game(options);
    // Far from the Fighter on purpose. Its walk of three squares takes about 3.5 s, so no attack
    // stops time before the monster's own turn at 3.3 s.
    Creature& m = game.AddMonster(3, 4, 2);
    std::vector<std::pair<const Creature*, double>> turns;
    // The handle has to stay in scope: the listening lasts as long as it does.
    auto listening = game.manager().events().Listen([&](const combat::CombatEvent& e) {
        if (e.kind == combat::CombatEvent::Kind::Turn) turns.emplace_back(e.creature, game.Now());
    });
    // Taken before the opening, as both gauges start from empty there.
    double opened = game.Now();
    game.Open();
    // Longer than 100 / 30 plus the longest frame, 3.43 s, so the second turn is inside the run at
    // every frame time.
    game.RunFor(3.6f);
    ASSERT_GE(turns.size(), 2u);
    EXPECT_EQ(turns[0].first, &game.fighter());
    // A gauge of 100 filled at 45 a second takes 2.22 s. The turn may not come earlier, and at
    // most one frame later: with frames of 0.1 s it comes at 2.3 s, under the bound of 2.32 s.
    EXPECT_GT(turns[0].second - opened, 100.0 / 45.0 - 1e-4);
    EXPECT_LE(turns[0].second - opened, 100.0 / 45.0 + dt + 1e-4);
    EXPECT_EQ(turns[1].first, &m);
    EXPECT_GT(turns[1].second - opened, 100.0 / 30.0 - 1e-4);
    EXPECT_LE(turns[1].second - opened, 100.0 / 30.0 + dt + 1e-4);
}

// From 240 frames a second down to 10, to show that the timing does not hang on the frame rate.
INSTANTIATE_TEST_SUITE_P(FrameTimes, TurnTiming, ::testing::Values(1 / 240.0f, 1 / 60.0f, 1 / 30.0f, 0.1f));

// A field on which nothing moves by itself: the Fighter and the monsters made by Frozen have a
// stamina speed of 0, and a test starts each turn with Over.
class Field : public ::testing::Test {
  protected:
    Field() { game.fighter().SetStaminaSpeed(0); }
    Creature& Frozen(int row, int x, int y) {
        Creature& m = game.AddMonster(row, x, y);
        m.SetStaminaSpeed(0);
        return m;
    }
    // The list can hold a square more than once, so the tests count entries instead of asking
    // whether the square is in it. A leftover or doubled closing would otherwise go unseen.
    std::size_t Closings(Square* s) {
        auto& closed = PathManager::i->everClosedSquare;
        return static_cast<std::size_t>(std::count(closed.begin(), closed.end(), s));
    }
    Fighter& fighter() { return game.fighter(); }
    Game game;
};

TEST_F(Field, DiagonalNeighbourIsAttackedWithoutWalking) {
    // (1, 1) and (2, 2) touch only at a corner, which is near enough for an attack.
    fighter().SetPosition(game.At(1, 1));
    Frozen(3, 2, 2);
    game.Open();
    Over(fighter());
    game.Step();
    EXPECT_EQ(fighter().GetState(), Creature::State::Attacking);
    EXPECT_EQ(fighter().GetSquare(), game.At(1, 1));
    EXPECT_TRUE(CreatureUI::Of(fighter())->attackIcon->node().active_self());
}

TEST_F(Field, WalkReservesTheNextSquareAndArrivesOnIt) {
    Frozen(3, 4, 1);
    game.Open();
    Over(fighter());
    game.Step();
    ASSERT_EQ(fighter().GetState(), Creature::State::Moving);
    // During a walk two squares are closed at once: the one being left, where the Fighter still
    // counts as standing, and the one reserved ahead, so that nobody else can choose it.
    Square* next = fighter().GetNextSquare();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->x, 1);
    EXPECT_EQ(Closings(next), 1u);
    EXPECT_EQ(next->squareText->text, "C");
    EXPECT_EQ(Closings(game.At(0, 1)), 1u);
    // The outcome of the wait is not checked here; if it ran out, the comparison with next below
    // would fail.
    game.RunUntil([&] { return fighter().GetSquare() != game.At(0, 1); }, 5.0f);
    EXPECT_EQ(fighter().GetSquare(), next);
    EXPECT_EQ(Closings(next), 1u) << "the new square is left with one closing";
    EXPECT_EQ(Closings(game.At(0, 1)), 0u) << "and the old one with none";
    EXPECT_EQ(game.At(0, 1)->squareText->text, "");
    // Compared exactly and without another step, so the gauge has to be placed in the same frame
    // as the Fighter's arrival.
    platform::Vec3 screen = game.engine().camera().WorldToScreen(fighter().node().world_position());
    EXPECT_EQ(CreatureUI::Of(fighter())->node().world_position(), screen) << "the gauge follows at once";
    // Two squares of 2 units at 1.7 units a second, then the attack on the neighbour.
    game.RunUntil([&] { return fighter().GetState() == Creature::State::Attacking; }, 5.0f);
    // The monster is on (4, 1), so the walk ends one square short of it.
    EXPECT_EQ(fighter().GetSquare(), game.At(3, 1));
}

TEST_F(Field, HitWhileWalkingAttackingOrStanding) {
    Creature& m = Frozen(3, 4, 1);
    game.Open();
    // Calls the attack's result directly instead of queueing an action. Time therefore keeps
    // flowing and the recovery starts in the same call. The target must be set first, since the
    // result acts on it.
    auto hit = [&] {
        Feature* attack = m.GetFeature("Attack");
        attack->SetTarget(&fighter());
        attack->Result();
        EXPECT_EQ(fighter().GetState(), Creature::State::Hitted);
        EXPECT_TRUE(CreatureUI::Of(fighter())->hittedMark->active_self());
        // The recovery takes half a second; two seconds are only the limit of the wait.
        game.RunUntil([&] { return fighter().GetState() != Creature::State::Hitted; }, 2.0f);
        EXPECT_FALSE(CreatureUI::Of(fighter())->hittedMark->active_self());
    };

    // Walking: back to the same square after half a second.
    Over(fighter());
    // The first frame starts the turn and the others walk a little way, so the hit lands between
    // two squares.
    game.Step(5);
    ASSERT_EQ(fighter().GetState(), Creature::State::Moving);
    // Remembered to show that the walk goes on to the same reserved square and that no new path is
    // chosen.
    Square* next = fighter().GetNextSquare();
    hit();
    EXPECT_EQ(fighter().GetState(), Creature::State::Moving);
    EXPECT_EQ(fighter().GetNextSquare(), next);

    // Attacking: the gauge starts again from empty.
    game.RunUntil([&] { return fighter().GetState() == Creature::State::Attacking; }, 6.0f);
    // Half a second of filling, so that a restart from empty can be told from a gauge that merely
    // paused.
    game.Step(30);
    ASSERT_GT(fighter().GetAttackTime(), 0.4f);
    hit();
    EXPECT_EQ(fighter().GetState(), Creature::State::Attacking);
    // A margin of three frames, as the gauge begins to fill again at once.
    EXPECT_LT(fighter().GetAttackTime(), 0.05f);

    // Standing: the stamina gauge keeps its value.
    fighter().EndTurn();
    // Set after EndTurn, which empties the gauge. Half full is also too little to start a turn
    // during the recovery.
    fighter().SetStamina(50);
    hit();
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing);
    EXPECT_EQ(fighter().GetStamina(), 50.0f);
}

TEST_F(Field, ActionsQueuedInOneFramePlayInOrderAndTimeFlowsAfterTheLast) {
    Frozen(3, 4, 1);
    for (const char* name : {"SurvivalInstinct", "SecondWind", "AbsorbBlood"}) fighter().GainFeature(name);
    game.Open();  // sets the counter back to 0
    dynamic_cast<SecondWind*>(fighter().GetFeature("SecondWind"))->Turn(2);
    // Low enough for the heals to have something to restore.
    fighter().SetHp(5);
    ActionLog log;
    // The end of the turn queues SurvivalInstinct and SecondWind; AbsorbBlood is then added behind
    // them by hand, all before a frame has passed.
    fighter().EndTurn();
    fighter().CreateLogic(fighter().GetFeature("AbsorbBlood"), &fighter());
    bool flowedEarly = false;
    std::vector<bool> iconShown;
    game.RunUntil(
        [&] {
            if (game.manager().currentLogic)
                iconShown.push_back(CreatureUI::Of(fighter())->featureIcon->node().active_self());
            bool done = game.manager().logic.empty();
            // The queue must hold time still from its first action to its last, including the gaps
            // between them. The scene's first two frames are left out.
            if (!done && game.engine().scene().frame_count() > 2 && game.manager().timeFlowing)
                flowedEarly = true;
            return done;
        },
        20.0f);
    EXPECT_EQ(log.started, (std::vector<std::string>{"SurvivalInstinct", "SecondWind", "AbsorbBlood"}));
    EXPECT_FALSE(flowedEarly);
    EXPECT_TRUE(game.manager().timeFlowing);
    EXPECT_FALSE(CreatureUI::Of(fighter())->featureIcon->node().active_self());
    // The three heals would give 16, but the Fighter's hit points stop at their largest value, 12.
    EXPECT_EQ(fighter().GetHp(), std::min(12, 5 + 2 + 4 + 5));
}

TEST_F(Field, PhaseNeverEndsAtExactlyItsLength) {
    Creature& m = Frozen(3, 1, 1);
    game.Open();
    // One frame is now exactly as long as a phase. The first brings the phase to 1.15, which is
    // not over its length, so the cause goes on; the second makes 2.30 and brings the result.
    game.frontend->set_frame_time(Logic::kPhaseTime);
    fighter().CreateLogic(fighter().GetFeature("Attack"), &m);
    game.Step();  // starts the action; its first frame adds 1.15
    ASSERT_TRUE(game.manager().currentLogic);
    EXPECT_EQ(game.manager().currentLogic->GetState(), Logic::State::Causing);
    // The damage belongs to the result, so nothing is lost during the cause.
    EXPECT_EQ(m.GetHp(), 30);
    game.Step();
    EXPECT_EQ(game.manager().currentLogic->GetState(), Logic::State::Resulting);
    EXPECT_EQ(m.GetHp(), 20);
}

TEST_F(Field, ExtraAttackAtFullChanceGivesExactlyOneMoreAttack) {
    fighter().SetPosition(game.At(3, 1));
    // 200 hit points outlast both attacks. A dead target would end the turn before the extra one.
    Creature& dragon = Frozen(14, 4, 1);
    fighter().GainFeature("ExtraAttack");
    game.Open();
    ActionLog log;
    Over(fighter());
    // Both conditions are needed: the queue is also empty between the two attacks, and the second
    // is already logged when it has only just started.
    game.RunUntil([&] { return log.started.size() == 2 && game.manager().logic.empty(); }, 20.0f);
    game.Step();
    EXPECT_EQ(log.started, (std::vector<std::string>{"Attack", "Attack"}));
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing) << "the second attack ends the turn";
    EXPECT_EQ(dragon.GetHp(), 200 - 20);
    // Back at 0, so the next turn can have its extra attack again.
    EXPECT_EQ(dynamic_cast<ExtraAttack*>(fighter().GetFeature("ExtraAttack"))->attackCount, 0);
}

TEST_F(Field, KillInsideAnActionThenTheDeathActionsThenVictoryTwoSecondsAfterTheQueueEmpties) {
    fighter().GainFeature("DisasterEcho");
    fighter().GainFeature("AbsorbBlood");
    // One attack kills it, and it is the only monster, so its death decides the combat.
    Creature& slime = Frozen(2, 1, 1);
    game.Open();
    ActionLog log;
    Over(fighter());
    // The result is known as soon as the monster dies, inside the attack, while the combat still
    // plays on with the two death actions queued.
    ASSERT_TRUE(
        game.RunUntil([&] { return game.manager().GetResult() != CombatManager::Result::None; }, 10.0f));
    EXPECT_EQ(slime.GetState(), Creature::State::Dead);
    ASSERT_TRUE(game.RunUntil([&] { return game.manager().logic.empty(); }, 10.0f));
    // The two seconds count from here and not from the kill, so a long queue cannot eat up the
    // wait.
    double emptied = game.Now();
    ASSERT_TRUE(
        game.RunUntil([&] { return game.manager().GetState() == CombatManager::State::None; }, 10.0f));
    EXPECT_EQ(log.started, (std::vector<std::string>{"Attack", "DisasterEcho", "AbsorbBlood"}));
    double waited = game.Now() - emptied;
    EXPECT_GT(waited, 2.0 - 1e-4);
    // Two frames of slack: one because the wait must be strictly over its length, one because each
    // moment is only seen at the end of a frame.
    EXPECT_LE(waited, 2.0 + 2.0 / 60.0 + 1e-4);
    EXPECT_EQ(fighter().Level(), 1) << "the victory levelled the Fighter up";
    EXPECT_EQ(UI::i->combat->playTimeText->text, "플레이 타임: 0분");
}

TEST_F(Field, ResultWaitEndsOnlyWhenStrictlyLongerThanTwoSeconds) {
    struct Case {
        float frameTime;
        int framesToShow;
    };
    // The sums after each frame: 2.0 is not over two seconds but 4.0 is, so two frames; 2.5 is
    // over at once; 1.0, 2.0, 3.0 needs the third.
    for (const Case& c : std::vector<Case>{{2.0f, 2}, {2.5f, 1}, {1.0f, 3}}) {
        // A game of its own for each case, since a combat can be won only once. The fixture's game
        // is not used.
        Game g;
        g.fighter().SetStaminaSpeed(0);
        Creature& m = g.AddMonster(3, 4, 1);
        m.SetStaminaSpeed(0);
        g.Open();
        m.TakeDamage(100);
        // Changed only after the kill, so that the long frames count for the wait alone.
        g.frontend->set_frame_time(c.frameTime);
        int frames = 0;
        // The cap of ten frames turns a wait that never ends into a failed comparison.
        while (g.manager().GetState() == CombatManager::State::Playing && frames < 10) {
            g.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToShow) << c.frameTime;
    }
}

TEST_F(Field, ManualSeekerStopsTimeAndQueuedActionsWaitForThePick) {
    Creature& m = Frozen(3, 4, 1);
    fighter().GainFeature("AbsorbBlood");
    game.Open();
    game.manager().SetControlMode(CombatManager::ControlMode::Manual);
    Over(fighter());
    game.Step();
    ASSERT_EQ(fighter().GetState(), Creature::State::Selecting);
    EXPECT_TRUE(UI::i->combat->targetText->node().active_self());
    // A reference to the recorder's own list; back() is the latest sound, the one that the request
    // for a target played.
    auto& played = game.frontend->recorded_sound()->played();
    EXPECT_EQ(played.back().clip_path, "Sound/Effect/SelectTarget");
    fighter().CreateLogic(fighter().GetFeature("AbsorbBlood"), &fighter());
    // Several frames, to show that the queue is really held and not just one frame late.
    game.Step(5);
    EXPECT_EQ(game.manager().AttackTargetSeeker(), &fighter());
    EXPECT_FALSE(game.manager().timeFlowing);
    EXPECT_FALSE(game.manager().currentLogic) << "queued actions wait while a target is picked";

    // The pick, as a touch on the monster does it.
    CombatManager& manager = game.manager();
    Creature* seeker = manager.AttackTargetSeeker();
    ASSERT_EQ(seeker, &fighter());
    // Takes effect within the call: the seeker is cleared and the Fighter starts to walk before
    // any frame runs.
    manager.PickTarget(&m);
    EXPECT_FALSE(UI::i->combat->targetText->node().active_self());
    EXPECT_EQ(manager.AttackTargetSeeker(), nullptr);
    EXPECT_EQ(fighter().GetState(), Creature::State::Moving);
    // With the pick made the queue is free again, and the action queued during the seeking begins
    // in this frame.
    game.Step();
    EXPECT_TRUE(manager.currentLogic) << "the waiting action starts";
}

TEST_F(Field, ManualWithNoEnemyEndsTheTurnWithoutSelecting) {
    game.Open();
    game.manager().SetControlMode(CombatManager::ControlMode::Manual);
    Over(fighter());
    game.Step();
    // With nobody to pick, Selecting would hold time still with no way out, so the turn is spent
    // instead.
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing);
    EXPECT_EQ(fighter().GetStamina(), 0.0f);
}

TEST_F(Field, TutorialStaminaStepDrawsNoTargetAndDamageStepDecidesNothing) {
    Creature& m = Frozen(3, 1, 1);
    game.Open();
    // The monster stands right beside the Fighter, so an ordinary turn would attack it. In this
    // step the turn only empties the gauge.
    TutorialManager::i->SetStateForTesting(TutorialManager::State::Stamina);
    Over(fighter());
    game.Step();
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing);
    EXPECT_FALSE(fighter().GetAttackTarget());
    EXPECT_EQ(fighter().GetStamina(), 0.0f);

    TutorialManager::i->SetStateForTesting(TutorialManager::State::Damage);
    // Kills the only monster, which would be a victory outside this step of the tutorial.
    m.TakeDamage(100);
    EXPECT_EQ(game.manager().GetResult(), CombatManager::Result::None);
}

TEST_F(Field, OpeningQueuesEveryShieldInChildOrderBeforeAnyGaugeMoves) {
    Creature& m = Frozen(3, 4, 1);
    fighter().GainFeature("ManaShield");
    m.GainFeature("ManaShield");
    // Undoes the fixture's freeze. Only with a speed above 0 does the empty gauge at the end prove
    // that no time passed while the shields were cast.
    fighter().SetStaminaSpeed(45);
    ActionLog log;
    std::vector<const Creature*> casters;
    // Logic events carry the caster, which the log of feature names would not tell apart: both
    // actions are called ManaShield.
    auto listening = game.manager().events().Listen([&](const combat::CombatEvent& e) {
        if (e.kind == combat::CombatEvent::Kind::Logic) casters.push_back(e.creature);
    });
    game.Open();
    game.RunUntil([&] { return game.manager().logic.empty(); }, 10.0f);
    // The Fighter comes first among the children, then the monster.
    EXPECT_EQ(casters, (std::vector<const Creature*>{&fighter(), &m}));
    EXPECT_EQ(fighter().GetStamina(), 0.0f);
    EXPECT_NE(m.FirstSpell<SpellManaShield>(), nullptr);
    EXPECT_EQ(game.frontend->recorded_sound()->music(), "Sound/Music/Combat");
}

TEST_F(Field, MonsterKeepsAttackingACorpseUntilItIsRemoved) {
    // Next to the Fighter's square (0, 1), so it can be attacked without walking.
    Creature& first = Frozen(3, 1, 1);
    Creature& other = Frozen(3, 4, 2);
    fighter().SetStaminaSpeed(45);
    game.Open();
    // A fixed seed makes the draws the same in every run.
    game.engine().random().Seed(1);
    Over(fighter());
    game.Step();
    fighter().AimAt(&first);  // whatever was drawn, this turn is against the neighbour
    // Puts the Fighter into the attack even if the turn had chosen the far monster and begun to
    // walk.
    fighter().SetState(Creature::State::Attacking);
    // Killed while the attack gauge is still filling. A dead creature stays on the field for a
    // while, so the target is still set, unlike one that has been destroyed.
    first.TakeDamage(100);
    ActionLog log;
    game.RunUntil([&] { return !log.started.empty(); }, 3.0f);
    EXPECT_EQ(log.started, (std::vector<std::string>{"Attack"}));
    EXPECT_EQ(game.manager().currentLogic->target, &first);
    game.PlayQueue();
    // The attack was spent on the corpse and not turned to the living monster.
    EXPECT_EQ(other.GetHp(), 30);
}

TEST(PlayTime, MinutesRoundHalfAwayFromZero) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 30 s is exactly half a minute and gives 1, where rounding halves to the even number would
    // give 0. The values a tenth of a second below each half stay on the lower minute.
    for (const Case& c : std::vector<Case>{{0, "플레이 타임: 0분"},
                                           {29.9, "플레이 타임: 0분"},
                                           {30, "플레이 타임: 1분"},
                                           {89.9, "플레이 타임: 1분"},
                                           {90, "플레이 타임: 2분"},
                                           {3600, "플레이 타임: 60분"}})
        EXPECT_EQ(PlayTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace combat_test
