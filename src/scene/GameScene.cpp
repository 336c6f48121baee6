#include "scene/GameScene.h"

#include <memory>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "combat/Logic.h"
#include "data/Monster.h"
#include "features/Feature.h"
#include "features/SpellRegistry.h"
#include "frame/GameManager.h"
#include "frame/UI.h"
#include "grid/PathManager.h"
#include "presentation/ActionCue.h"
#include "presentation/CombatUI.h"
#include "presentation/CreatureMotion.h"
#include "presentation/CreatureUI.h"
#include "presentation/FloatingNumbers.h"
#include "presentation/SoundManager.h"
#include "presentation/SpellIcon.h"
#include "presentation/SquareMarks.h"
#include "presentation/UiEffect.h"
#include "presentation/WorldEffect.h"
#include "progression/VictoryFlow.h"
#include "replay/ReplayKeeper.h"
#include "scene/GridTemplates.h"
#include "scene/ProgressionTemplates.h"
#include "scene/ScreenWidgets.h"
#include "scene/Screens.h"
#include "tutorial/TutorialManager.h"

namespace scene {

namespace {

using platform::Image;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

std::string SpellTemplate(std::string_view spellName) {
    return std::string(CombatManager::kSpellTemplate).append(spellName);
}

// ---------------------------------------------------------------------------------------------------------
// Creature templates

// A combatant's picture, in world units (96 pixels at 70 a unit), and where its bottom lies: four tenths of
// it below the combatant's point, 38 pixels.
constexpr float kCreaturePicture = 96.0f / 70.0f;
constexpr float kCreaturePivotY = 0.4f;
constexpr std::size_t kSpellRoom = 8;  // spells on one creature at once, with room to spare

// The parts every combatant template shares: its picture, its touch area (the target pick's handler is put
// on it by the interface code) and the nodes its features and spells hang under.
void FillCreature(Node& node, Creature& creature, const std::string& picture) {
    auto& sprite = node.AddComponent<platform::Sprite>();
    sprite.picture = picture;
    // The picture stands in the upper part of its square, so that its gauge's bars lie below it, never
    // over it; the whole square's middle still takes the touches.
    sprite.size = {kCreaturePicture, kCreaturePicture};
    sprite.pivot = {0.5f, kCreaturePivotY};
    node.AddComponent<platform::TouchArea>().size = {1.6f, 1.6f};
    AddClickHandler(node);
    // Drawn motion only: the bob, the steps, the shake, the lunge and the death's fade.
    node.AddComponent<CreatureMotion>();
    platform::Node& featureNode = node.AddChild("Features");
    platform::Node& spells = node.AddChild("Spells");
    spells.reserve_children(kSpellRoom);
    creature.SetPartNodes(&featureNode, &spells);
    // One world unit and seven tenths a second: a square (2 units) takes a little over a second.
    creature.SetMoveRatio(1.0f);
}

std::unique_ptr<Node> BuildFighterTemplate() {
    auto node = std::make_unique<Node>("Fighter");
    auto& fighter = node->AddComponent<Fighter>();
    FillCreature(*node, fighter, "Image/Character/Fighter");
    return node;
}

std::unique_ptr<Node> BuildMonsterTemplate() {
    auto node = std::make_unique<Node>("Monster");
    auto& monster = node->AddComponent<Creature>();
    // The picture is set from the monster table when the monster is created.
    FillCreature(*node, monster, "");
    return node;
}

// ---------------------------------------------------------------------------------------------------------
// Gauge templates. Pixel offsets are from the combatant's screen point. A grid square spans 140 pixels and
// the combatant's picture 96, from 38 below the point to 58 above it (a little more while it bobs); every
// part of a gauge stays within the 140-pixel square of its own combatant, so that a full grid shows no gauge
// over a neighbour, and the bars lie below the picture, never over it:
//
//   y  +58  spell icons, a row going right from the top left corner     feature icon  (+40, +36)
//        0  the hit mark and the death mark over the combatant's picture; the attack badge at (+36, -20)
//      -51  hit points: a tall bar in a dark frame (-61 to -41, from x -50 to +66), with "11/12" on it
//      -64  stamina, notched at each quarter
//      -68  attack, or hit recovery, or death (one row: they never run together)

// The bars start right of the square's reservation mark (in its lower left corner, from 70 to 54 pixels
// left of the point) and reach nearly to the square's right edge.
constexpr float kBarLeft = -48.0f;
constexpr float kBarWidth = 112.0f;
constexpr float kBarMiddle = kBarLeft + kBarWidth / 2;
constexpr float kHpBarY = -51.0f;
constexpr float kHpBarHeight = 18.0f;
// The hit points' numbers: 17 reference pixels are 12 CSS pixels on the smallest phone screen the game
// fits (390 CSS pixels for 540).
constexpr int kHpTextSize = 17;
constexpr float kStaminaBarY = -64.0f;
constexpr float kStaminaBarHeight = 4.0f;
constexpr float kActionBarY = -68.0f;
constexpr float kActionBarHeight = 3.0f;
// The spell icons' row is laid out in units of its own node (from x = -28, 30 apart, 60 up); the node is
// shrunk and moved so that the first icon sits in the top left corner and five fit before the edge.
constexpr float kSpellRowScale = 0.8f;
constexpr Vec3 kSpellRowAt{-56.0f + 28.0f * kSpellRowScale, 58.0f - 60.0f * kSpellRowScale, 0};

Image& AddImage(Node& parent, const std::string& name, const std::string& picture, Vec3 at, Vec2 size,
                Vec2 pivot = {0.5f, 0.5f}) {
    Node& child = parent.AddChild(name);
    child.set_local_position(at);
    auto& image = child.AddComponent<Image>();
    image.picture = picture;
    image.size = size;
    image.pivot = pivot;
    return image;
}

// A bar over its back: the bar's pivot is its left end, so scaling it shrinks it towards the left. The
// pictures carry the colours. Returns the bar; its back is the node named name + "Back".
Image& AddBar(Node& gauge, const std::string& name, float y, float height) {
    AddImage(gauge, name + "Back", "Image/Gauge/BarBack", {kBarLeft, y, 0}, {kBarWidth, height},
             {0.0f, 0.5f});
    return AddImage(gauge, name, "Image/Gauge/" + name, {kBarLeft, y, 0}, {kBarWidth, height}, {0.0f, 0.5f});
}

std::unique_ptr<Node> BuildCreatureUITemplate() {
    auto node = std::make_unique<Node>("CreatureUI");
    auto& gauge = node->AddComponent<CreatureUI>();
    // The frame of a touchable target in manual combat: four bright sides around the combatant's picture,
    // under everything else of the gauge.
    gauge.targetMark = &node->AddChild("TargetMark");
    // Around the picture, which stands a little above the combatant's point.
    gauge.targetMark->set_local_position({0, 10, 0});
    {
        constexpr float kSide = 104.0f, kThick = 5.0f;
        constexpr platform::Color kMarkColour{1.0f, 0.86f, 0.2f, 0.95f};
        const float edge = (kSide - kThick) / 2;
        AddImage(*gauge.targetMark, "Top", "", {0, edge, 0}, {kSide, kThick}).color = kMarkColour;
        AddImage(*gauge.targetMark, "Bottom", "", {0, -edge, 0}, {kSide, kThick}).color = kMarkColour;
        AddImage(*gauge.targetMark, "Left", "", {-edge, 0, 0}, {kThick, kSide}).color = kMarkColour;
        AddImage(*gauge.targetMark, "Right", "", {edge, 0, 0}, {kThick, kSide}).color = kMarkColour;
    }
    gauge.targetMark->SetActive(false);
    // The hit points stand out: the tallest bar, in a dark frame, with their numbers on it.
    gauge.hpBarFrame =
        &AddImage(*node, "HpBarFrame", "", {kBarMiddle, kHpBarY, 0}, {kBarWidth + 4, kHpBarHeight + 2})
             .node();
    gauge.hpBarFrame->GetComponent<Image>()->color = {0.05f, 0.04f, 0.03f, 0.9f};
    gauge.hpBarBack = &AddImage(*node, "HpBarBack", "Image/Gauge/BarBack", {kBarLeft, kHpBarY, 0},
                                {kBarWidth, kHpBarHeight}, {0.0f, 0.5f})
                           .node();
    gauge.hpBar = &AddImage(*node, "HpBar", "Image/Gauge/HpBar", {kBarLeft, kHpBarY, 0},
                            {kBarWidth, kHpBarHeight}, {0.0f, 0.5f});
    Node& hpText = node->AddChild("HpText");
    hpText.set_local_position({kBarMiddle, kHpBarY, 0});
    auto& text = hpText.AddComponent<platform::Text>();
    text.font_size = kHpTextSize;
    text.bold = true;
    // Readable over the green bar and over its dark back alike.
    text.outline = {0.05f, 0.04f, 0.03f, 1.0f};
    text.size = {kBarWidth, kHpBarHeight};
    gauge.hpText = &text;

    gauge.staminaBar = &AddBar(*node, "StaminaBar", kStaminaBarY, kStaminaBarHeight);
    // Notches at each quarter over the stamina bar and its back: the stamina is the notched bar, the attack
    // below it the plain one (with its sword badge), whatever colours a player tells apart.
    AddImage(*node, "StaminaTicks", "Image/Gauge/StaminaTicks", {kBarLeft, kStaminaBarY, 0},
             {kBarWidth, kStaminaBarHeight}, {0.0f, 0.5f});
    gauge.attackBar = &AddBar(*node, "AttackBar", kActionBarY, kActionBarHeight);
    gauge.attackBarBack = node->FindChild("AttackBarBack");
    gauge.hittedBar = &AddBar(*node, "HittedBar", kActionBarY, kActionBarHeight);
    gauge.hittedBarBack = node->FindChild("HittedBarBack");
    gauge.deadBar = &AddBar(*node, "DeadBar", kActionBarY, kActionBarHeight);
    gauge.deadBarBack = node->FindChild("DeadBarBack");
    // A badge on the combatant's lower right while its attack is under way; an action's burst shows there.
    gauge.attackIcon = &AddImage(*node, "AttackIcon", "Image/Gauge/AttackIcon", {36, -20, 0}, {20, 20});
    gauge.hittedMark = &AddImage(*node, "HittedMark", "Image/Gauge/HittedMark", {0, 20, 0}, {44, 44}).node();
    gauge.deadMark = &AddImage(*node, "DeadMark", "Image/Gauge/DeadMark", {0, 0, 0}, {64, 64}).node();
    gauge.featureIcon = &AddImage(*node, "FeatureIcon", "", {40, 36, 0}, {32, 32});
    gauge.featureIcon->picture.reserve(48);  // room for each action's icon, named when it begins
    // A gauge starts at rest, as its first frame leaves it: what shows only while something happens is
    // hidden from the start, so a combat drawn before its first step (a replay opened at its start, paused)
    // shows no mark, badge or empty feature icon.
    gauge.attackIcon->node().SetActive(false);
    gauge.attackBar->node().SetActive(false);
    gauge.attackBarBack->SetActive(false);
    gauge.hittedMark->SetActive(false);
    gauge.deadMark->SetActive(false);
    gauge.featureIcon->node().SetActive(false);
    gauge.spellIcons = &node->AddChild("SpellIcons");
    gauge.spellIcons->reserve_children(kSpellRoom);
    gauge.spellIcons->set_local_position(kSpellRowAt);
    gauge.spellIcons->set_local_scale({kSpellRowScale, kSpellRowScale, 1});
    return node;
}

std::unique_ptr<Node> BuildSpellIconTemplate() {
    auto node = std::make_unique<Node>("SpellIcon");
    auto& image = node->AddComponent<Image>();
    image.size = {26, 26};
    image.picture.reserve(48);  // room for the spell's icon, named when it is cast
    node->AddComponent<SpellIcon>();
    return node;
}

// ---------------------------------------------------------------------------------------------------------
// Action and effect templates

constexpr std::size_t kKeptActions = 64;  // the longest combats use 45
constexpr std::size_t kKeptBursts = 16;   // 6
constexpr std::size_t kKeptSpellIcons = 32;
constexpr std::size_t kKeptSpells = 12;  // of each spell  // 12

std::unique_ptr<Node> BuildLogicTemplate() {
    // An action is named after its feature, caster and target when it is made: room for that name.
    std::string name;
    name.reserve(96);
    name = "Logic";
    auto node = std::make_unique<Node>(std::move(name));
    node->AddComponent<Logic>();
    return node;
}

std::unique_ptr<Node> BuildUiEffectTemplate() {
    auto node = std::make_unique<Node>("UiEffect");
    auto& image = node->AddComponent<Image>();
    image.picture = "Image/Effect/UiEffect";
    image.size = {64, 64};
    node->AddComponent<UiEffect>().image = &image;
    return node;
}

std::unique_ptr<Node> BuildWorldEffectTemplate(const std::string& name, Vec2 size) {
    auto node = std::make_unique<Node>(name);
    auto& sprite = node->AddComponent<platform::Sprite>();
    sprite.picture = "Image/Effect/" + name;
    sprite.size = size;
    sprite.order = 10;  // over the combatants
    node->AddComponent<WorldEffect>().sr = &sprite;
    return node;
}

// ---------------------------------------------------------------------------------------------------------
// Screens

void BuildCombatInterface(Node& canvas, UI& ui) {
    Node& root = canvas.AddChild("CombatUI");
    auto& combat = root.AddComponent<CombatUI>();
    ui.combat = &combat;
    // Under the gauges: the lit caster and the dots to its target.
    root.AddChild("ActionCue").AddComponent<ActionCue>().Build();
    // Over the lit caster, under the gauges (a mark gives way to a gauge passing over it).
    combat.squareTexts = &root.AddChild("SquareTexts");
    auto& marks = combat.squareTexts->AddComponent<SquareMarks>();
    combat.creatureUIs = &root.AddChild("CreatureUIs");
    combat.effects = &root.AddChild("Effects");
    combat.effects->reserve_children(kKeptActions);  // an action's sparkle hangs here while it plays
    // Over the gauges, under the prompt and the popups.
    auto& numbers = root.AddChild("FloatingNumbers").AddComponent<FloatingNumbers>();
    numbers.Build();
    marks.gauges = combat.creatureUIs;
    marks.numbers = &numbers;

    Node& target = root.AddChild("TargetText");
    target.set_local_position({480, 504, 0});
    // A dark plate under the prompt keeps it readable over the bright sky.
    auto& plate = target.AddComponent<Image>();
    plate.picture = "Image/UI/TextPanel";
    plate.size = {520, 56};
    plate.slice = widgets::SliceOf(plate.picture);
    auto& targetText = target.AddComponent<platform::Text>();
    targetText.text = "공격할 대상을 터치하세요";
    targetText.size = {500, 40};
    targetText.font_size = 26;
    combat.targetText = &targetText;

    Node& playTime = root.AddChild("PlayTimeText");
    playTime.set_local_position({480, 200, 0});
    auto& playTimeText = playTime.AddComponent<platform::Text>();
    playTimeText.size = {400, 36};
    combat.playTimeText = &playTimeText;

    Node& defeat = root.AddChild("DefeatPopup");
    defeat.set_local_position({480, 270, 0});
    auto& panel = defeat.AddComponent<Image>();
    panel.color = {0, 0, 0, 0.75f};
    panel.size = {420, 240};
    panel.blocks_touches = true;
    defeat.SetActive(false);
    combat.defeatPopup = &defeat;
}

CombatManager& BuildCombatManager(platform::Scene& scene) {
    Node& node = scene.CreateNode("CombatManager");
    auto& manager = node.AddComponent<CombatManager>();
    manager.creatures = &node.AddChild("Creatures");
    manager.effects = &node.AddChild("Effects");
    // Room for the actions and effects of a busy moment (they hang here while they play).
    node.reserve_children(kKeptActions);
    manager.effects->reserve_children(kKeptActions);
    return manager;
}

// The combat's own pictures that follow it through its events: the floating numbers and the action cue.
void ListenToCombat(CombatUI& combat, CombatManager& manager) {
    if (auto* numbers = combat.node().GetComponentInChildren<FloatingNumbers>()) numbers->Listen(manager);
    if (auto* cue = combat.node().GetComponentInChildren<ActionCue>()) cue->Listen(manager);
}

// What a combat makes again and again is built ahead (and again between combats, see OpenCombat), so that
// its frames allocate nothing: the actions, their effects and the spells' icons. The counts are those that
// the longest combats of the campaign use, with room to spare; a combat that needs more builds them.
void KeepCombatCopies(platform::Templates& templates) {
    templates.Keep("Prefab/Logic", kKeptActions);
    templates.Keep("Prefab/Effect/UiEffect", kKeptActions);
    templates.Keep("Prefab/Effect/CreatureEffect", kKeptActions);
    templates.Keep("Prefab/Effect/AreaEffect", kKeptBursts);
    templates.Keep("Prefab/CreatureUI/SpellIcon", kKeptSpellIcons);
    for (const SpellKind& kind : SpellRegistry::Kinds())
        templates.Keep(SpellTemplate(kind.name), kKeptSpells);
}

}  // namespace

void RegisterGameTemplates(platform::Templates& templates) {
    RegisterGridTemplates(templates);
    RegisterProgressionTemplates(templates);
    templates.Register("Prefab/Fighter", BuildFighterTemplate);
    templates.Register("Prefab/Monster", BuildMonsterTemplate);
    templates.Register("Prefab/CreatureUI/CreatureUI", BuildCreatureUITemplate);
    templates.Register("Prefab/CreatureUI/SpellIcon", BuildSpellIconTemplate);
    templates.Register("Prefab/Logic", BuildLogicTemplate);
    templates.Register("Prefab/Effect/UiEffect", BuildUiEffectTemplate);
    templates.Register("Prefab/Effect/CreatureEffect", [] {
        return BuildWorldEffectTemplate("CreatureEffect", {1.6f, 1.6f});
    });
    templates.Register("Prefab/Effect/AreaEffect", [] {
        return BuildWorldEffectTemplate("AreaEffect", {4.0f, 4.0f});
    });
    // Each spell of the table: its object named after it, with its row's class.
    for (const SpellKind& kind : SpellRegistry::Kinds()) {
        templates.Register(SpellTemplate(kind.name), [name = kind.name, attach = kind.attach] {
            auto node = std::make_unique<Node>(name);
            attach(*node);
            return node;
        });
    }
}

void BuildGameScene(platform::Engine& engine, const GameSceneOptions& options) {
    // Both tables are read now, with their checks, so that a missing table or a bad cell stops start-up with
    // a message naming the file, row and column before anything is played (tables already in memory, such
    // as a test's own, are kept).
    if (!Monster::data.loaded()) Monster::data.LoadChecked();
    if (!Feature::data.loaded()) Feature::data.LoadChecked();
    RegisterGameTemplates(engine.templates());
    platform::Scene& scene = engine.scene();

    // The game manager first: its first-frame step may clear the save that the combat manager restores from.
    auto& game = scene.CreateNode("GameManager").AddComponent<GameManager>();
    game.deleteAll = options.deleteAll;
    game.featureDebugging = options.featureDebugging;

    Node& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& ui = canvas.AddComponent<UI>();
    BuildCombatInterface(canvas, ui);

    CombatManager& manager = BuildCombatManager(scene);
    scene.CreateNode("PathManager").AddComponent<PathManager>().squareTexts = ui.combat->squareTexts;
    auto& tutorial = scene.CreateNode("TutorialManager").AddComponent<TutorialManager>();
    auto& sound = scene.CreateNode("SoundManager").AddComponent<SoundManager>();

    // Who follows the combat, in this order: the combat interface, its numbers and cue, the sound, the
    // victory flow.
    ui.combat->Listen(manager);
    ListenToCombat(*ui.combat, manager);
    sound.Listen(manager);
    scene.CreateNode("VictoryFlow").AddComponent<VictoryFlow>().Listen(manager);
    // Every level's combat is kept as a replay.
    scene.CreateNode("ReplayKeeper").AddComponent<replay::ReplayKeeper>().Listen(manager);

    // The 5 x 3 grid at world (2x, 2y) in the middle: the gauges under the bottom row stay on the screen and
    // the top row clears the buttons in the corners.
    engine.camera().center = {4, 1.8f, -10};
    engine.camera().pixels_per_unit = 70;

    // The title, the opening, the map, the views, the popups and the tutorial panel, under the canvas, and
    // the combat's backdrop.
    BuildScreens(canvas, ui, *ui.combat, tutorial);
    // Last under the canvas, so that it lies over every screen.
    BuildSaveNotice(canvas);
    KeepCombatCopies(engine.templates());
    scene.Load();
}

}  // namespace scene
