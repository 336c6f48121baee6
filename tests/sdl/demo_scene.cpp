/*
 * Builds a fixed scene in one call and leaves a few small behaviours to run in it. The first frame
 * clears the settings if asked, counts the launch and starts the music; later frames poll the back
 * key and fade one image. Both buttons work on the same panel node through a captured pointer,
 * which is how a touch becomes a visible change. The run tests find nodes by name and read colours
 * at set points, so a new name, position or colour here has to be matched there.
 */
#include "demo_scene.h"

namespace demo {
namespace {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

class StartUp : public platform::Component {
  public:
    // Read once, in the first frame, so it has to be set before that; BuildDemoScene sets it as
    // soon as the component is added.
    bool fresh = false;

  protected:
    void OnFirstFrame() override {
        auto& engine = platform::Engine::Get();
        // Clearing has to come before counting. A save that holds 2 then ends at 1 on a fresh
        // launch and at 3 on a plain one; cleared afterwards, the new count would be lost as well.
        if (fresh) engine.settings().DeleteAll();
        engine.settings().SetInt(kLaunchesKey, engine.settings().GetInt(kLaunchesKey, 0) + 1);
        engine.sound().PlayMusic("Sound/Music/Combat");
    }
    void OnFrame() override {
        auto& device = platform::Engine::Get().device();
        if (device.back_key_down()) device.Quit();
    }
};

class Fade : public platform::Component {
  protected:
    // The node is removed 2 seconds from now. The alpha gets to 0 sooner, after about 1.18 s (1 /
    // 0.85).
    void OnFirstFrame() override { node().Destroy(2.0f); }
    void OnFrame() override {
        // Scaling by the frame time ties the fade to seconds and not to the frame rate: at 0.01 s
        // a frame each step takes 0.0085, so 100 frames take 0.85. The image is used without a
        // null check, so this component belongs only on a node that has one.
        node().GetComponent<platform::Image>()->color.a -=
            0.85f * platform::Engine::Get().clock().frame_time();
    }
};

// Hands back the component, not the node, so that a caller can set further fields or reach the
// node through it. The position is relative to the parent.
platform::Image& AddImage(Node& parent, const char* name, Vec3 at, Vec2 size, Color color,
                          const char* picture = "") {
    Node& node = parent.AddChild(name);
    node.set_local_position(at);
    auto& image = node.AddComponent<platform::Image>();
    image.size = size;
    image.color = color;
    image.picture = picture;
    return image;
}

platform::Text& AddText(Node& parent, const char* name, Vec3 at, Vec2 size, const char* text, int font_size,
                        platform::TextAlign align) {
    Node& node = parent.AddChild(name);
    node.set_local_position(at);
    auto& label = node.AddComponent<platform::Text>();
    label.size = size;
    label.text = text;
    label.font_size = font_size;
    label.align = align;
    return label;
}

}  // namespace

void BuildDemoScene(platform::Engine& engine, bool fresh) {
    auto& scene = engine.scene();
    scene.CreateNode("StartUp").AddComponent<StartUp>().fresh = fresh;

    Node& back = scene.CreateNode("Back");
    auto& back_sprite = back.AddComponent<platform::Sprite>();
    back_sprite.picture = "Image/Demo/Back";
    back_sprite.size = {14.0f, 8.0f};  // larger than the screen: the bars must clip it
    back_sprite.order = -1;
    Node& hero = scene.CreateNode("Hero");
    // One world unit covers 80 reference pixels around the screen's centre at (480, 270), so this
    // is 480 - 4 x 80 = 160 across and 270 - 2.5 x 80 = 70 up.
    hero.set_local_position({-4.0f, -2.5f, 0});
    auto& hero_sprite = hero.AddComponent<platform::Sprite>();
    hero_sprite.picture = "Image/Demo/Hero";
    hero_sprite.size = {1, 1};

    Node& ui = scene.CreateNode("Interface");
    ui.AddComponent<platform::Canvas>();
    AddText(ui, "Title", {480, 470, 0}, {600, 80}, "한글 시험", 48, platform::TextAlign::Center).bold = true;
    AddText(ui, "LeftText", {170, 400, 0}, {300, 40}, "왼쪽", 28, platform::TextAlign::Left);
    AddText(ui, "RightText", {790, 400, 0}, {300, 40}, "오른쪽", 28, platform::TextAlign::Right);

    auto& panel = AddImage(ui, "Panel", {480, 180, 0}, {300, 60}, {1, 0, 0, 1});
    panel.node().SetActive(false);
    // Both click handlers keep this pointer, so the panel has to live as long as the buttons do.
    // Hiding it is fine, destroying it is not.
    Node* panel_node = &panel.node();

    auto& play = AddImage(ui, "PlayButton", {480, 300, 0}, {200, 80}, {0, 0.8f, 0, 1});
    auto& play_button = play.node().AddComponent<platform::Button>();
    play_button.size = {200, 80};
    play_button.on_click = [panel_node] {
        panel_node->SetActive(true);
        platform::Engine::Get().sound().PlayOneShot("Sound/Effect/Click");
    };

    auto& locked = AddImage(ui, "LockedButton", {800, 300, 0}, {120, 80}, {0, 0, 1, 1});
    auto& locked_button = locked.node().AddComponent<platform::Button>();
    locked_button.size = {120, 80};
    locked_button.on_click = [panel_node] { panel_node->SetActive(true); };
    // As a child at {} with the button's own size, the lock sits exactly over it. Blocking touches
    // is what keeps the handler above from showing the panel.
    AddImage(locked.node(), "Lock", {}, {120, 80}, {1, 1, 1, 1}, "Image/Demo/Lock").blocks_touches = true;

    AddImage(ui, "Fader", {120, 300, 0}, {100, 100}, {1, 1, 1, 1}).node().AddComponent<Fade>();
    AddImage(ui, "HalfWhite", {480, 60, 0}, {100, 40}, {1, 1, 1, 0.5f});
    auto& bar = AddImage(ui, "Bar", {380, 100, 0}, {200, 20}, {1, 1, 1, 1});
    // The pivot makes x 380 the bar's left edge, and scaling shrinks the bar towards it: it covers
    // 380 to 480. With a pivot in the middle it would cover 330 to 430.
    bar.pivot = {0, 0.5f};
    bar.node().set_local_scale({0.5f, 1, 1});
}

}  // namespace demo
