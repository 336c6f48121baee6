// The pace of the engine: battle speed as more steps of the same frame time per drawn frame, the pause as no
// step at all while the interface step goes on, the reasons that hold a pause, and the touch guard of a
// screen just shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/view.h"

namespace {

using platform::Pace;

class Counter : public platform::Component {
  public:
    Counter() {
        // Invoke and CancelInvoke find the call by this name, so it is defined in the constructor,
        // before a test can ask for it.
        DefineCall("Later", [this] { ++calls; });
    }
    int first = 0, frames = 0, interface_frames = 0, calls = 0;
    // One entry per game step, to show that a higher speed adds steps and does not stretch them.
    std::vector<float> frame_times;

  protected:
    // Interface steps go only to components that ask for them; without this call interface_frames
    // would stay 0, as it does in Quiet.
    void OnCreated() override { TakeInterfaceFrames(); }
    void OnFirstFrame() override { ++first; }
    void OnFrame() override {
        ++frames;
        frame_times.push_back(platform::Engine::Get().clock().frame_time());
    }
    void OnInterfaceFrame() override { ++interface_frames; }
};

TEST(Pace, SpeedStaysWithinOneToThreeAndCyclesBack) {
    Pace pace;
    EXPECT_EQ(pace.speed(), 1);
    struct Case {
        int asked, kept, next;
    };
    // Speeds outside the range are clamped: 0 becomes 1 and 7 becomes 3. The speed after 3 is 1
    // again. NextSpeed only reports, since the step count read after it is still the kept speed.
    for (Case c : {Case{0, 1, 2}, Case{1, 1, 2}, Case{2, 2, 3}, Case{3, 3, 1}, Case{7, 3, 1}}) {
        pace.set_speed(c.asked);
        EXPECT_EQ(pace.speed(), c.kept) << c.asked;
        EXPECT_EQ(pace.NextSpeed(), c.next) << c.asked;
        EXPECT_EQ(pace.StepsThisFrame(), c.kept);
    }
}

TEST(Pace, EveryReasonHoldsThePauseUntilItsOwnCauseLiftsIt) {
    Pace pace;
    // A speed other than the default shows that a pause does not lose it: the steps go from 2 to 0
    // and back to 2.
    pace.set_speed(2);
    pace.Pause(Pace::Reason::Focus);
    pace.Pause(Pace::Reason::Orientation);
    EXPECT_TRUE(pace.paused());
    EXPECT_EQ(pace.StepsThisFrame(), 0);
    EXPECT_FALSE(pace.paused_for_player());
    // The player's "go on" lifts a lost focus, not an upright phone.
    pace.ResumeByPlayer();
    EXPECT_FALSE(pace.paused_for(Pace::Reason::Focus));
    EXPECT_TRUE(pace.paused_for(Pace::Reason::Orientation));
    pace.Release(Pace::Reason::Orientation);
    EXPECT_FALSE(pace.paused());
    EXPECT_EQ(pace.StepsThisFrame(), 2);

    pace.Pause(Pace::Reason::Player);
    pace.Pause(Pace::Reason::Menu);
    pace.Release(Pace::Reason::Menu);
    EXPECT_TRUE(pace.paused_for_player()) << "closing the menu leaves the player's own pause";
    pace.ResumeByPlayer();
    EXPECT_FALSE(pace.paused());
}

class EngineTickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The component is added before Load, so it is part of the scene when loading happens.
        counter = &engine.scene().CreateNode("counter").AddComponent<Counter>();
        engine.scene().Load();
    }
    platform::Engine engine;
    Counter* counter = nullptr;
};

TEST_F(EngineTickTest, ASpeedRunsThatManyStepsOfTheSameFrameTime) {
    engine.Tick(0.1f);
    engine.pace().set_speed(3);
    engine.Tick(0.1f);
    // One step at speed 1 and three at speed 3 make four. Game time is then 4 x 0.1 = 0.4 s, while
    // real time is 2 x 0.1 = 0.2 s.
    EXPECT_EQ(counter->frames, 4);
    EXPECT_EQ(counter->frame_times, (std::vector<float>{0.1f, 0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(counter->interface_frames, 2) << "the interface step runs once per drawn frame";
    EXPECT_NEAR(engine.clock().time_since_load(), 0.4, 1e-6);
    EXPECT_NEAR(engine.clock().real_time(), 0.2, 1e-6);
}

TEST_F(EngineTickTest, APauseStopsGameTimeAndDelayedCallsAndResumesWhereItStopped) {
    // Due at 0.25 s of game time. One tick before the pause and one after it give 0.2 s, so the
    // call comes with the next tick, at 0.3 s.
    counter->Invoke("Later", 0.25f);
    engine.Tick(0.1f);
    engine.pace().Pause(Pace::Reason::Player);
    for (int k = 0; k < 10; ++k) engine.Tick(0.1f);
    EXPECT_EQ(counter->frames, 1);
    EXPECT_EQ(counter->calls, 0) << "a delayed call waits out the pause";
    // One tick before the pause and ten during it.
    EXPECT_EQ(counter->interface_frames, 11);
    EXPECT_NEAR(engine.clock().time_since_load(), 0.1, 1e-6);
    EXPECT_NEAR(engine.clock().real_time(), 1.1, 1e-6);

    engine.pace().ResumeByPlayer();
    engine.Tick(0.1f);
    EXPECT_EQ(counter->calls, 0) << "0.2 s of game time so far";
    engine.Tick(0.1f);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_NEAR(engine.clock().time_since_load(), 0.3, 1e-6);
}

TEST_F(EngineTickTest, AComponentShownDuringAPauseGetsItsFirstFrameStep) {
    engine.pace().Pause(Pace::Reason::Menu);
    platform::Node& menu = engine.scene().CreateNode("menu");
    // Hidden before the first tick, so that tick must not count: after two ticks the component has
    // one interface step, from the tick in which it was visible.
    menu.SetActive(false);
    auto& late = menu.AddComponent<Counter>();
    engine.Tick(0.1f);
    menu.SetActive(true);
    engine.Tick(0.1f);
    EXPECT_EQ(late.first, 1);
    // The first frame step runs without a game step, so a component must not expect OnFrame to
    // follow it at once.
    EXPECT_EQ(late.frames, 0);
    EXPECT_EQ(late.interface_frames, 1);
}

class Quiet : public platform::Component {
  public:
    int interface_frames = 0;

  protected:
    void OnInterfaceFrame() override { ++interface_frames; }
};

TEST_F(EngineTickTest, OnlyComponentsThatTakeInterfaceStepsGetThemAndARemovedOneGetsNoMore) {
    auto& quiet = engine.scene().CreateNode("quiet").AddComponent<Quiet>();
    platform::Node& hidden = engine.scene().CreateNode("hidden");
    auto& hiddenCounter = hidden.AddComponent<Counter>();
    engine.Tick(0.1f);
    EXPECT_EQ(quiet.interface_frames, 0) << "it never asked for interface steps";
    EXPECT_EQ(hiddenCounter.interface_frames, 1);
    hidden.SetActive(false);
    engine.Tick(0.1f);
    EXPECT_EQ(hiddenCounter.interface_frames, 1) << "a hidden component gets no interface step";

    platform::Node& gone = engine.scene().CreateNode("gone");
    gone.AddComponent<Counter>();
    engine.Tick(0.1f);
    engine.scene().RequestRemoval(gone, 0.0f);
    engine.Tick(0.1f);  // removed at the end of this frame's game step, before its interface step
    engine.Tick(0.1f);
    // Five ticks in all, and the lasting counter got a step in each, also in the frame in which
    // another component was removed. The removed one is not read, since it no longer exists.
    EXPECT_EQ(counter->interface_frames, 5);
}

TEST_F(EngineTickTest, CancelledCallsDoNotRun) {
    counter->Invoke("Later", 0.1f);
    counter->Invoke("Later", 0.3f);
    // One cancel drops both waiting calls of that name. The five ticks below reach 0.5 s, past
    // both due times.
    counter->CancelInvoke("Later");
    for (int k = 0; k < 5; ++k) engine.Tick(0.1f);
    EXPECT_EQ(counter->calls, 0);
}

TEST_F(EngineTickTest, ATouchRightAfterAScreenShowsIsIgnored) {
    platform::Node& canvas = engine.scene().CreateNode("canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::Node& popup = canvas.AddChild("popup");
    platform::Node& ok = popup.AddChild("ok");
    ok.set_local_position({480, 270, 0});
    auto& button = ok.AddComponent<platform::Button>();
    int clicks = 0;
    button.on_click = [&] { ++clicks; };
    popup.SetActive(false);
    // A tick while the popup is hidden moves real time on, so the guard has to count from the
    // moment of showing and not from zero.
    engine.Tick(0.1f);
    popup.SetActive(true);
    struct Moment {
        int frames;  // frames of 0.1 s run before the touch
        int clicks;  // clicks counted after it
    };
    // 0, 0.1 and 0.2 s after showing: ignored (but taken, so nothing beneath gets it); 0.3 s: delivered.
    for (Moment m : {Moment{0, 0}, Moment{1, 0}, Moment{1, 0}, Moment{1, 1}, Moment{0, 2}}) {
        // The frames add up over the loop, so the touches come at 0, 0.1, 0.2, 0.3 and again 0.3
        // s. The last one shows that the guard, once over, lets touches through without a further
        // wait.
        for (int k = 0; k < m.frames; ++k) engine.Tick(0.1f);
        EXPECT_EQ(platform::TouchAt(engine.scene(), engine.camera(), {480, 270}), &ok);
        EXPECT_EQ(clicks, m.clicks) << "at " << engine.clock().real_time() - popup.shown_at() << " s";
    }
    // The guard counts the player's time: a paused game guards a popup as long.
    engine.pace().Pause(Pace::Reason::Menu);
    // Hiding and showing again starts the guard anew, so the next touch is ignored and the count
    // stays at 2.
    popup.SetActive(false);
    popup.SetActive(true);
    platform::TouchAt(engine.scene(), engine.camera(), {480, 270});
    EXPECT_EQ(clicks, 2);
    // Three ticks add 0.3 s of real time and no game time, so a guard that counted game time would
    // still ignore the touch below.
    for (int k = 0; k < 3; ++k) engine.Tick(0.1f);
    platform::TouchAt(engine.scene(), engine.camera(), {480, 270});
    EXPECT_EQ(clicks, 3);
}

}  // namespace
