// The player's pace and the menu, driven as a player would: the pause and its screen, the pause of a lost
// focus, the battle speed button, the menu with its volumes and its question before quitting, the tutorial
// skipped and played again, and touches that come too soon after a screen shows.
#include <gtest/gtest.h>

#include "game_session.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/focus.h"
#include "presentation/CreatureUI.h"
#include "scene/GameMenu.h"
#include "scene/PaceControls.h"
#include "support/text_width.h"

namespace flow {
namespace {

using platform::Pace;

// A default Session carries no saved opening flag, so the Play button leads to the opening story
// and from there into the tutorial. The returned temporary is built straight into the caller's
// variable.
Session FirstLaunch() {
    return Session();
}

// A Session given this store goes from Play to the map without the opening or the tutorial, which
// PlayToMap's callers here rely on. The concrete store type is returned so that a caller can keep
// a raw pointer to it before moving the ownership into a Session.
std::unique_ptr<platform::MemorySettingsStore> OpeningSeen() {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    return store;
}

// The reference is to the engine's own pace, the same one the buttons act on, so a change made
// here is seen by the game at once. It must not outlive the Session.
Pace& PaceOf(Session& game) {
    return game.fe().engine().pace();
}

// The named node has to be active and to have a "Label" child with a Text; nothing here tests for
// null. The result refers to the live string, so each call should be read fresh after a touch
// instead of being kept.
const std::string& LabelOf(Session& game, const std::string& name) {
    return game.fe().FindActive(name)->FindChild("Label")->GetComponent<platform::Text>()->text;
}

// What a combat left behind, to tell two runs apart.
struct Outcome {
    bool won = false;
    // Scene steps from the touch on the level button to the popup. Frames drawn while paused add
    // nothing, because the scene's count stands still then.
    std::uint64_t steps = 0;
    std::int32_t hp = 0;
    // Compares the three fields together, so two fights with the same winner still differ if one
    // took a single step more or left one hit point less.
    bool operator==(const Outcome&) const = default;
};

// Runs the fight for 1.5 s, calls midway if there is one, then waits for either popup, so a defeat
// also gives an Outcome. Failures are reported with EXPECT because gtest's ASSERT macros need a
// function that returns void. An ASSERT inside the midway lambda leaves just the lambda, and the
// fight is still played out.
Outcome PlayLevelZero(Session& game, const std::function<void()>& midway = nullptr) {
    game.PlayToMap();
    EXPECT_TRUE(game.Touch("LevelButton(Clone)", 0));
    // Read after the touch, so that the steps PlayToMap took on the way do not count.
    std::uint64_t start = game.fe().engine().scene().frame_count();
    game.fe().RunFor(1.5f);
    if (midway) midway();
    bool ended = game.RunUntil([&] { return game.Shown("VictoryPopup") || game.Shown("DefeatPopup"); });
    EXPECT_TRUE(ended);
    return {game.Shown("VictoryPopup"), game.fe().engine().scene().frame_count() - start,
            game.fighter().GetHp()};
}

// One untouched fight gives the yardstick, and a second one is paused for 5 s in the middle. The
// checks inside the pause show that the clocks stand still; comparing the Outcomes shows that
// nothing was lost or added on resuming, since even one stray step would change the count.
TEST(PauseTest, APauseStopsEveryClockOfTheCombatAndGoesOnExactlyWhereItStopped) {
    Session plain(OpeningSeen());
    Outcome unpaused = PlayLevelZero(plain);

    Session game(OpeningSeen());
    Outcome paused = PlayLevelZero(game, [&] {
        ASSERT_TRUE(game.Shown("PauseButton"));
        // These three are read before the button is touched, so the touch itself may not let
        // another game step slip through either.
        double gameTime = game.fe().engine().clock().time_since_load();
        float stamina = game.fighter().GetStamina();
        std::uint64_t steps = game.fe().engine().scene().frame_count();
        EXPECT_TRUE(game.Touch("PauseButton"));
        EXPECT_TRUE(game.Shown("PauseScreen")) << "the game shows that it is paused";
        // Five seconds at 60 frames a second are some 300 frames, so a pause that let steps
        // through would show up plainly in the count below.
        game.fe().RunFor(5.0f);
        EXPECT_EQ(game.fe().engine().scene().frame_count(), steps) << "no game step while paused";
        EXPECT_EQ(game.fe().engine().clock().time_since_load(), gameTime);
        EXPECT_EQ(game.fighter().GetStamina(), stamina);
        EXPECT_TRUE(game.Touch("ResumeButton"));
        EXPECT_FALSE(game.Shown("PauseScreen"));
        EXPECT_FALSE(PaceOf(game).paused());
    });
    EXPECT_EQ(paused, unpaused) << "the same combat, step for step";
}

// The screen rectangles of what a node and those under it draw (pictures that show, texts with letters).
std::vector<platform::Rect> DrawnRects(const platform::Node& node) {
    std::vector<platform::Rect> out;
    // Returning before the children are visited leaves out the whole subtree of an inactive node.
    // Just the node's own switch is read, so a caller has to start from a node whose parents are
    // active.
    if (!node.active_self()) return out;
    if (auto* image = node.GetComponent<platform::Image>(); image && image->color.a > 0)
        out.push_back(image->ScreenRect());
    if (auto* text = node.GetComponent<platform::Text>(); text && !text->text.empty())
        out.push_back(text->ScreenRect());
    // The recursion flattens the tree into one list, and a parent's rectangle comes before those
    // of its children.
    for (auto& child : node.children())
        for (const platform::Rect& r : DrawnRects(*child)) out.push_back(r);
    return out;
}

// The comparisons are strict, so rectangles that share an edge do not meet: with a from x 0 to 10
// and b starting at x 10, the test 10 < 10 fails. Neighbours that stand flush against each other
// therefore pass.
bool Meet(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Collects the screen rectangles of the squares and of the combatants' interface nodes, then tests
// each of them against each rectangle the pause screen draws. The second half uses the draw list,
// where a later entry is painted over an earlier one, to check the order of sparkle and button.
TEST(PauseTest, APauseLeavesTheGridInViewWithTheCombatsPicturesUnderItsBanner) {
    Session game(OpeningSeen());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    // Paused while an action's sparkle shows.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("UiEffect(Clone)"); }, 30.0f));
    ASSERT_TRUE(game.Touch("PauseButton"));
    ASSERT_TRUE(game.Shown("PauseScreen"));
    ASSERT_TRUE(game.Shown("UiEffect(Clone)"));
    auto& engine = game.fe().engine();

    // Nothing of the pause lies over a square, a combatant or its gauge.
    std::vector<platform::Rect> field;
    for (auto& column : PathManager::i->square)
        for (Square* square : column) {
            auto* sprite = square->node().GetComponent<platform::Sprite>();
            // A square is a world sprite while the interface rectangles are in screen units, so
            // its centre goes through the camera and its size is multiplied by the pixels per
            // unit. The rectangle is then laid around the centre: a centre at x 400 with a width
            // of 80 gives 360 to 440. The width serves as the height too.
            platform::Vec3 p = engine.camera().WorldToScreen(square->node().world_position());
            const float w = sprite->size.x * engine.camera().pixels_per_unit;
            field.push_back({p.x - w / 2, p.y - w / 2, w, w});
        }
    for (Creature* c : game.combat().creatures->GetComponentsInChildren<Creature>())
        for (const platform::Rect& r : DrawnRects(CreatureUI::Of(*c)->node())) field.push_back(r);
    const std::vector<platform::Rect> pause = DrawnRects(*game.fe().FindActive("PauseScreen"));
    // Without this, an empty list would let the loops below pass without comparing anything.
    ASSERT_FALSE(pause.empty());
    for (const platform::Rect& p : pause)
        for (const platform::Rect& f : field)
            EXPECT_FALSE(Meet(p, f)) << "the pause covers (" << f.x << ", " << f.y << ", " << f.w << " x "
                                     << f.h << ") with (" << p.x << ", " << p.y << ", " << p.w << " x " << p.h
                                     << ")";

    // The sparkle is drawn under the banner, not over its button.
    std::vector<platform::DrawItem> list;
    platform::BuildDrawList(engine.scene(), engine.camera(), list);
    // The address of the button's own picture string is kept, not its text. Comparing addresses in
    // the draw list finds this very image, even if another node shows a picture of the same name.
    const std::string* resume =
        &game.fe().FindActive("ResumeButton")->GetComponent<platform::Image>()->picture;
    // The list's size stands for "not found", which the two ASSERT_LT lines below catch. The loop
    // keeps the last match, so with several sparkles on screen it is the topmost one that has to
    // lie under the button.
    std::size_t sparkle = list.size(), button = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].picture && *list[i].picture == "Image/Effect/UiEffect") sparkle = i;
        if (list[i].picture == resume) button = i;
    }
    ASSERT_LT(sparkle, list.size());
    ASSERT_LT(button, list.size());
    EXPECT_LT(sparkle, button);
    EXPECT_TRUE(game.Touch("ResumeButton"));
    EXPECT_FALSE(game.Shown("PauseScreen"));
}

// Each button must hold its widest checked label plus 12 on either side, so a text estimated at 76
// needs a button at least 100 wide. The rectangles are gathered on the way and compared with each
// other at the end.
TEST(PauseTest, TheCombatsTopButtonsLeaveTheirLabelsRoomAndNoneMeetsAnother) {
    Session game(OpeningSeen());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    constexpr float kPadding = 12;  // of the button's own colour, on either side of its label
    std::vector<platform::Rect> row;
    for (const char* name : {"PauseButton", "SpeedButton", "ControlModeButton", "MenuButton"}) {
        platform::Node* node = game.fe().FindActive(name);
        ASSERT_TRUE(node) << name;
        const platform::Rect r = node->GetComponent<platform::Button>()->ScreenRect();
        auto* label = node->FindChild("Label")->GetComponent<platform::Text>();
        // The control mode's other label too, and the fastest speed's.
        std::vector<std::string> texts{label->text};
        // These texts are not necessarily on screen now, but the same button shows them later, so
        // its width has to do for them as well.
        if (std::string(name) == "ControlModeButton") texts.push_back("수동 전투중");
        if (std::string(name) == "SpeedButton") texts.push_back(PaceControls::SpeedText(3));
        for (const std::string& text : texts)
            EXPECT_LE(
                testsupport::EstimatedTextWidth(text, static_cast<float>(label->font_size)) + 2 * kPadding,
                r.w)
                << name << " \"" << text << "\"";
        EXPECT_GE(r.x, 0) << name;
        EXPECT_LE(r.x + r.w, platform::Camera::kScreenWidth) << name;
        row.push_back(r);
    }
    // The target text's background joins the row for the overlap check; its own text is not
    // measured.
    row.push_back(UI::i->combat->targetText->node().GetComponent<platform::Image>()->ScreenRect());
    // Starting b at a + 1 keeps a rectangle from being compared with itself and takes each pair
    // once: five rectangles give ten pairs.
    for (std::size_t a = 0; a < row.size(); ++a)
        for (std::size_t b = a + 1; b < row.size(); ++b)
            EXPECT_FALSE(Meet(row[a], row[b])) << a << " and " << b;
}

TEST(PauseTest, LosingTheFocusPausesUntilThePlayerGoesOn) {
    Session game(OpeningSeen());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    // What the desktop does when its window loses the keyboard focus.
    PaceOf(game).Pause(Pace::Reason::Focus);
    double gameTime = game.fe().engine().clock().time_since_load();
    game.fe().RunFor(2.0f);
    EXPECT_TRUE(game.Shown("PauseScreen"));
    EXPECT_EQ(game.fe().engine().clock().time_since_load(), gameTime);
    // Coming back changes nothing by itself: the player goes on.
    EXPECT_TRUE(game.Touch("ResumeButton"));
    game.fe().RunFor(0.5f);
    // Half a second was run at normal speed. Asking for more than 0.4 proves that the clock moves
    // again and leaves room for the rounding to whole frames.
    EXPECT_GT(game.fe().engine().clock().time_since_load(), gameTime + 0.4);
}

TEST(PauseTest, TheBackKeyStillQuitsAPausedGame) {
    Session game(OpeningSeen());
    PaceOf(game).Pause(Pace::Reason::Player);
    // The key press is followed by a Step before the request is read. Input has to be handled in
    // that frame even though the paused scene takes no step of its own.
    game.fe().PressBack();
    game.fe().Step();
    EXPECT_TRUE(game.fe().engine().device().quit_requested());
}

// Follows the speed along its whole path: button to pace and label, pace to game clock, pace to
// store, and store to a new Session.
TEST(BattleSpeedTest, TheSpeedButtonCyclesAndTheSpeedIsKeptAcrossARestart) {
    Session game(OpeningSeen());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    EXPECT_EQ(LabelOf(game, "SpeedButton"), "1배속");
    // From 1 the cycle runs 2, 3, 1, 2, 3. It passes the wrap once and ends at 3, which the clock
    // measurement below depends on.
    for (int expected : {2, 3, 1, 2, 3}) {
        EXPECT_TRUE(game.Touch("SpeedButton"));
        EXPECT_EQ(PaceOf(game).speed(), expected);
        EXPECT_EQ(LabelOf(game, "SpeedButton"), PaceControls::SpeedText(expected));
    }
    // Three steps of the same frame time per drawn frame.
    double before = game.fe().engine().clock().time_since_load();
    game.fe().Step(60);
    // Sixty drawn frames of 1/60 s with three steps each make 60 * 3 / 60 = 3.0 s of game time.
    // The tolerance absorbs the error of summing floating-point steps.
    EXPECT_NEAR(game.fe().engine().clock().time_since_load() - before, 3.0, 1e-3);
    // The desktop's key changes the pace directly; the stored speed follows.
    PaceOf(game).set_speed(PaceOf(game).NextSpeed());
    // The store catches up during a Step, so reading it right after set_speed would be too early.
    // The speed after 3 is 1, and the default of 0 in GetInt tells a missing key from a stored 1.
    game.fe().Step();
    EXPECT_EQ(game.save().GetInt(PaceControls::kBattleSpeedKey, 0), 1);
    PaceOf(game).set_speed(2);
    game.fe().Step();
    EXPECT_EQ(game.save().GetInt(PaceControls::kBattleSpeedKey, 0), 2);

    // The first Session still owns its store, so the second gets an independent copy of the
    // values. The cast to a reference throws std::bad_cast if the save is not a memory store, so a
    // wrong type cannot pass unnoticed.
    auto copy = std::make_unique<platform::MemorySettingsStore>(
        dynamic_cast<platform::MemorySettingsStore&>(game.save()));
    Session again(std::move(copy));
    EXPECT_EQ(PaceOf(again).speed(), 2);
}

// Each test gets a new Session at the title screen; tests that need the map or a combat go there
// themselves. An ASSERT that fails inside a helper ends the helper alone, and the test body runs
// on.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = OpeningSeen();
        // Taken before the move, because owned is null afterwards.
        store = owned.get();
        game = std::make_unique<Session>(std::move(owned));
    }
    void OpenMenu() {
        ASSERT_TRUE(game->Touch("MenuButton"));
        ASSERT_TRUE(game->Shown("MenuPanel"));
    }
    // Touches a slider's track at a share of its width (0 = left end, 1 = right end).
    void TouchSlider(const std::string& name, float share) {
        // The loop below waits until the track accepts touches. It reads the real clock because
        // the open menu pauses the game, and the game clock would stand still there forever.
        platform::Node* track = game->fe().FindActive(name);
        ASSERT_TRUE(track);
        while (platform::InTouchGuard(*track, game->fe().engine().clock().real_time())) game->fe().Step();
        platform::Vec3 at = track->world_position();
        // The track's position is its middle and its width is 300, so a share of 0.3 lands at -150
        // + 90 = 60 left of the middle. Shares outside 0 to 1 are allowed and fall beside the bar:
        // -0.02 is 6 past the left end.
        game->fe().TouchPoint({at.x - 150 + share * 300, at.y});
        game->fe().Step();
    }
    // Points into the store that the Session owns, so it dangles as soon as game is reset.
    platform::MemorySettingsStore* store = nullptr;
    std::unique_ptr<Session> game;
};

// Closes the menu once by the key and once by its button, since each way has to lift the pause as
// well as hide the panel. PressMenu takes effect in the Step that follows it.
TEST_F(MenuTest, TheMenuPausesTheGameAndOpensAndClosesByItsButtonOrTheMenuKey) {
    game->PlayToMap();
    ASSERT_TRUE(game->Touch("LevelButton(Clone)", 0));
    OpenMenu();
    EXPECT_TRUE(PaceOf(*game).paused_for(Pace::Reason::Menu));
    EXPECT_FALSE(game->Shown("PauseScreen")) << "the menu says enough";
    std::uint64_t steps = game->fe().engine().scene().frame_count();
    game->fe().RunFor(1.0f);
    EXPECT_EQ(game->fe().engine().scene().frame_count(), steps);
    game->fe().PressMenu();
    game->fe().Step();
    EXPECT_FALSE(game->Shown("MenuPanel"));
    EXPECT_FALSE(PaceOf(*game).paused());
    game->fe().PressMenu();
    game->fe().Step();
    EXPECT_TRUE(game->Shown("MenuPanel"));
    EXPECT_TRUE(game->Touch("MenuResumeButton"));
    EXPECT_FALSE(game->Shown("MenuPanel"));
    EXPECT_FALSE(PaceOf(*game).paused());
}

// Two reasons for a pause are set here, the player's and the menu's. Lifting just the menu's would
// leave the game standing after the player chose to go on.
TEST_F(MenuTest, ResumingFromTheMenuAlsoLiftsThePlayersOwnPause) {
    PaceOf(*game).Pause(Pace::Reason::Player);
    OpenMenu();
    ASSERT_TRUE(game->Touch("MenuResumeButton"));
    EXPECT_FALSE(PaceOf(*game).paused());
}

TEST_F(MenuTest, TheVolumesAndTheSpeedOfTheMenuAreKeptAcrossARestart) {
    OpenMenu();
    TouchSlider("MusicSlider", 0.3f);
    TouchSlider("EffectsSlider", 1.0f);
    EXPECT_TRUE(game->Touch("MenuSpeedButton"));
    const platform::AudioLevels& levels = game->fe().engine().sound().levels();
    EXPECT_EQ(levels.music, 30);
    EXPECT_EQ(levels.effects, 100);
    EXPECT_EQ(game->fe().FindActive("MusicLabel")->GetComponent<platform::Text>()->text, "음악 30%");
    EXPECT_EQ(LabelOf(*game, "MenuSpeedButton"), "전투 속도: 2배속");
    // Touches at the very ends give the ends of the scale.
    TouchSlider("MusicSlider", -0.02f);
    EXPECT_EQ(game->fe().engine().sound().levels().music, 0);
    // A new value off the tenths: 0.62 is kept as 60. It also differs from the 30 and the 0 set
    // before, so the restarted game must have read the latest value.
    TouchSlider("MusicSlider", 0.62f);
    game->fe().Step();

    // The copy has to come before the reset, which destroys the store along with the Session.
    auto copy = std::make_unique<platform::MemorySettingsStore>(*store);
    game.reset();
    Session again(std::move(copy));
    EXPECT_EQ(again.fe().engine().sound().levels().music, 60);
    EXPECT_EQ(again.fe().engine().sound().levels().effects, 100);
    EXPECT_EQ(PaceOf(again).speed(), 2);
}

// Drives Drag and Focus directly, without the Session's touch helpers, and reads the volume after
// each move. Both ways of input have to end in the same tenths between 0 and 100.
TEST_F(MenuTest, ASliderFollowsADragAndTheArrowKeysInTenthsAndEnterLeavesIt) {
    OpenMenu();
    platform::Node* track = game->fe().FindActive("MusicSlider");
    ASSERT_TRUE(track);
    auto& engine = game->fe().engine();
    while (platform::InTouchGuard(*track, engine.clock().real_time())) game->fe().Step();
    const platform::Vec3 at = track->world_position();
    // Same arithmetic as in TouchSlider, but 6 off the middle line, so a press need not hit the
    // bar's exact centre.
    auto point = [&](float share) { return platform::Vec2{at.x - 150 + share * 300, at.y + 6}; };
    auto music = [&] { return engine.sound().levels().music; };

    // A press at the left end, moved along the track and past its right end, then let go.
    platform::Drag drag;
    ASSERT_TRUE(drag.Begin(engine.scene(), engine.camera(), point(0.02f)));
    EXPECT_EQ(music(), 0);
    // Each share goes to the nearest tenth, so 0.58 gives 60 and 0.49 gives 50. The 1.4 lies
    // beyond the right end and is held at 100, and the step back to 50 shows that the drag
    // survives leaving the track.
    for (auto [share, volume] : {std::pair{0.31f, 30}, {0.58f, 60}, {0.83f, 80}, {1.4f, 100}, {0.49f, 50}}) {
        drag.Move({point(share).x, at.y + 40});  // the finger drifts off the bar: the slider still follows
        game->fe().Step();
        EXPECT_EQ(music(), volume) << share;
    }
    EXPECT_EQ(game->fe().FindActive("MusicLabel")->GetComponent<platform::Text>()->text, "음악 50%");
    drag.End();
    drag.Move(point(0.9f));
    EXPECT_EQ(music(), 50) << "let go";
    // A press that begins off every slider moves none.
    EXPECT_FALSE(drag.Begin(engine.scene(), engine.camera(), {480, 500}));

    // The keys: the focus onto the slider (below the language entry at the panel's top left), then right and
    // left in steps of a tenth; Enter keeps the value.
    platform::Focus focus;
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Down);
    EXPECT_EQ(focus.current(), game->fe().FindActive("MenuLanguageButton"));
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Down);
    ASSERT_EQ(focus.current(), track);
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Right);
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Right);
    // The drag left 50, and two steps of ten make 70.
    EXPECT_EQ(music(), 70);
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Left);
    EXPECT_EQ(music(), 60);
    EXPECT_EQ(focus.current(), track) << "the keys move the value, not the focus";
    // A press handled as a touch on the slider's centre would set 50. The volume is 60 at this
    // point, so such a jump would be seen.
    focus.Press(engine.scene(), engine.camera());
    EXPECT_EQ(music(), 60) << "Enter does not jump to the middle";
    // Four presses bring 60 to 100; the other two must change nothing.
    for (int k = 0; k < 6; ++k) focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Right);
    EXPECT_EQ(music(), 100);
    focus.Move(engine.scene(), engine.camera(), platform::FocusDirection::Down);
    EXPECT_NE(focus.current(), track) << "up and down leave it";
}

// Answers No first and Yes second. The request is a flag on the device, so the test can read it
// after each answer and the process runs on.
TEST_F(MenuTest, QuittingAsksOnce) {
    OpenMenu();
    ASSERT_TRUE(game->Touch("MenuQuitButton"));
    EXPECT_TRUE(game->Shown("ConfirmPopup"));
    EXPECT_EQ(game->fe().FindActive("Question")->GetComponent<platform::Text>()->text,
              GameMenu::kQuitQuestion);
    EXPECT_FALSE(game->fe().engine().device().quit_requested());
    ASSERT_TRUE(game->Touch("ConfirmNoButton"));
    EXPECT_FALSE(game->Shown("ConfirmPopup"));
    EXPECT_TRUE(game->Shown("MenuPanel"));
    EXPECT_FALSE(game->fe().engine().device().quit_requested());
    ASSERT_TRUE(game->Touch("MenuQuitButton"));
    ASSERT_TRUE(game->Touch("ConfirmYesButton"));
    EXPECT_TRUE(game->fe().engine().device().quit_requested());
}

TEST_F(MenuTest, FullScreenGoesThroughTheDevice) {
    OpenMenu();
    EXPECT_EQ(LabelOf(*game, "MenuFullscreenButton"), GameMenu::kFullscreenOff);
    ASSERT_TRUE(game->Touch("MenuFullscreenButton"));
    EXPECT_TRUE(game->fe().engine().device().fullscreen());
    EXPECT_EQ(LabelOf(*game, "MenuFullscreenButton"), GameMenu::kFullscreenOn);
}

// Uses TouchPoint for the second tap because it has to arrive while the guard still holds, whereas
// the other tests go through Touch and are meant to get past it.
TEST(TouchGuardTest, ADoubleTapOnPlayDoesNotSkipTheOpening) {
    Session game = FirstLaunch();
    platform::Node* play = game.fe().FindActive("PlayButton");
    platform::Rect playRect;
    ASSERT_TRUE(platform::TouchableRect(*play, game.fe().engine().camera(), playRect));
    ASSERT_TRUE(game.Touch("PlayButton"));
    ASSERT_TRUE(game.Shown("Opening"));
    // The second tap of a double tap, a frame later, where the opening's OK button now is.
    platform::Node* ok = game.fe().FindActive("OpeningOkButton");
    platform::Rect okRect;
    ASSERT_TRUE(platform::TouchableRect(*ok, game.fe().engine().camera(), okRect));
    // TouchPoint gives back the node it hit. Checking that it is the OK button shows that the tap
    // did land there, so the opening stays because of the guard and not because the tap missed.
    ASSERT_EQ(game.fe().TouchPoint(okRect.Centre()), ok);
    game.fe().Step();
    EXPECT_TRUE(game.Shown("Opening")) << "the opening story stays";
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    // Once the screen has shown for 0.3 s, the touch counts.
    game.fe().RunFor(0.3f);
    game.fe().TouchPoint(okRect.Centre());
    game.fe().Step();
    EXPECT_FALSE(game.Shown("Opening"));
    EXPECT_TRUE(game.Shown("TutorialPanel"));
}

class TutorialAgainTest : public ::testing::Test {
  protected:
    // Needs a Session without the saved opening flag; with it, Play would not show the opening
    // whose OK button is touched here.
    void StartTutorial(Session& game) {
        ASSERT_TRUE(game.Touch("PlayButton"));
        ASSERT_TRUE(game.Touch("OpeningOkButton"));
        ASSERT_TRUE(game.Shown("TutorialPanel"));
    }
    // Expects the tutorial to be at its first step, as it touches OK five times. The button
    // appears some time after each step begins, hence the wait of up to 30 s before each touch.
    void FinishTutorial(Session& game) {
        for (int step = 0; step < 5; ++step) {
            ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f)) << step;
            ASSERT_TRUE(game.Touch("TutorialOkButton"));
        }
    }
};

// Plays one Session through and skips in another, then compares their stores. No is answered
// before Yes, so the skip is also shown to work after it was first declined.
TEST_F(TutorialAgainTest, SkippingAsksOnceAndSavesWhatFinishingSaves) {
    auto finishedOwned = std::make_unique<platform::MemorySettingsStore>();
    auto* finishedStore = finishedOwned.get();
    Session finished(std::move(finishedOwned));
    StartTutorial(finished);
    FinishTutorial(finished);
    ASSERT_TRUE(finished.Shown("Map"));

    auto skippedOwned = std::make_unique<platform::MemorySettingsStore>();
    auto* skippedStore = skippedOwned.get();
    Session skipped(std::move(skippedOwned));
    StartTutorial(skipped);
    ASSERT_TRUE(skipped.Touch("TutorialSkipButton"));
    EXPECT_TRUE(skipped.Shown("ConfirmPopup"));
    EXPECT_TRUE(PaceOf(skipped).paused()) << "the tutorial waits while the player decides";
    ASSERT_TRUE(skipped.Touch("ConfirmNoButton"));
    EXPECT_TRUE(skipped.Shown("TutorialPanel"));
    ASSERT_TRUE(skipped.Touch("TutorialSkipButton"));
    ASSERT_TRUE(skipped.Touch("ConfirmYesButton"));
    EXPECT_FALSE(skipped.Shown("TutorialPanel"));
    EXPECT_TRUE(skipped.Shown("Map"));
    EXPECT_TRUE(skipped.Shown("ControlModeButton"));
    EXPECT_EQ(TutorialManager::i->GetState(), TutorialManager::State::Complete);
    EXPECT_EQ(skipped.fighter().GetStaminaSpeed(), TutorialManager::kNormalStaminaSpeed);
    EXPECT_EQ(skipped.fighter().AttackSpeed(), TutorialManager::kNormalAttackSpeed);
    // A few frames go by before the stores are compared, so that values written during a step are
    // in.
    skipped.fe().Step(3);
    // The progress is the same; the records differ as the two combats did (one followed, one left), and
    // with them the digest that covers them.
    auto progress = [](const platform::MemorySettingsStore& store) {
        // A copy of the values, so erasing entries leaves the store itself alone.
        auto values = store.values();
        // rfind with position 0 matches at the start of the key alone, so a key with "records."
        // further inside stays in the comparison.
        std::erase_if(values, [](const auto& entry) {
            return entry.first.rfind("records.", 0) == 0 || entry.first == "progressDigest";
        });
        return values;
    };
    // Whole maps are compared: a key that one way saves and the other does not fails this just as
    // a different value does.
    EXPECT_EQ(progress(*skippedStore), progress(*finishedStore));
}

// Every combatant on the field shows its hit-point bar with its numbers; the names of those that do not.
std::string CombatantsWithoutHpBar(Session& game) {
    std::string missing;
    for (Creature* c : game.combat().creatures->GetComponentsInChildren<Creature>()) {
        CreatureUI* gauge = CreatureUI::Of(*c);
        // The null test comes first and guards the rest. The bar and its numbers are checked by
        // their own switch, the gauge by its whole line of parents, so a gauge under a hidden
        // parent counts as missing too.
        bool shown = gauge && gauge->hpBar->node().active_self() && gauge->hpText->node().active_self() &&
                     gauge->node().active_in_hierarchy();
        if (!shown) missing += c->node().name() + " ";
    }
    return missing;
}

TEST_F(TutorialAgainTest, SkippedAtAnyStepEveryCombatantKeepsItsHitPointBarIntoTheNextCombat) {
    // Skipped at each of the five steps, on a first launch and when played again from the menu.
    for (bool again : {false, true}) {
        // The number of OK touches before the skip, from 0 to 4; a fifth would finish the tutorial
        // and leave nothing to skip. With both values of again this makes ten runs, each in a new
        // Session.
        for (int steps = 0; steps < 5; ++steps) {
            SCOPED_TRACE((again ? "played again, skipped after " : "skipped after ") + std::to_string(steps) +
                         " steps");
            Session game;
            StartTutorial(game);
            if (again) {
                FinishTutorial(game);
                ASSERT_TRUE(game.Touch("MenuButton"));
                ASSERT_TRUE(game.Touch("MenuTutorialButton"));
                // The question depends on where the menu was opened: a combat in progress is asked
                // about, the map is not. Taking either keeps this test about the bars.
                if (game.Shown("ConfirmPopup")) {
                    ASSERT_TRUE(game.Touch("ConfirmYesButton"));
                }
                ASSERT_TRUE(game.Shown("TutorialPanel"));
            }
            for (int step = 0; step < steps; ++step) {
                ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f));
                ASSERT_TRUE(game.Touch("TutorialOkButton"));
            }
            game.fe().RunFor(0.5f);
            ASSERT_TRUE(game.Touch("TutorialSkipButton"));
            ASSERT_TRUE(game.Touch("ConfirmYesButton"));
            ASSERT_TRUE(game.Shown("Map"));
            // Checked on the map right after the skip and again one second into the next combat,
            // since a bar hidden by a tutorial step could otherwise stay hidden there.
            EXPECT_EQ(CombatantsWithoutHpBar(game), "");
            ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
            game.fe().RunFor(1.0f);
            EXPECT_EQ(CombatantsWithoutHpBar(game), "") << "in the next combat";
        }
    }
}

TEST_F(TutorialAgainTest, TheMenuPlaysTheTutorialAgainWithItsStepsTimedAfresh) {
    Session game;
    StartTutorial(game);
    // Three steps on, into the step whose OK button waits 4 s...
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f));
        ASSERT_TRUE(game.Touch("TutorialOkButton"));
    }
    ASSERT_EQ(TutorialManager::i->GetState(), TutorialManager::State::Attack);
    game.fe().RunFor(1.0f);
    // ...then once more from the start: the old step's pending OK button must not come early.
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Touch("MenuTutorialButton"));
    EXPECT_FALSE(game.Shown("MenuPanel"));
    EXPECT_EQ(TutorialManager::i->GetState(), TutorialManager::State::Creature);
    EXPECT_EQ(game.combat().partyCreature[1]->size(), 1u) << "one monster, staged afresh";
    // Game time, read once the menu has closed. The first step's OK button may not show until 2 s
    // of it have passed, with 1e-3 left for rounding.
    double started = game.fe().engine().clock().time_since_load();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f));
    EXPECT_GE(game.fe().engine().clock().time_since_load() - started, 2.0 - 1e-3);
    // The button already shows, so the helper's first wait is met at once and its five touches
    // cover the whole tutorial.
    FinishTutorial(game);
    EXPECT_TRUE(game.Shown("Map"));
}

TEST_F(TutorialAgainTest, FromTheMapAfterADefeatTheFighterStandsAgain) {
    Session game(OpeningSeen());
    game.PlayToMap();
    // Hit points and state are set by hand to stand for a lost fight, without playing one. The
    // game is still on the map, so no question comes up after the menu entry is touched.
    game.fighter().SetHp(0);
    game.fighter().SetState(Creature::State::Dead);
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Touch("MenuTutorialButton"));
    EXPECT_FALSE(game.Shown("Map"));
    EXPECT_TRUE(game.Shown("TutorialPanel"));
    EXPECT_EQ(game.fighter().GetHp(), game.fighter().GetHpMax());
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Standing);
}

TEST_F(TutorialAgainTest, FromAnAttackOrAHitInMidCombatTheFighterStandsWithItsGaugeCleared) {
    for (bool hit : {false, true}) {
        Session game(OpeningSeen());
        game.PlayToMap();
        ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
        // This reference and the gauge pointer below are used again after the tutorial has
        // started, so the test counts on the same fighter being reset and not replaced by a new
        // one.
        Fighter& f = game.fighter();
        ASSERT_TRUE(game.RunUntil([&] { return f.GetState() == Creature::State::Attacking; }, 30.0f));
        // Called directly, so the hit case does not depend on when a monster happens to strike.
        if (hit) f.ReactToHit();
        CreatureUI* gauge = CreatureUI::Of(f);
        // Makes sure that the mark or icon is really showing beforehand; otherwise finding it
        // hidden at the end would prove nothing.
        ASSERT_TRUE(hit ? gauge->hittedMark->active_self() : gauge->attackIcon->node().active_self());
        ASSERT_TRUE(game.Touch("MenuButton"));
        ASSERT_TRUE(game.Touch("MenuTutorialButton"));
        ASSERT_TRUE(game.Touch("ConfirmYesButton"));
        EXPECT_EQ(f.GetState(), Creature::State::Standing) << "hit " << hit;
        EXPECT_EQ(f.GetAttackTarget(), nullptr);
        EXPECT_EQ(f.GetAttackTime(), 0.0f);
        EXPECT_EQ(f.GetHittedTime(), 0.0f);
        EXPECT_EQ(f.GetStamina(), 0.0f);
        EXPECT_FALSE(gauge->hittedMark->active_self()) << "hit " << hit;
        EXPECT_FALSE(gauge->attackIcon->node().active_self()) << "hit " << hit;
    }
}

TEST_F(TutorialAgainTest, InMidCombatItAsksBeforeDroppingTheCombatAndFromTheMapItDoesNot) {
    Session game(OpeningSeen());
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    game.fe().RunFor(1.0f);
    // Kept to show that answering No leaves the combat's monsters as they were.
    const std::size_t monsters = game.combat().partyCreature[1]->size();
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Touch("MenuTutorialButton"));
    ASSERT_TRUE(game.Shown("ConfirmPopup"));
    EXPECT_EQ(GameMenu::i->confirmText->text, GameMenu::kTutorialAgainQuestion);
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    // No: the combat goes on as it was once the menu is closed.
    ASSERT_TRUE(game.Touch("ConfirmNoButton"));
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    EXPECT_EQ(game.combat().partyCreature[1]->size(), monsters);
    // No closes just the question. The menu is still open and still holds its pause, so it has to
    // be closed before the combat can go on.
    ASSERT_TRUE(game.Touch("MenuResumeButton"));
    EXPECT_FALSE(PaceOf(game).paused());
    // Yes: the tutorial begins.
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Touch("MenuTutorialButton"));
    ASSERT_TRUE(game.Touch("ConfirmYesButton"));
    EXPECT_TRUE(game.Shown("TutorialPanel"));
    EXPECT_FALSE(game.Shown("MenuPanel"));

    // From the map nothing is lost, so nothing is asked.
    Session onMap(OpeningSeen());
    onMap.PlayToMap();
    ASSERT_TRUE(onMap.Touch("MenuButton"));
    ASSERT_TRUE(onMap.Touch("MenuTutorialButton"));
    EXPECT_FALSE(onMap.Shown("ConfirmPopup"));
    EXPECT_TRUE(onMap.Shown("TutorialPanel"));
}

TEST(VibrationEntryTest, AGameThatCannotVibrateOffersNone) {
    Session game(OpeningSeen());
    // A precondition: on a device that can vibrate, the missing entry checked below would mean
    // something else.
    ASSERT_FALSE(game.fe().engine().device().CanVibrate());
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Shown("MenuPanel"));
    EXPECT_TRUE(game.Shown("MenuTutorialButton"));
    EXPECT_FALSE(game.Shown("MenuVibrationButton"));
    // No hole where it would be: the key screen's entry takes its place where the device has keys to choose,
    // else the entries below it close up.
    const float fullscreen = game.fe().FindActive("MenuFullscreenButton")->local_position().y;
    const float step = GameMenu::i->entryStep;
    const bool keys = game.Shown("MenuKeysButton");
    if (keys) {
        EXPECT_FLOAT_EQ(game.fe().FindActive("MenuKeysButton")->local_position().y, fullscreen - step);
    }
    EXPECT_FLOAT_EQ(game.fe().FindActive("MenuTutorialButton")->local_position().y,
                    fullscreen - step * (keys ? 2 : 1));
}

TEST(EndingTest, TheEndingSaysHowToLeaveIt) {
    Session game(OpeningSeen());
    // Switched on by hand, so no last level has to be won to see the hint.
    UI::i->ending->SetActive(true);
    game.fe().Step();
    platform::Node* hint = game.fe().FindActive("EndingHint");
    ASSERT_TRUE(hint);
    const std::string& text = hint->FindChild("Text")->GetComponent<platform::Text>()->text;
    // Looks for the words for the menu and for going back instead of the full sentence, so the
    // rest of the hint may be reworded without touching this test.
    EXPECT_NE(text.find("메뉴"), std::string::npos);
    EXPECT_NE(text.find("뒤로 가기"), std::string::npos);
    EXPECT_TRUE(game.Shown("MenuButton")) << "the menu is reachable from the ending";
}

}  // namespace
}  // namespace flow
