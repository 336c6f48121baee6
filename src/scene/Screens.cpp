#include "scene/Screens.h"

#include <algorithm>
#include <array>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "presentation/Announcements.h"
#include "presentation/CombatUI.h"
#include "presentation/ControlModeButton.h"
#include "presentation/FloatingNumbers.h"
#include "presentation/SaveNotice.h"
#include "progression/FighterFigures.h"
#include "progression/Map.h"
#include "progression/PartyView.h"
#include "progression/RewardButton.h"
#include "progression/StatusView.h"
#include "progression/VictoryOkButton.h"
#include "progression/VictoryPopup.h"
#include "scene/Buttons.h"
#include "scene/GameMenu.h"
#include "scene/KeysScreen.h"
#include "scene/PaceControls.h"
#include "scene/ScreenWidgets.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialOkButton.h"
#include "tutorial/TutorialUI.h"

namespace scene {

using namespace widgets;

namespace {

// The paper of the map's picture.
constexpr platform::Color kParchment{234 / 255.0f, 216 / 255.0f, 174 / 255.0f, 1.0f};

// Sizes for thumbs: on a phone held sideways (844 x 390 CSS px) the reference screen shows at about 0.72, so
// every button is at least 64 reference pixels tall and wide (46 CSS px) and body text is at least 24
// reference pixels (17 CSS px).
constexpr float kButtonHeight = 64;
constexpr int kBodyText = 24;

// A screen node centred on the reference screen, wherever its parent lies.
platform::Node& Screen(platform::Node& parent, const std::string& name) {
    platform::Node& node = parent.AddChild(name);
    node.set_world_position(kScreenCentre);
    return node;
}

// Names a screen for a screen reader (one with a title of its own is called by it).
platform::AccessibleScreen& Spoken(platform::Node& screen, const char* name) {
    auto& spoken = screen.AddComponent<platform::AccessibleScreen>();
    spoken.name = name;
    return spoken;
}

template <class T>
void Bind(platform::Button& button, T& component) {
    button.on_click = [&component] { component.OnClick(); };
}

// The Fighter's level, hit points and attack in a row on a dark strip (reddened while hit points are low).
FighterFigures& AddFighterFigures(platform::Node& screen, platform::Vec3 at) {
    platform::Node& node = Child(screen, "FighterFigures", at);
    auto& figures = node.AddComponent<FighterFigures>();
    figures.band = &AddImage(node, "", {480, 32}, false, figures.bandColor);
    // The hit points take the widest part: "체력 99.9k/99.9k" at the most.
    figures.levelText = &AddText(Child(node, "FighterLevel", {-170, 0, 0}), "", kBodyText, {140, 32},
                                 platform::TextAlign::Center, FighterFigures::kNormal);
    figures.hpText = &AddText(Child(node, "FighterHp", {0, 0, 0}), "", kBodyText, {200, 32},
                              platform::TextAlign::Center, FighterFigures::kNormal);
    figures.attackText = &AddText(Child(node, "FighterAttack", {170, 0, 0}), "", kBodyText, {140, 32},
                                  platform::TextAlign::Center, FighterFigures::kNormal);
    figures.hpText->bold = true;
    return figures;
}

void BuildTitle(platform::Node& canvas, UI& ui) {
    platform::Node& title = Screen(canvas, "Title");
    Backdrop(title, "Image/Background/Title");
    platform::Node& name = Child(title, "TitleText", {-200, 130, 0});
    AddText(name, texts::kTitle, 64, {520, 90}, platform::TextAlign::Center, kLight).bold = true;
    auto play =
        AddButton(title, "PlayButton", {-200, -20, 0}, {240, 72}, "Image/UI/Button", texts::kPlay, 30);
    play.label->color = kInk;
    Bind(*play.button, play.node->AddComponent<PlayButton>());
    ui.title = &title;
}

void BuildOpening(platform::Node& canvas, UI& ui) {
    platform::Node& opening = Screen(canvas, "Opening");
    // Hiding its own object hides the screen, so the handler sits on the screen's root.
    auto& handler = opening.AddComponent<OpeningOkButton>();
    Spoken(opening, texts::kOpeningScreen);
    Backdrop(opening, "Image/Background/Opening");
    platform::Node& panel = Child(opening, "StoryPanel", {0, 70, 0});
    AddImage(panel, "Image/UI/Panel", {840, 300});
    AddText(Child(panel, "StoryText"), texts::kOpeningStory, kBodyText, {780, 250}, platform::TextAlign::Left,
            kInk);
    auto ok =
        AddButton(opening, "OpeningOkButton", {0, -170, 0}, {240, 72}, "Image/UI/Button", texts::kOk, 30);
    ok.label->color = kInk;
    Bind(*ok.button, handler);
    opening.SetActive(false);
    ui.opening = &opening;
}

void BuildEnding(platform::Node& canvas, UI& ui) {
    platform::Node& ending = Screen(canvas, "Ending");
    Spoken(ending, texts::kEndingScreen);
    Backdrop(ending, "Image/Background/Ending");
    platform::Node& panel = Child(ending, "EndingPanel", {0, 30, 0});
    AddImage(panel, "Image/UI/Panel", {860, 380});
    AddText(Child(panel, "EndingText"), texts::kEnding, kBodyText, {800, 330}, platform::TextAlign::Center,
            kInk);
    // Nothing on the ending leaves it; it says how to.
    platform::Node& hint = Child(ending, "EndingHint", {0, -205, 0});
    AddImage(hint, "Image/UI/TextPanel", {860, 62});
    AddText(Child(hint, "Text"), texts::kEndingHint, kBodyText, {830, 56}, platform::TextAlign::Center,
            kLight);
    ending.SetActive(false);
    ui.ending = &ending;
}

void BuildMap(platform::Node& canvas, UI& ui) {
    platform::Node& mapNode = Screen(canvas, "Map");
    auto& map = mapNode.AddComponent<Map>();
    Spoken(mapNode, texts::kMapScreen);
    // Blocking: while the map shows, nothing of the combat beneath it can be touched.
    Backdrop(mapNode, "Image/Map/Background");
    // The title on a patch of the map's own paper, so that no mountain or tree drawn on the map runs into
    // its letters.
    AddImage(Child(mapNode, "MapTitlePlate", {0, 225, 0}), "", {Map::kTitlePlateWidth, 48}, false,
             kParchment);
    AddText(Child(mapNode, "MapTitle", {0, 225, 0}), Map::kTitle, 30, {640, 50}, platform::TextAlign::Center,
            kInk)
        .bold = true;
    platform::Node& levelButtons = Child(mapNode, "LevelButtons");
    map.levelButtons = &levelButtons;
    // Between the last row of levels and the buttons below them.
    AddFighterFigures(mapNode, {0, -157, 0});
    // The sample button an editor would show; the map replaces it with the real ones when first shown.
    platform::Engine::Get()
        .templates()
        .Instantiate("Prefab/Map/LevelButton", &levelButtons)
        .set_name("LevelButton");
    auto cafe = AddButton(mapNode, "CafeButton", {-110, -205, 0}, {180, kButtonHeight}, "Image/UI/Button",
                          texts::kCafe, 26);
    cafe.label->color = kInk;
    Bind(*cafe.button, cafe.node->AddComponent<CafeButton>());
    auto chat = AddButton(mapNode, "ChattingButton", {110, -205, 0}, {180, kButtonHeight}, "Image/UI/Button",
                          texts::kChatting, 26);
    chat.label->color = kInk;
    Bind(*chat.button, chat.node->AddComponent<ChattingButton>());
    mapNode.SetActive(false);
    ui.map = &map;
}

void BuildStatusView(platform::Node& canvas, UI& ui) {
    platform::Node& viewNode = Screen(canvas, "StatusView");
    auto& view = viewNode.AddComponent<StatusView>();
    Backdrop(viewNode, "", kDim);
    platform::Node& panel = Child(viewNode, "Panel");
    AddImage(panel, "Image/UI/Panel", {760, 470}, true);
    AddText(Child(viewNode, "StatusTitle", {0, 205, 0}), texts::kStatusTitle, 28, {300, 44},
            platform::TextAlign::Center, kInk)
        .bold = true;
    // The Fighter's figures under the title, over its features.
    AddFighterFigures(viewNode, {0, 166, 0});
    // Room for four lines of text inside the panel's frame, between the figures and the features.
    platform::Node& des = Child(viewNode, "DesText", {0, 74, 0});
    AddImage(des, "Image/UI/TextPanel", {700, 144});
    view.desText = &AddText(Child(des, "Text"), texts::kStatusHint, kBodyText, {660, 124},
                            platform::TextAlign::Left, kLight);
    // Eight columns from x = -140 in steps of 76 and rows from y = -86 down: placed so that the grid (two
    // rows hold all sixteen features of the table) sits between the description and the closing button.
    platform::Node& buttons = Child(viewNode, "FeatureButtons", {-126, 56, 0});
    view.featureButtons = &buttons;
    // The status view has no closing of its own in the game; this button hides it.
    auto close = AddButton(viewNode, "StatusCloseButton", {0, -196, 0}, {200, kButtonHeight},
                           "Image/UI/Button", texts::kClose, 26);
    close.label->color = kInk;
    close.button->on_click = [&viewNode] { viewNode.SetActive(false); };
    viewNode.SetActive(false);
    ui.statusView = &view;
}

void BuildPartyView(platform::Node& canvas, UI& ui) {
    // A strip in the top left corner, seen over the combat; the full screens cover it.
    platform::Node& viewNode = canvas.AddChild("PartyView");
    viewNode.set_world_position({48, 500, 0});
    auto& view = viewNode.AddComponent<PartyView>();
    platform::Node& buttons = Child(viewNode, "CharacterButtons");
    view.characterButtons = &buttons;
    // A sample that the view clears before its first frame.
    platform::Engine::Get()
        .templates()
        .Instantiate("Prefab/_NoneCombat/CharacterButton", &buttons)
        .set_name("CharacterButton");
    // Its two buttons stand under the portraits, along the left edge, clear of the grid's left column.
    auto status = AddButton(viewNode, "StatusButton", {0, -74, 0}, {96, kButtonHeight},
                            "Image/UI/SmallButton", texts::kPartyStatus, kBodyText);
    status.label->color = kInk;
    view.statusButton = status.button;
    auto inOut = AddButton(viewNode, "InOutButton", {0, -146, 0}, {96, kButtonHeight}, "Image/UI/SmallButton",
                           texts::kPartyInOut, kBodyText);
    inOut.label->color = kInk;
    view.inOutButton = inOut.button;
    ui.partyView = &view;
}

void BuildTutorialPanel(platform::Node& canvas, TutorialManager& tutorial) {
    platform::Node& panel = canvas.AddChild("TutorialPanel");
    panel.set_world_position({480, 62, 0});
    auto& tutorialUI = panel.AddComponent<TutorialUI>();
    Spoken(panel, texts::kTutorialScreen);
    AddImage(panel, "Image/UI/TextPanel", {800, 104}, true);
    tutorialUI.tutorialText = &AddText(Child(panel, "TutorialText", {-80, 0, 0}), "", 24, {600, 80},
                                       platform::TextAlign::Left, kLight);
    auto ok = AddButton(panel, "TutorialOkButton", {310, 0, 0}, {140, kButtonHeight}, "Image/UI/Button",
                        texts::kOk, 26);
    ok.label->color = kInk;
    Bind(*ok.button, ok.node->AddComponent<TutorialOkButton>());
    tutorialUI.okButton = ok.button;
    ok.node->SetActive(false);
    // Above the panel's right end, clear of the staged Fighter and monster.
    auto skip = AddButton(panel, "TutorialSkipButton", {320, 92, 0}, {160, 64}, "Image/UI/Button",
                          GameMenu::kSkip, 24);
    skip.label->color = kInk;
    skip.button->on_click = [] {
        if (GameMenu::i) GameMenu::i->OnSkipTutorial();
    };
    panel.SetActive(false);
    tutorial.ui = &tutorialUI;
}

void BuildVictoryPopup(platform::Node& combatNode, CombatUI& combat) {
    platform::Node& popupNode = Screen(combatNode, "VictoryPopup");
    auto& popup = popupNode.AddComponent<VictoryPopup>();
    Backdrop(popupNode, "", kDim);
    // Below the party view's strip in the top left corner.
    AddImage(Child(popupNode, "Panel", {0, -30, 0}), "Image/UI/Panel", {940, 450}, true);
    popup.titleText = &AddText(Child(popupNode, "TitleText", {0, 160, 0}), texts::kVictoryTitle, 30,
                               {800, 44}, platform::TextAlign::Center, kInk);
    popup.titleText->bold = true;
    // The play time shows under the title, inside the popup.
    if (combat.playTimeText) {
        platform::Node& playTime = combat.playTimeText->node();
        playTime.SetParent(&popupNode, false);
        playTime.set_local_position({0, 124, 0});
        combat.playTimeText->color = kInk;
        combat.playTimeText->font_size = kBodyText;
        combat.playTimeText->size = {400, 32};
    } else {
        combat.playTimeText = &AddText(Child(popupNode, "PlayTimeText", {0, 124, 0}), "", kBodyText,
                                       {400, 32}, platform::TextAlign::Center, kInk);
    }
    // Three cards side by side, wide enough for a name, a description of four lines and the values in body
    // text.
    for (int k = 0; k < 3; ++k) {
        platform::Node& node =
            Child(popupNode, "RewardButton" + std::to_string(k), {-300.0f + 300.0f * k, -62, 0});
        AddImage(node, "Image/UI/Slot", {290, 330});
        auto& button = node.AddComponent<platform::Button>();
        button.size = {290, 330};
        auto& reward = node.AddComponent<RewardButton>();
        Bind(button, reward);
        reward.icon = &AddImage(Child(node, "Icon", {0, 102, 0}), "", {96, 96});
        reward.des = &AddText(Child(node, "Des", {0, -58, 0}), "", kBodyText, {264, 212},
                              platform::TextAlign::Center, kLight);
        popup.rewardButton.push_back(&reward);
    }
    // Shown only when no reward is offered.
    auto ok =
        AddButton(popupNode, "VictoryOkButton", {0, -40, 0}, {240, 72}, "Image/UI/Button", texts::kOk, 30);
    ok.label->color = kInk;
    Bind(*ok.button, ok.node->AddComponent<VictoryOkButton>());
    popup.okButton = ok.button;
    ok.node->SetActive(false);
    popupNode.SetActive(false);
    popup.MakeRoom();
    // The play time's text is written in the frame the combat is won: its room is made now.
    combat.playTimeText->text.reserve(64);
    combat.victoryPopup = &popup;
}

void BuildDefeatPopup(platform::Node& combatNode, CombatUI& combat) {
    // The combat interface may already hold the popup's root; it gets its contents here.
    platform::Node* root = combat.defeatPopup;
    if (!root) root = &Screen(combatNode, "DefeatPopup");
    platform::Node& popupNode = *root;
    popupNode.set_world_position(kScreenCentre);
    popupNode.AddComponent<DefeatPopup>();
    Spoken(popupNode, texts::kDefeat);
    if (auto* panel = popupNode.GetComponent<platform::Image>()) {
        panel->picture = "Image/UI/Panel";
        panel->color = {1, 1, 1, 1};
        panel->size = {420, 260};
        panel->slice = SliceOf(panel->picture);
        panel->blocks_touches = true;
    } else {
        AddImage(popupNode, "Image/UI/Panel", {420, 260}, true);
    }
    AddText(Child(popupNode, "DefeatText", {0, 50, 0}), texts::kDefeat, 40, {360, 60},
            platform::TextAlign::Center, kInk)
        .bold = true;
    auto button = AddButton(popupNode, "DefeatButton", {0, -55, 0}, {220, 64}, "Image/UI/Button",
                            texts::kDefeatButton, 26);
    button.label->color = kInk;
    Bind(*button.button, button.node->AddComponent<DefeatButton>());
    popupNode.SetActive(false);
    combat.defeatPopup = &popupNode;
}

// The top edge of a combat, right to left: the menu's corner button (built with the menu), the control-mode
// switch, the battle speed, the pause. The top row's combatants reach up to y 480, so the buttons stand above
// it; the target prompt stands left of them.
constexpr float kTopButtonY = 509;
constexpr float kTopButtonHeight = 62;
// The top row from the right edge, 8 pixels apart, each wide enough to leave its label a finger's breadth of
// its own colour on both sides: the menu, the control mode, the speed, the pause; the prompt left of them.
constexpr float kMenuButtonWidth = 84, kModeButtonWidth = 174, kSpeedButtonWidth = 100,
                kPauseButtonWidth = 140;
constexpr float kMenuButtonX = 956 - kMenuButtonWidth / 2;
constexpr float kModeButtonX = kMenuButtonX - kMenuButtonWidth / 2 - 8 - kModeButtonWidth / 2;
constexpr float kSpeedButtonX = kModeButtonX - kModeButtonWidth / 2 - 8 - kSpeedButtonWidth / 2;
constexpr float kPauseButtonX = kSpeedButtonX - kSpeedButtonWidth / 2 - 8 - kPauseButtonWidth / 2;
constexpr float kPromptX = 266;

// The pause banner: under the grid, whose lowest gauges end 74 pixels above the screen's bottom.
constexpr float kPauseBannerY = 37;
constexpr float kPauseBannerHeight = 72;
constexpr float kPauseBannerWidth = 540;

void BuildCombatControls(platform::Node& combatNode, CombatUI& combat) {
    auto mode = AddButton(combatNode, "ControlModeButton", {}, {kModeButtonWidth, kTopButtonHeight},
                          "Image/UI/Button", ControlModeButton::kAutoText, kBodyText);
    mode.node->set_world_position({kModeButtonX, kTopButtonY, 0});
    mode.label->color = kInk;
    auto& button = mode.node->AddComponent<ControlModeButton>();
    // Every run starts in automatic combat, and the label says so before the first touch.
    button.modeText = mode.label;
    Bind(*mode.button, button);
    combat.controlModeButton = &button;
    if (!combat.targetText) {
        platform::Node& prompt = combatNode.AddChild("TargetText");
        combat.targetText =
            &AddText(prompt, texts::kTargetPrompt, 26, {330, 44}, platform::TextAlign::Center, kLight);
    }
    // Left of the pause button, in body text on its dark plate.
    combat.targetText->node().set_world_position({kPromptX, kTopButtonY, 0});
    combat.targetText->size = {300, 44};
    combat.targetText->font_size = kBodyText;
    if (auto* plate = combat.targetText->node().GetComponent<platform::Image>()) plate->size = {316, 56};
}

// The speed and pause buttons of a combat, and the pause screen over everything but the menu.
void BuildPaceControls(platform::Node& combatNode, platform::Node& canvas) {
    // The controls sit on a node that always shows, so that they can show the pause screen under it.
    platform::Node& holder = Screen(canvas, "PaceControls");
    auto& controls = holder.AddComponent<PaceControls>();
    platform::Node& screen = Child(holder, "PauseScreen");
    // A paused player may study the fight: nothing dims it, and the banner keeps below the grid's lowest
    // gauges (the screen's bottom 73 pixels). The grid takes no touches meanwhile.
    Backdrop(screen, "", {0, 0, 0, 0});
    platform::Node& band = Child(screen, "Band", {0, kPauseBannerY - kScreenCentre.y, 0});
    AddImage(band, "Image/UI/TextPanel", {kPauseBannerWidth, kPauseBannerHeight}, true);
    AddText(Child(band, "PausedText", {-130, 0, 0}), PaceControls::kPausedTitle, 30, {220, 48},
            platform::TextAlign::Center, kLight)
        .bold = true;
    auto resume = AddButton(band, "ResumeButton", {125, 0, 0}, {230, kTopButtonHeight}, "Image/UI/Button",
                            PaceControls::kResumeText, 26);
    resume.label->color = kInk;
    resume.button->on_click = [&controls] { controls.OnResumeClick(); };
    controls.pauseScreen = &screen;

    auto speed = AddButton(combatNode, "SpeedButton", {}, {kSpeedButtonWidth, kTopButtonHeight},
                           "Image/UI/Button", PaceControls::SpeedText(1), kBodyText);
    speed.node->set_world_position({kSpeedButtonX, kTopButtonY, 0});
    speed.label->color = kInk;
    speed.button->on_click = [&controls] { controls.OnSpeedClick(); };
    controls.speedLabel = speed.label;
    auto pause = AddButton(combatNode, "PauseButton", {}, {kPauseButtonWidth, kTopButtonHeight},
                           "Image/UI/Button", PaceControls::kPauseText, kBodyText);
    pause.node->set_world_position({kPauseButtonX, kTopButtonY, 0});
    pause.label->color = kInk;
    pause.button->on_click = [&controls] { controls.OnPauseClick(); };
    // Shown by the pace controls when the game waits for the player.
    screen.SetActive(false);
}

// One volume slider of the menu: its label above a track that takes touches along its whole width.
GameMenu::Slider BuildSlider(platform::Node& panel, const std::string& name, platform::Vec3 at,
                             void (GameMenu::*set)(platform::Vec2), void (GameMenu::*step)(int),
                             GameMenu& menu) {
    constexpr float kWidth = 300;
    GameMenu::Slider slider;
    slider.width = kWidth;
    slider.label = &AddText(Child(panel, name + "Label", {at.x, at.y + 44, 0}), "", 24, {kWidth, 36},
                            platform::TextAlign::Left, kInk);
    platform::Node& track = Child(panel, name + "Slider", at);
    // The touch area is taller than the bar, for a finger.
    auto& button = track.AddComponent<platform::Button>();
    button.size = {kWidth + 24, 62};
    button.on_click_at = [&menu, set](platform::Vec2 p) { (menu.*set)(p); };
    button.on_drag = button.on_click_at;
    button.on_step = [&menu, step](int direction) { (menu.*step)(direction); };
    AddImage(Child(track, "Back"), "", {kWidth, 14}, false, {0.24f, 0.16f, 0.09f, 1});
    platform::Node& fill = Child(track, "Fill", {-kWidth / 2, 0, 0});
    AddImage(fill, "", {kWidth, 14}, false, {0.85f, 0.55f, 0.15f, 1}).pivot = {0.0f, 0.5f};
    platform::Node& knob = Child(track, "Knob");
    AddImage(knob, "Image/UI/SmallButton", {28, 48});
    track.AddComponent<platform::AccessibleName>().labelled_by = &slider.label->node();
    slider.track = &track;
    slider.fill = &fill;
    slider.knob = &knob;
    return slider;
}

// The menu's corner button, the menu, and the question it asks before quitting or skipping: the last
// children of the interface, over every screen.
void BuildMenu(platform::Node& canvas) {
    platform::Node& root = canvas.AddChild("GameMenu");
    auto& menu = root.AddComponent<GameMenu>();

    auto corner = AddButton(root, "MenuButton", {}, {kMenuButtonWidth, kTopButtonHeight}, "Image/UI/Button",
                            GameMenu::kMenuText, kBodyText);
    corner.node->set_world_position({kMenuButtonX, kTopButtonY, 0});
    corner.label->color = kInk;
    corner.button->on_click = [&menu] { menu.Toggle(); };

    platform::Node& panelNode = Screen(root, "MenuPanel");
    // The volumes and the game's pace on the left, the rest on the right: a keyboard goes down the left
    // first.
    Spoken(panelNode, GameMenu::kTitle).columns = true;
    Backdrop(panelNode, "", kDim);
    AddImage(Child(panelNode, "Panel"), "Image/UI/Panel", {820, 500}, true);
    AddText(Child(panelNode, "MenuTitle", {0, 212, 0}), GameMenu::kTitle, 32, {300, 48},
            platform::TextAlign::Center, kInk)
        .bold = true;
    menu.music =
        BuildSlider(panelNode, "Music", {-190, 96, 0}, &GameMenu::SetMusicAt, &GameMenu::StepMusic, menu);
    menu.effects = BuildSlider(panelNode, "Effects", {-190, -4, 0}, &GameMenu::SetEffectsAt,
                               &GameMenu::StepEffects, menu);
    auto speed =
        AddButton(panelNode, "MenuSpeedButton", {-190, -108, 0}, {320, 64}, "Image/UI/Button", "", 24);
    speed.label->color = kInk;
    speed.button->on_click = [&menu] { menu.OnSpeed(); };
    menu.speedLabel = speed.label;
    auto calm = AddButton(panelNode, "MenuReduceMotionButton", {-190, -180, 0}, {320, 64}, "Image/UI/Button",
                          GameMenu::kReduceMotionOff, 24);
    calm.label->color = kInk;
    calm.button->on_click = [&menu] { menu.OnReduceMotion(); };
    menu.reduceMotionLabel = calm.label;
    // The language sits at the panel's top left, beside the title, where a player who cannot read the
    // language shown looks for it first.
    auto language =
        AddButton(panelNode, "MenuLanguageButton", {-272, 208, 0}, {250, 64}, "Image/UI/Button", "", 24);
    language.label->color = kInk;
    language.button->on_click = [&menu] { menu.OnLanguage(); };
    menu.languageLabel = language.label;

    struct Entry {
        const char* name;
        const char* label;
        void (GameMenu::*act)();
    };
    const Entry entries[] = {{"MenuResumeButton", GameMenu::kResume, &GameMenu::OnResume},
                             {"MenuFullscreenButton", GameMenu::kFullscreenOff, &GameMenu::OnFullscreen},
                             {"MenuVibrationButton", GameMenu::kVibrationOn, &GameMenu::OnVibration},
                             {"MenuTutorialButton", GameMenu::kTutorialAgain, &GameMenu::OnTutorialAgain},
                             {"MenuQuitButton", GameMenu::kQuit, &GameMenu::OnQuit}};
    float y = 124;
    menu.entryTop = y;
    menu.entryStep = 72;
    for (const Entry& e : entries) {
        auto b = AddButton(panelNode, e.name, {190, y, 0}, {320, 64}, "Image/UI/Button", e.label, 24);
        menu.entries.push_back(b.node);
        b.label->color = kInk;
        auto act = e.act;
        b.button->on_click = [&menu, act] { (menu.*act)(); };
        if (e.act == &GameMenu::OnFullscreen) menu.fullscreenLabel = b.label;
        if (e.act == &GameMenu::OnVibration) {
            menu.vibrationButton = b.node;
            menu.vibrationLabel = b.label;
            // The key screen's entry takes the same place: a device that vibrates (a phone's browser) has no
            // keys to choose, and the desktop does not vibrate.
            auto keys = AddButton(panelNode, "MenuKeysButton", {190, y, 0}, {320, 64}, "Image/UI/Button",
                                  KeysScreen::kEntry, 24);
            keys.label->color = kInk;
            keys.button->on_click = [&menu] { menu.OnKeys(); };
            menu.keysButton = keys.node;
        }
        if (e.act == &GameMenu::OnTutorialAgain) {
            menu.tutorialButton = b.button;
            menu.tutorialButtonImage = b.node->GetComponent<platform::Image>();
        }
        y -= 72;
    }
    panelNode.SetActive(false);
    menu.panel = &panelNode;
    KeysScreen::Build(root, kInk, kDim);

    platform::Node& confirm = Screen(root, "ConfirmPopup");
    Spoken(confirm, texts::kConfirmScreen);
    Backdrop(confirm, "", kDim);
    AddImage(Child(confirm, "Panel"), "Image/UI/Panel", {560, 260}, true);
    menu.confirmText = &AddText(Child(confirm, "Question", {0, 50, 0}), "", 28, {500, 80},
                                platform::TextAlign::Center, kInk);
    auto yes = AddButton(confirm, "ConfirmYesButton", {-125, -60, 0}, {220, 64}, "Image/UI/Button", "", 26);
    yes.label->color = kInk;
    yes.button->on_click = [&menu] { menu.Answer(true); };
    menu.confirmYesLabel = yes.label;
    auto no =
        AddButton(confirm, "ConfirmNoButton", {125, -60, 0}, {220, 64}, "Image/UI/Button", GameMenu::kNo, 26);
    no.label->color = kInk;
    no.button->on_click = [&menu] { menu.Answer(false); };
    confirm.SetActive(false);
    menu.confirm = &confirm;
}

// The combat's backdrop: a world picture behind the squares and the combatants, filling the camera's view.
void BuildCombatBackground(platform::Node& sceneRoot, const platform::Camera& camera) {
    platform::Node& node = sceneRoot.AddChild("CombatBackground");
    node.set_local_position({camera.center.x, camera.center.y, 0});
    auto& sprite = node.AddComponent<platform::Sprite>();
    sprite.picture = "Image/Background/Combat";
    sprite.size = {widgets::kBackdropSize.x / camera.pixels_per_unit,
                   widgets::kBackdropSize.y / camera.pixels_per_unit};
    // Under the squares (-10) and everything else of the world.
    sprite.order = -100;
}

}  // namespace

void BuildScreens(platform::Node& canvas, UI& ui, CombatUI& combat, TutorialManager& tutorial) {
    if (canvas.parent()) BuildCombatBackground(*canvas.parent(), platform::Engine::Get().camera());
    platform::Node& combatNode = combat.node();
    // A screen reader hears how the combat stands: the Fighter's hit points, the monsters left, and the
    // prompt while a target is to be picked.
    Spoken(combatNode, texts::kCombatScreen).summary = [&combat](std::string& out) {
        const Fighter* fighter = CombatManager::i ? CombatManager::i->fighter : nullptr;
        if (!fighter) return;
        std::int64_t standing = 0;
        if (const auto& enemies = fighter->GetEnemy())
            for (const auto& monster : *enemies)
                if (const Creature* m = monster.get(); m && m->GetHp() > 0) ++standing;
        std::array<char, 16> hp, hpMax, left;
        std::array<char, 160> line;
        out += FillPattern(line.data(), line.size(), platform::CurrentLanguage().View(texts::kCombatSummary),
                           {NumberText(hp, std::max(fighter->GetHp(), 0)),
                            NumberText(hpMax, fighter->GetHpMax()), NumberText(left, standing)});
        if (combat.targetText && combat.targetText->node().active_in_hierarchy() &&
            !combat.targetText->text.empty()) {
            out += ". ";
            out += platform::CurrentLanguage().Shown(combat.targetText->text);
        }
    };
    BuildCombatControls(combatNode, combat);
    BuildPaceControls(combatNode, canvas);
    // The party view's strip over the combat's gauges and under its popups, which dim it with the rest.
    BuildPartyView(canvas, ui);
    canvas.FindChild("PartyView")->SetParent(&combatNode, true);
    // The popups are the combat interface's last children: they lie over the gauges.
    BuildVictoryPopup(combatNode, combat);
    BuildDefeatPopup(combatNode, combat);
    ui.combat = &combat;
    BuildReplayControls(combatNode, combat);

    // Drawing order is hierarchy order: the map over the combat, the status view over the map, then the
    // tutorial panel and the full screens, the title last (on top).
    BuildMap(canvas, ui);
    BuildStatusView(canvas, ui);
    BuildRecordsView(canvas, ui);
    BuildTutorialPanel(canvas, tutorial);
    BuildOpening(canvas, ui);
    BuildEnding(canvas, ui);
    BuildTitle(canvas, ui);
    BuildDailyRun(canvas, ui);
    // The records over the title too: a shared replay that cannot be played is told there from any screen.
    if (platform::Node* records = canvas.FindChild("RecordsView")) records->SetParent(&canvas, true);
    // Over everything: the pause screen, then the menu with its question.
    canvas.FindChild("PaceControls")->SetParent(&canvas, true);
    BuildMenu(canvas);
    // The floating numbers keep off the buttons and the strip along the top of the combat.
    if (auto* numbers = combatNode.GetComponentInChildren<FloatingNumbers>())
        for (const char* name :
             {"PauseButton", "SpeedButton", "ControlModeButton", "TargetText", "PartyView", "MenuButton"})
            if (platform::Node* kept = canvas.FindDescendant(name)) numbers->KeepClearOf(*kept);
}

// The save notice: a band along the bottom edge of the screen, where no screen has its title, below the
// map's bottom row of buttons (from 33 pixels up) and the combat's lowest gauges.
constexpr float kSaveNoticeHeight = 32;
constexpr int kSaveNoticeText = 23;  // 16.6 CSS pixels on the smallest phone screen the game fits

void BuildSaveNotice(platform::Node& canvas) {
    // Centred on the screen, whatever the canvas's own place.
    platform::Node& node = Screen(canvas, "SaveNotice");
    auto& notice = node.AddComponent<SaveNotice>();
    // At the bottom, under every screen's title and the combat's grid: a dark band with light text (about
    // 14:1).
    platform::Node& box = Child(node, "SaveNoticeBox", {0, kSaveNoticeHeight / 2 - kScreenCentre.y, 0});
    AddImage(box, "", {620, kSaveNoticeHeight}, false, {0.09f, 0.07f, 0.06f, 0.94f});
    notice.text = &AddText(Child(box, "Text"), SaveNotice::kText, kSaveNoticeText, {600, kSaveNoticeHeight},
                           platform::TextAlign::Center, kLight);
    notice.text->bold = true;
    box.SetActive(false);
    notice.box = &box;
}

}  // namespace scene
