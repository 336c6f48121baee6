// The keyboard's and gamepad's focus: where the arrows take it, what it skips, what pressing does, and the
// ring it adds to the draw list.
#include "platform/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using platform::FocusDirection;

// Buttons in two rows (reference pixels, y up):
//   A (100, 400)   B (300, 400)   C (500, 400)
//   D (100, 200)   E (300, 200)                 F (700, 180) under a lock that takes its touches
// and a combatant in the world, at the middle of the screen, that wants the focus while `picking`.
struct Screen {
    platform::Engine engine;
    platform::Node& canvas = engine.scene().CreateNode("Canvas");
    std::vector<std::string> pressed;
    bool picking = false;
    platform::Focus focus;

    Screen() {
        canvas.AddComponent<platform::Canvas>();
        Button("A", 100, 400);
        Button("B", 300, 400);
        Button("C", 500, 400);
        Button("D", 100, 200);
        Button("E", 300, 200);
        platform::Node& f = Button("F", 700, 180);
        auto& lock = f.AddChild("Lock").AddComponent<platform::Image>();
        lock.size = {120, 80};
        lock.blocks_touches = true;
        platform::Node& monster = engine.scene().CreateNode("Monster");
        auto& area = monster.AddComponent<platform::TouchArea>();
        area.on_touch = [this] { pressed.push_back("Monster"); };
        area.wants_focus = [this] { return picking; };
        engine.scene().Load();
        engine.Tick(1.0f / 60);
    }
    platform::Node& Button(const char* name, float x, float y) {
        platform::Node& node = canvas.AddChild(name);
        node.set_local_position({x, y, 0});
        auto& button = node.AddComponent<platform::Button>();
        button.size = {120, 80};
        button.on_click = [this, name] { pressed.push_back(name); };
        return node;
    }
    void Move(FocusDirection d) { focus.Move(engine.scene(), engine.camera(), d); }
    std::string Focused() const { return focus.shown() && focus.current() ? focus.current()->name() : "-"; }
};

TEST(FocusTest, ArrowsMoveToTheNearestButtonThatWay) {
    using D = FocusDirection;
    struct Case {
        std::vector<D> moves;
        const char* focused;
    };
    const Case cases[] = {
        {{D::Down}, "A"},  // the first key shows the focus on the first button in reading order
        {{D::Down, D::Right}, "B"},
        {{D::Down, D::Right, D::Right}, "C"},
        {{D::Down, D::Right, D::Right, D::Right}, "C"},  // nothing further: it stays (F is under its lock)
        {{D::Down, D::Down}, "D"},
        {{D::Down, D::Right, D::Down}, "E"},
        {{D::Down, D::Right, D::Right, D::Down}, "E"},  // down and to the side, within the angle
        {{D::Down, D::Down, D::Up}, "A"},
        {{D::Down, D::Left}, "A"},
        {{D::Down, D::Down, D::Right, D::Right}, "C"},  // up and to the right, at the edge of the angle
    };
    for (const Case& c : cases) {
        Screen s;
        for (D d : c.moves) s.Move(d);
        EXPECT_EQ(s.Focused(), c.focused) << "after " << c.moves.size() << " moves";
    }
}

TEST(FocusTest, PressingTouchesTheFocusedButtonOnceTheFocusIsShown) {
    Screen s;
    EXPECT_EQ(s.focus.Press(s.engine.scene(), s.engine.camera()), nullptr)
        << "a hidden focus only shows itself";
    EXPECT_TRUE(s.pressed.empty());
    EXPECT_EQ(s.Focused(), "A");
    s.Move(FocusDirection::Right);
    platform::Node* took = s.focus.Press(s.engine.scene(), s.engine.camera());
    ASSERT_NE(took, nullptr);
    EXPECT_EQ(took->name(), "B");
    EXPECT_EQ(s.pressed, std::vector<std::string>{"B"});

    // The mouse takes over: the ring goes, and the next press only shows it again where it was.
    s.focus.Hide();
    EXPECT_EQ(s.focus.Press(s.engine.scene(), s.engine.camera()), nullptr);
    EXPECT_EQ(s.Focused(), "B");
}

TEST(FocusTest, ACombatantTakesTheFocusOnlyWhileItWantsIt) {
    Screen s;
    s.Move(FocusDirection::Down);
    s.Move(FocusDirection::Right);
    s.Move(FocusDirection::Down);
    EXPECT_EQ(s.Focused(), "E");
    s.Move(FocusDirection::Right);
    EXPECT_EQ(s.Focused(), "C") << "nothing to pick: the combatant is passed over";
    s.Move(FocusDirection::Left);
    s.Move(FocusDirection::Down);
    EXPECT_EQ(s.Focused(), "E");
    s.picking = true;
    s.Move(FocusDirection::Right);  // up and to the right of E, at the middle of the screen
    EXPECT_EQ(s.Focused(), "Monster");
    s.focus.Press(s.engine.scene(), s.engine.camera());
    EXPECT_EQ(s.pressed, std::vector<std::string>{"Monster"});

    // The pick is over: no ring on it, and the next key goes to the nearest button instead.
    s.picking = false;
    std::vector<platform::DrawItem> items;
    s.focus.AppendRing(s.engine.camera(), items);
    EXPECT_TRUE(items.empty());
    s.Move(FocusDirection::Left);
    EXPECT_NE(s.Focused(), "Monster");
    EXPECT_NE(s.Focused(), "-");
}

TEST(FocusTest, TheRingSurroundsTheFocusedButtonAndGoesWithIt) {
    Screen s;
    std::vector<platform::DrawItem> items;
    s.focus.AppendRing(s.engine.camera(), items);
    EXPECT_TRUE(items.empty()) << "no ring before the first key";
    s.Move(FocusDirection::Down);  // A: 120 x 80 at (100, 400), from (40, 360) to (160, 440)
    s.focus.AppendRing(s.engine.camera(), items);
    ASSERT_FALSE(items.empty());
    // Around the button, never on it, within a few pixels of it, and at each of its four corners.
    const float reach = platform::Focus::kRingGap + platform::Focus::kRingWidth + 2;
    const platform::Rect button{40, 360, 120, 80};
    int corners[4] = {};
    for (const auto& item : items) {
        const auto& r = item.rect;
        const bool inside = r.x >= button.x && r.x + r.w <= button.x + button.w && r.y >= button.y &&
                            r.y + r.h <= button.y + button.h;
        const bool overlaps = r.x < button.x + button.w && button.x < r.x + r.w &&
                              r.y < button.y + button.h && button.y < r.y + r.h;
        EXPECT_FALSE(inside || overlaps) << r.x << ", " << r.y;
        EXPECT_GE(r.x, button.x - reach);
        EXPECT_LE(r.x + r.w, button.x + button.w + reach);
        EXPECT_GE(r.y, button.y - reach);
        EXPECT_LE(r.y + r.h, button.y + button.h + reach);
        const platform::Vec2 c = r.Centre();
        ++corners[(c.x > button.Centre().x ? 1 : 0) + (c.y > button.Centre().y ? 2 : 0)];
    }
    for (int corner : corners) EXPECT_GT(corner, 0);

    // Its button removed: no ring, and the next key shows the focus on the nearest one left.
    s.canvas.children()[0]->Destroy();
    s.engine.Tick(1.0f / 60);
    items.clear();
    s.focus.AppendRing(s.engine.camera(), items);
    EXPECT_TRUE(items.empty());
    s.Move(FocusDirection::Right);
    EXPECT_EQ(s.Focused(), "B");
}

}  // namespace
