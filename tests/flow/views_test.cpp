// The status view's feature buttons and their texts, and the party view.
#include <gtest/gtest.h>

#include "game_session.h"
#include "progression/FeatureButton.h"
#include "progression/PartyView.h"

namespace {

using flow::Session;

// Goes through the global UI::i, so a Session must be alive. The tests index the result as the
// order in which features were gained.
std::vector<FeatureButton*> Buttons() {
    return UI::i->statusView->featureButtons->GetComponentsInChildren<FeatureButton>();
}

// A game on its map (the opening seen before), on `store` or a fresh save.
std::unique_ptr<Session> OnMap(std::unique_ptr<platform::MemorySettingsStore> store = nullptr) {
    // The opening is marked as seen on a store passed in as well, so the caller's save gains that
    // key.
    if (!store) store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    auto game = std::make_unique<Session>(std::move(store));
    game->PlayToMap();
    return game;
}

// Opens the view and lets the end of the frame take the old buttons away.
void OpenStatus(Session& game) {
    UI::i->statusView->Open();
    game.fe().Step();
}

TEST(StatusViewTest, AFreshFighterShowsOneButtonWhoseTextNamesItsLevelAndValue) {
    // Declared before the game, so it is in place when the game is built and is destroyed after
    // it.
    flow::FixtureFeatureTable table;
    auto session = OnMap();
    Session& game = *session;
    OpenStatus(game);
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->node().local_position(), (platform::Vec3{-140, -86, 0}));
    EXPECT_EQ(buttons[0]->node().GetComponent<platform::Image>()->picture, "Image/FeatureIcon/Attack");
    auto* sound = game.fe().recorded_sound();
    // Forgets what was played on the way to the map, so that the single clip counted below belongs
    // to the touch.
    sound->Clear();
    ASSERT_TRUE(game.Touch("FeatureButton(Clone)"));
    EXPECT_EQ(UI::i->statusView->desText->text, "공격 (레벨0)\n가까운 적에게 피해를 줍니다.\n피해 비율: 100");
    ASSERT_EQ(sound->played().size(), 1u);
    EXPECT_EQ(sound->played()[0].clip_path, "Sound/Effect/UI/Click");
}

TEST(StatusViewTest, ButtonsFollowTheOrderOfGainingOnEightColumns) {
    flow::FixtureFeatureTable table;
    auto store = std::make_unique<platform::MemorySettingsStore>();
    // Nine features: the saved rows come back in row order, and "Attack" is row 0.
    for (int row = 0; row < 9; ++row) store->SetInt(SavedProgress::FeatureLevelKey(row), 0);
    Session game(std::move(store));
    OpenStatus(game);
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    // The k-th button must hold the feature of row k and stand where ButtonPosition(k) puts it.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(k)]->GetFeature()->GetIndex(), k);
        EXPECT_EQ(buttons[static_cast<std::size_t>(k)]->node().local_position(),
                  StatusView::ButtonPosition(k));
    }
    // Fixed numbers, since the loop would accept a wrong ButtonPosition used on both sides.
    // Columns are 76 apart, so index 7 is at -140 + 7 * 76 = 392. Index 8 wraps to x = -140, one
    // row down at -86 - 76 = -162.
    EXPECT_EQ(buttons[7]->node().local_position(), (platform::Vec3{392, -86, 0}));
    EXPECT_EQ(buttons[8]->node().local_position(), (platform::Vec3{-140, -162, 0}));
}

TEST(StatusViewTest, OpeningTwiceLeavesOneSetOfButtonsInTheSameFrameOrNot) {
    Session game;
    // Two openings with no frame between them: the second comes before the end of the frame has
    // removed the first one's buttons. The Step below must run before counting. A fresh Fighter
    // has one feature, so one button means one set.
    UI::i->statusView->Open();
    UI::i->statusView->Open();
    game.fe().Step();
    EXPECT_EQ(Buttons().size(), 1u);
    OpenStatus(game);
    OpenStatus(game);
    EXPECT_EQ(Buttons().size(), 1u);
    EXPECT_TRUE(game.Shown("FeatureButton(Clone)"));
    // Index 1 asks for a second active button of the same name, which a leftover set would
    // provide.
    EXPECT_FALSE(game.Shown("FeatureButton(Clone)", 1));
}

TEST(StatusViewTest, ATouchReadsTheLevelNowAndReplacesTheText) {
    flow::FixtureFeatureTable table;
    auto session = OnMap();
    Session& game = *session;
    // The first gain gives the feature at level 0 and the next raises it to 1, hence the values 10
    // and then 20. "Attack" was gained earlier and keeps button 0, so this one is button 1.
    game.fighter().GainFeature("Health");
    OpenStatus(game);
    ASSERT_TRUE(game.Touch("FeatureButton(Clone)", 1));
    EXPECT_EQ(UI::i->statusView->desText->text, "체력 (레벨0)\n최대 체력이 늘어납니다.\n체력: 10");
    // A level gained while the view is open shows at the next touch.
    game.fighter().GainFeature("Health");
    // The view is not reopened, so the button must look up the level when touched instead of
    // keeping the text it was built with.
    ASSERT_TRUE(game.Touch("FeatureButton(Clone)", 1));
    EXPECT_EQ(UI::i->statusView->desText->text, "체력 (레벨1)\n최대 체력이 늘어납니다.\n체력: 20");
    // The whole text is compared, so anything left over from the other feature would fail here.
    ASSERT_TRUE(game.Touch("FeatureButton(Clone)", 0));
    EXPECT_EQ(UI::i->statusView->desText->text, "공격 (레벨0)\n가까운 적에게 피해를 줍니다.\n피해 비율: 100");
}

TEST(StatusViewTest, ItsCloseButtonHidesItAndTheMapTakesTouchesAgain) {
    auto session = OnMap();
    Session& game = *session;
    OpenStatus(game);
    // The view lies over the map and takes the touches aimed at it.
    EXPECT_FALSE(game.Touch("LevelButton(Clone)", 0));
    EXPECT_TRUE(game.Shown("Map"));
    ASSERT_TRUE(game.Touch("StatusCloseButton"));
    EXPECT_FALSE(game.Shown("StatusView"));
    EXPECT_TRUE(game.Touch("LevelButton(Clone)", 0));
}

TEST(StatusViewTest, ALevelPastTheTablesColumnsShowsADashInsteadOfStopping) {
    flow::FixtureFeatureTable table;
    // The text is built by a static function, so the table is enough and no Session is needed. The
    // name and level are still written, and the dash stands in for the value alone.
    EXPECT_EQ(FeatureButton::DescriptionText(flow::RowOf("Health"), 7),
              "체력 (레벨7)\n최대 체력이 늘어납니다.\n체력: -");
}

TEST(PartyViewTest, FurtherMembersStandInARowBesideTheFighter) {
    Session game;
    // A new game already has one character button, so a single call makes the second.
    UI::i->partyView->CreateCharacterButton();
    game.fe().Step();
    auto* first = game.fe().FindActive("CharacterButton(Clone)", 0);
    auto* second = game.fe().FindActive("CharacterButton(Clone)", 1);
    ASSERT_TRUE(first && second);
    // The offset between the two is compared, not their absolute places, so the row as a whole may
    // move without breaking this.
    EXPECT_EQ(second->local_position().x - first->local_position().x, 72.0f);
    EXPECT_EQ(second->local_position().y, first->local_position().y);
}

}  // namespace
