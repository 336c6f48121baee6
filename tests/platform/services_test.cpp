// Resource paths, web addresses, and where touches land.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontends/headless/headless_frontend.h"
#include "platform/engine.h"
#include "platform/view.h"

namespace {

TEST(ResourcesTest, OnlyPlainRelativePathsAreSafe) {
    struct Case {
        const char* path;
        bool safe;
    };
    // A path has to be made of non-empty parts joined by single forward slashes, and letters
    // outside ASCII are allowed. An empty path, a leading or trailing slash, a doubled slash, a
    // part of one or two dots, a backslash and a colon are each refused.
    for (const Case& c :
         {Case{"Monster", true}, Case{"Image/Monster/Rat", true}, Case{"Sound/Effect/UI/Click", true},
          Case{"Image/몬스터", true}, Case{"", false}, Case{"/etc/passwd", false}, Case{"../secret", false},
          Case{"Image/../../x", false}, Case{"Image//Rat", false}, Case{"Image/", false},
          Case{"./Monster", false}, Case{"Image\\Rat", false}, Case{"C:Monster", false}})
        EXPECT_EQ(platform::Resources::IsSafePath(c.path), c.safe) << c.path;
}

TEST(ResourcesTest, LocatesFilesByKindAndRefusesUnsafePaths) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("gf-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "Image" / "Monster");
    fs::create_directories(root / "Sound" / "Effect");
    std::ofstream(root / "Monster.csv") << "TypeName,HP\nRat,5\n";
    std::ofstream(root / "Image" / "Monster" / "Rat.png") << "png";
    std::ofstream(root / "Sound" / "Effect" / "Hit.wav") << "wav";
    // Paths are given without an extension, relative to this root; the kind of resource decides
    // which one is added: .csv for text, .png for pictures and .wav for sounds.
    platform::FileResources res(root);
    EXPECT_EQ(res.LoadText("Monster").value_or(""), "TypeName,HP\nRat,5\n");
    EXPECT_TRUE(res.Exists("Image/Monster/Rat", platform::ResourceKind::Picture));
    // The picture exists, but asked for as a sound the same path leads to a .wav that does not.
    EXPECT_FALSE(res.Exists("Image/Monster/Rat", platform::ResourceKind::Sound));
    EXPECT_TRUE(res.Exists("Sound/Effect/Hit", platform::ResourceKind::Sound));
    EXPECT_FALSE(res.Exists("Sound/Effect/", platform::ResourceKind::Sound))
        << "an empty sound name is no clip";
    // A refused path and a missing file look the same to the caller: an empty optional, not an
    // exception.
    EXPECT_FALSE(res.LoadText("../Monster").has_value());
    EXPECT_FALSE(res.LoadText("Feature").has_value());
    fs::remove_all(root);
}

TEST(DeviceTest, OpensOnlyHttpAndHttpsAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    platform::Device device;
    // Besides the scheme, the host counts: it may not be empty or begin with a dash, and an
    // address with a space or a quote is refused as a whole.
    for (const Case& c :
         {Case{"https://example.org/forum", true}, Case{"http://example.org", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"https://", false},
          Case{"https://example.org/a b", false}, Case{"https://-oProxyCommand=x", false},
          Case{"https://example.org/\"; rm -rf ~", false}, Case{"ftp://example.org", false}})
        EXPECT_EQ(device.OpenUrl(c.url), c.opened) << c.url;
    // One device serves all the cases, so a count of two shows that refused addresses are not
    // recorded either.
    EXPECT_EQ(device.opened_urls().size(), 2u);
}

class TouchTest : public ::testing::Test {
  protected:
    frontends::HeadlessFrontend frontend;
    // Bound to the engine inside the frontend, so it must stay declared after it.
    platform::Engine& engine = frontend.engine();
    platform::Node* canvas = nullptr;
    int clicks_a = 0, clicks_b = 0, world_touches = 0;

    void SetUp() override {
        canvas = &engine.scene().CreateNode("Canvas");
        canvas->AddComponent<platform::Canvas>();
        auto& world = engine.scene().CreateNode("Creature");
        // The world object and the camera share the same x and y, which puts the object in the
        // middle of the screen, at (480, 270) in touch coordinates. The last touch of the blocking
        // test relies on this.
        world.set_local_position({0, 0, 0});
        auto& area = world.AddComponent<platform::TouchArea>();
        area.on_touch = [this] { ++world_touches; };
        engine.camera().center = {0, 0, -10};
        engine.scene().Load();
    }
    // Adds a button to the canvas above the earlier ones. The click handler keeps the counter's
    // address, so the counter has to live as long as the button can be touched; the tests pass
    // members of the fixture.
    platform::Node& MakeButton(const char* name, platform::Vec3 pos, int* counter) {
        auto& node = canvas->AddChild(name);
        node.set_local_position(pos);
        auto& button = node.AddComponent<platform::Button>();
        button.size = {100, 50};
        button.on_click = [counter] { ++*counter; };
        return node;
    }
};

TEST_F(TouchTest, TheTopmostButtonTakesTheTouch) {
    MakeButton("A", {480, 270, 0}, &clicks_a);
    MakeButton("B", {500, 270, 0}, &clicks_b);  // later in the hierarchy: drawn on top
    // With a width of 100, A spans x 430 to 530 and B spans 450 to 550. The point 490 lies in both
    // and goes to B; 435 lies in A alone.
    frontend.TouchPoint({490, 270});
    EXPECT_EQ(clicks_a, 0);
    EXPECT_EQ(clicks_b, 1);
    frontend.TouchPoint({435, 270});
    EXPECT_EQ(clicks_a, 1);
    EXPECT_EQ(world_touches, 0) << "a button takes the touch before the world";
}

TEST_F(TouchTest, ABlockingImageShieldsWhatLiesBeneathAndHiddenNodesTakeNothing) {
    auto& a = MakeButton("A", {480, 270, 0}, &clicks_a);
    auto& lock = canvas->AddChild("Lock");
    lock.set_local_position({480, 270, 0});
    auto& img = lock.AddComponent<platform::Image>();
    // The image has no click handler. The flag alone makes it take the touch, so neither the
    // button beneath nor the world behind gets it.
    img.blocks_touches = true;
    // The result tells whether the touch reached the node asked for, not merely whether something
    // was touched.
    EXPECT_FALSE(frontend.TouchNode(a)) << "the lock lies on top";
    EXPECT_EQ(clicks_a, 0);
    EXPECT_EQ(world_touches, 0);
    lock.SetActive(false);
    EXPECT_TRUE(frontend.TouchNamed("A"));
    EXPECT_EQ(clicks_a, 1);
    a.SetActive(false);
    // With the lock and the button both hidden, nothing in the interface is left at this point, so
    // the touch goes on to the world.
    frontend.TouchPoint({480, 270});
    EXPECT_EQ(world_touches, 1) << "with the interface out of the way the world object takes it";
}

TEST_F(TouchTest, TheBackKeyQuits) {
    // Stands in for the game manager's rule: the back key asks the device to quit.
    frontend.PressBack();
    // The press is only queued at this point; the key reads as down during the next step.
    EXPECT_FALSE(engine.device().back_key_down());
    struct Quitter : platform::Component {
        void OnFrame() override {
            // Reaches the engine through the global accessor, which has to yield the frontend's
            // engine, since that is the one the test asks afterwards.
            if (platform::Engine::Get().device().back_key_down()) platform::Engine::Get().device().Quit();
        }
    };
    engine.scene().CreateNode("q").AddComponent<Quitter>();
    // The step runs the frame in which the key is down, and Quitter sees it in its frame step.
    frontend.Step();
    EXPECT_TRUE(engine.device().quit_requested());
}

TEST(DrawListTest, WorldSpritesComeFirstThenTheInterfaceInHierarchyOrder) {
    platform::Engine engine;
    auto& canvas = engine.scene().CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& bar = canvas.AddChild("Bar");
    bar.set_local_position({100, 100, 0});
    bar.set_local_scale({0.5f, 1, 1});
    auto& bar_image = bar.AddComponent<platform::Image>();
    bar_image.size = {64, 10};
    bar_image.pivot = {0, 0.5f};
    auto& label = canvas.AddChild("Label").AddComponent<platform::Text>();
    label.text = "플레이 타임: 3분";
    // Created after the canvas and its children, yet expected first in the list: world sprites
    // precede the interface whatever the order in the scene.
    auto& monster = engine.scene().CreateNode("Monster");
    monster.AddComponent<platform::Sprite>().picture = "Image/Monster/Rat";
    auto& hidden = canvas.AddChild("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<platform::Image>();

    std::vector<platform::DrawItem> items;
    platform::BuildDrawList(engine.scene(), engine.camera(), items);
    // Four things could be drawn, but the image under the hidden node is left out.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].world);
    EXPECT_EQ(*items[0].picture, "Image/Monster/Rat");
    EXPECT_EQ(items[1].kind, platform::DrawItem::Picture);
    // A bar scaled to half keeps its left end where the pivot is.
    EXPECT_FLOAT_EQ(items[1].rect.x, 100);
    // The width is 64 * 0.5 = 32, while x stays at 100 because the pivot is at the left end.
    EXPECT_FLOAT_EQ(items[1].rect.w, 32);
    EXPECT_EQ(items[2].kind, platform::DrawItem::Label);
}

TEST(DrawListTest, AnOpaqueBackdropLeavesOutWhatItCoversWhollyAndNothingElse) {
    platform::Engine engine;
    auto& monster = engine.scene().CreateNode("Monster");
    monster.AddComponent<platform::Sprite>().picture = "Image/Monster/Rat";  // a world sprite in the middle
    auto& canvas = engine.scene().CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& gauge = canvas.AddChild("Gauge").AddComponent<platform::Image>();
    gauge.size = {100, 16};
    // Covers x 430 to 530 and y 192 to 208, wholly inside the backdrop.
    gauge.node().set_local_position({480, 200, 0});
    auto& edge = canvas.AddChild("Edge").AddComponent<platform::Image>();  // reaches past the backdrop
    edge.size = {100, 16};
    // Covers x 1220 to 1320, while the backdrop ends at 480 + 640 = 1120, so this image has to
    // stay in the list.
    edge.node().set_local_position({1270, 200, 0});
    auto& backdrop = canvas.AddChild("Backdrop").AddComponent<platform::Image>();
    backdrop.picture = "Image/Map/Background";
    backdrop.size = {1280, 540};
    backdrop.node().set_local_position({480, 270, 0});
    // The flag alone is not enough: items are left out only while the alpha is also full, since a
    // backdrop fading in still lets them show through.
    backdrop.opaque = true;
    // Added after the backdrop and so drawn over it. It sits at the same place as the gauge, which
    // shows that only earlier items are dropped.
    auto& above = canvas.AddChild("LevelButton").AddComponent<platform::Text>();
    above.text = "1";
    above.node().set_local_position({480, 200, 0});

    struct Case {
        const char* what;
        float alpha;
        bool opaque;
        std::vector<std::string> drawn;  // node names, in order
    };
    const std::vector<Case> cases = {
        {"an opaque backdrop", 1.0f, true, {"Edge", "Backdrop", "LevelButton"}},
        {"the same fading in", 0.5f, true, {"Monster", "Gauge", "Edge", "Backdrop", "LevelButton"}},
        {"a backdrop not marked opaque",
         1.0f,
         false,
         {"Monster", "Gauge", "Edge", "Backdrop", "LevelButton"}},
    };
    std::vector<platform::DrawItem> items;
    for (const Case& c : cases) {
        // Both settings are written for each case because the scene is shared between them.
        backdrop.color.a = c.alpha;
        backdrop.opaque = c.opaque;
        // The same vector is passed each time, so the build has to replace its contents; leftovers
        // would show up as extra names.
        platform::BuildDrawList(engine.scene(), engine.camera(), items);
        std::vector<std::string> names;
        for (const auto& item : items) {
            if (item.world)
                names.push_back("Monster");
            else if (item.kind == platform::DrawItem::Label)
                names.push_back(item.text->node().name());
            else
                names.push_back(item.rect.w == 1280 ? "Backdrop" : item.rect.x > 1000 ? "Edge" : "Gauge");
        }
        EXPECT_EQ(names, c.drawn) << c.what;
    }
}

}  // namespace
