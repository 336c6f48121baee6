/*
 * Builds a fixed test screen from engine nodes and keeps it moving. BuildDemoScene creates the
 * nodes and hands the controller pointers to those it drives, which must happen before the first
 * frame because the controller uses them unchecked. From then on the bar and the sprite are placed
 * from the clock alone, while a click on the play button raises a count that is shown, stored and
 * read back at the next start.
 */
#include "frontends/web/demo_scene.h"

#include <string>

#include "platform/settings_store.h"
#include "platform/widgets.h"

namespace frontends::web {

namespace {

// Touched writes under this key and OnFirstFrame reads it, so a new name makes the count start
// again from 0.
constexpr const char* kCountKey = "demoCount";
// Written beside the count in the same batch, so that the storage's tests can see a batch land whole.
constexpr const char* kTwinKey = "demoCountTwin";

// Fills the bar once every two seconds and moves the sprite to and fro.
class DemoController : public platform::Component {
  public:
    platform::Node* bar = nullptr;
    platform::Node* mover = nullptr;
    platform::Text* counter = nullptr;
    // The controller does not use this one itself; BuildDemoScene takes it from here to wire the
    // corner buttons.
    platform::Text* last = nullptr;
    // The running value: OnFirstFrame loads it once, and later touches raise it without reading
    // the store again.
    int count = 0;

    void Touched() {
        ++count;
        counter->text = "터치 " + std::to_string(count) + "회";
        platform::SettingsStore& settings = platform::Engine::Get().settings();
        // Has to be alive while both values are set, so that they belong to one batch; it lives
        // until the function returns.
        platform::SettingsBatch step(settings);
        settings.SetInt(kCountKey, count);
        settings.SetInt(kTwinKey, count);
        platform::Engine::Get().sound().PlayOneShot("Sound/Effect/UI/Click");
    }

  protected:
    void OnFirstFrame() override {
        count = platform::Engine::Get().settings().GetInt(kCountKey, 0);
        counter->text = "터치 " + std::to_string(count) + "회";
    }
    void OnFrame() override {
        double t = platform::Engine::Get().clock().time_since_load();
        // Keeps the fraction of t / 2: at t = 3 that is 1.5 - 1 = 0.5, a half-full bar, and at
        // each even second it falls back to 0.
        float fill = static_cast<float>(t / 2.0 - static_cast<int>(t / 2.0));
        bar->set_local_scale({fill, 1, 1});
        // Position within a four-second round, from 0 up to 1. The whole rounds are subtracted in
        // double, before the cast, so that a long run does not make the motion coarse.
        float phase = static_cast<float>(t - 4.0 * static_cast<int>(t / 4.0)) / 4.0f;
        // The two slopes meet at x = 4 when phase is 0.5, so the sprite turns without a jump. At t
        // = 5 the phase is 0.25 and x is 0; at t = 7 it is 0.75 and x is 0 again, on the way back
        // to -4.
        float x = phase < 0.5f ? -4 + 16 * phase : 12 - 16 * phase;
        mover->set_local_position({x, -2.5f, 0});
    }
};

// `centre` is relative to the parent node, and is the middle of the image only while the pivot is
// left as it is.
platform::Node& AddImage(platform::Node& parent, const std::string& name, platform::Vec2 centre,
                         platform::Vec2 size, platform::Color color, const std::string& picture = "") {
    platform::Node& n = parent.AddChild(name);
    n.set_local_position({centre.x, centre.y, 0});
    auto& img = n.AddComponent<platform::Image>();
    img.size = size;
    img.color = color;
    img.picture = picture;
    return n;
}

// Returns the component rather than its node, so that callers can set further fields or keep a
// pointer for later updates.
platform::Text& AddText(platform::Node& parent, const std::string& name, platform::Vec2 centre,
                        platform::Vec2 size, const std::string& text, int font_size) {
    platform::Node& n = parent.AddChild(name);
    n.set_local_position({centre.x, centre.y, 0});
    auto& t = n.AddComponent<platform::Text>();
    t.size = size;
    t.text = text;
    t.font_size = font_size;
    return t;
}

}  // namespace

void BuildDemoScene(platform::Engine& engine) {
    platform::Scene& scene = engine.scene();
    platform::Node& world = scene.CreateNode("World");
    platform::Node& mover = world.AddChild("Mover");
    auto& sprite = mover.AddComponent<platform::Sprite>();
    sprite.picture = "";
    sprite.color = {0.9f, 0.4f, 0.2f, 1};

    platform::Node& ui = scene.CreateNode("Interface");
    ui.AddComponent<platform::Canvas>();
    auto& controller = ui.AddComponent<DemoController>();
    controller.mover = &mover;

    AddText(ui, "Title", {480, 470}, {800, 70}, "그리드 파이터 화면 시험", 44).bold = true;
    AddText(ui, "Wrapped", {480, 380}, {420, 90},
            "긴 문장은 상자의 너비에서 줄을 바꿉니다 그리고\n줄바꿈 문자에서도 바꿉니다", 22);

    // A gauge: a dark back and a green bar that grows from its left end.
    AddImage(ui, "GaugeBack", {480, 300}, {300, 16}, {0.1f, 0.1f, 0.1f, 1});
    platform::Node& bar = ui.AddChild("Gauge");
    // The pivot below is the middle of the left edge, so x is the left end of the back: 480 - 300
    // / 2 = 330. Scaling the node in x then leaves that end in place.
    bar.set_local_position({330, 300, 0});
    auto& bar_image = bar.AddComponent<platform::Image>();
    bar_image.size = {300, 16};
    bar_image.pivot = {0, 0.5f};
    bar_image.color = {0.2f, 0.85f, 0.3f, 1};
    controller.bar = &bar;

    AddImage(ui, "HalfSeen", {700, 300}, {80, 40}, {1, 1, 1, 0.5f});

    // Pictures as they are, multiplied by a colour, half faded, and one that is missing.
    AddImage(ui, "Picture", {110, 300}, {96, 96}, {1, 1, 1, 1}, "Image/Monster/Slime");
    AddImage(ui, "Tinted", {110, 190}, {96, 96}, {1, 0.25f, 0.25f, 1}, "Image/Monster/Slime");
    AddImage(ui, "Faded", {110, 80}, {96, 96}, {1, 1, 1, 0.35f}, "Image/Monster/Slime");
    // The web front end finds no file for this path, warns once in the console and draws nothing
    // here.
    AddImage(ui, "Missing", {850, 300}, {60, 60}, {1, 1, 1, 1}, "Image/NoSuchPicture");

    platform::Node& play = AddImage(ui, "PlayButton", {480, 200}, {220, 70}, {0.85f, 0.55f, 0.15f, 1});
    auto& play_button = play.AddComponent<platform::Button>();
    // The button has a size of its own, kept equal to that of the image.
    play_button.size = {220, 70};
    // The reference names the component on the Interface node, not a local, so it stays valid
    // after this function returns for as long as that component lives.
    play_button.on_click = [&controller] { controller.Touched(); };
    // A child of the button, so {0, 0} is the button's centre.
    AddText(play, "PlayLabel", {0, 0}, {220, 70}, "시작", 32);

    // This text stands only until OnFirstFrame puts the stored count in its place.
    controller.counter = &AddText(ui, "Counter", {480, 120}, {400, 40}, "터치 0회", 26);
    controller.last = &AddText(ui, "LastCorner", {480, 80}, {400, 40}, "", 22);

    // Buttons in the four corners of the screen: touches near the letterbox must still land on them.
    const platform::Vec2 corners[4] = {{24, 24}, {936, 24}, {24, 516}, {936, 516}};
    for (int i = 0; i < 4; ++i) {
        std::string name = "Corner" + std::to_string(i);
        platform::Node& n = AddImage(ui, name, corners[i], {48, 48}, {0.6f, 0.6f, 0.9f, 1});
        auto& b = n.AddComponent<platform::Button>();
        b.size = {48, 48};
        platform::Text* last = controller.last;
        // Captured by value, because both locals end with this turn of the loop while the click
        // comes much later.
        b.on_click = [last, name] { last->text = name; };
    }

    platform::Node& link = AddImage(ui, "LinkButton", {820, 120}, {160, 50}, {0.3f, 0.5f, 0.8f, 1});
    auto& link_button = link.AddComponent<platform::Button>();
    link_button.size = {160, 50};
    link_button.on_click = [] {
        platform::Engine::Get().device().OpenUrl("https://example.org/gridfighter");
    };
    AddText(link, "LinkLabel", {0, 0}, {160, 50}, "카페", 24);
}

}  // namespace frontends::web
