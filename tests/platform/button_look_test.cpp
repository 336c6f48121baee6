// How buttons answer the pointer in the draw list: darker for a moment after a touch, a little darker while
// the mouse is over them (and only the topmost element under the mouse counts).
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/view.h"

namespace {

class ButtonLookTest : public ::testing::Test {
  protected:
    ButtonLookTest() {
        platform::Node& canvas = engine.scene().CreateNode("canvas");
        canvas.AddComponent<platform::Canvas>();
        platform::Node& node = canvas.AddChild("button");
        node.set_local_position({480, 270, 0});
        node.AddComponent<platform::Image>().picture = "Image/UI/Button";
        button = &node.AddComponent<platform::Button>();
        button->on_click = [this] { ++clicks; };
        // Its label, dark as on the orange buttons, and a light one beside it.
        dark = &node.AddChild("dark").AddComponent<platform::Text>();
        dark->text = "dark";
        dark->color = {0.24f, 0.16f, 0.09f, 1.0f};
        light = &node.AddChild("light").AddComponent<platform::Text>();
        light->text = "light";
        light->color = {1.0f, 0.97f, 0.9f, 1.0f};
        platform::Node& panelNode = canvas.AddChild("panel");
        panelNode.set_local_position({480, 270, 0});
        panel = &panelNode.AddComponent<platform::Image>();
        panel->size = {400, 100};
        panel->blocks_touches = true;
        panelNode.SetActive(false);
        engine.scene().Load();
        for (int k = 0; k < 5; ++k) engine.Tick(0.1f);  // past the touch guard of a screen just shown
    }
    // The red of the button's picture as the list draws it.
    float Shade() {
        platform::BuildDrawList(engine.scene(), engine.camera(), items);
        return items.front().color.r;
    }
    // The colour the list draws a label in.
    platform::Color Ink(const platform::Text* label) {
        platform::BuildDrawList(engine.scene(), engine.camera(), items);
        for (const auto& item : items)
            if (item.text == label) return item.color;
        return {};
    }
    platform::Engine engine;
    platform::Button* button = nullptr;
    platform::Text* dark = nullptr;
    platform::Text* light = nullptr;
    platform::Image* panel = nullptr;
    std::vector<platform::DrawItem> items;
    int clicks = 0;
};

TEST_F(ButtonLookTest, ATouchedButtonShowsPressedForAMoment) {
    EXPECT_FLOAT_EQ(Shade(), 1.0f);
    platform::TouchAt(engine.scene(), engine.camera(), {480, 270});
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(Shade(), 0.8f);
    engine.Tick(0.1f);
    EXPECT_LT(Shade(), 0.8f);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);
    // On the player's time: a paused game shows it too.
    engine.pace().Pause(platform::Pace::Reason::Player);
    platform::TouchAt(engine.scene(), engine.camera(), {480, 270});
    EXPECT_LT(Shade(), 0.8f);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);
}

// A dark label darkens with its pressed button, so that it keeps its contrast on the darker picture; a light
// label stands out more on it as it is.
TEST_F(ButtonLookTest, APressedButtonsDarkLabelDarkensWithItAndALightOneStays) {
    const platform::Color before = Ink(dark);
    platform::TouchAt(engine.scene(), engine.camera(), {480, 270});
    EXPECT_LE(Ink(dark).r, before.r * 0.6f);
    EXPECT_LE(Ink(dark).g, before.g * 0.6f);
    EXPECT_FLOAT_EQ(Ink(light).r, 1.0f);
    EXPECT_FLOAT_EQ(Ink(light).g, 0.97f);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(Ink(dark).r, before.r) << "back with the button";
}

TEST_F(ButtonLookTest, TheButtonUnderTheMouseShowsHovered) {
    const platform::Vec2 over{480, 270}, beside{100, 100};
    platform::HoverAt(engine.scene(), engine.camera(), &over);
    const float hovered = Shade();
    EXPECT_LT(hovered, 1.0f);
    EXPECT_GT(hovered, 0.8f) << "lighter than pressed";
    platform::HoverAt(engine.scene(), engine.camera(), &beside);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);
    platform::HoverAt(engine.scene(), engine.camera(), &over);
    platform::HoverAt(engine.scene(), engine.camera(), nullptr);
    EXPECT_FLOAT_EQ(Shade(), 1.0f) << "the mouse left the window";
    // A panel over the button takes the mouse as it takes touches.
    panel->node().SetActive(true);
    platform::HoverAt(engine.scene(), engine.camera(), &over);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);
    EXPECT_FALSE(button->hovered);
}

}  // namespace
