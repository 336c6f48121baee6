// The screen-change check: a still screen reports nothing; a change reports where it was, before and after.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/view.h"

namespace {

// Edges that coincide count as covered, so a region exactly as large as the rectangle passes; one
// short of it on one side fails.
bool Covers(const platform::Rect& outer, const platform::Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

// A single region has to hold the whole rectangle: two regions that each cover half of it do not
// count, even if together they leave no gap.
bool AnyCovers(const std::vector<platform::Rect>& regions, const platform::Rect& r) {
    for (const auto& region : regions)
        if (Covers(region, r)) return true;
    return false;
}

// An interface with a bar, a label and a picture, and its screen-change check after a first frame.
struct Screen {
    // Members are initialised in the order they are declared, so the engine has to stay above the
    // canvas, whose initialiser calls it.
    platform::Engine engine;
    platform::Node& canvas = engine.scene().CreateNode("Canvas");
    platform::Image* bar = nullptr;
    platform::Text* label = nullptr;
    platform::Image* icon = nullptr;
    std::vector<platform::DrawItem> items;
    platform::ScreenChanges changes;

    // The children are added in the order backdrop, bar, label, icon. The tests count on this as
    // the order of the draw list, where they are items 0 to 3.
    Screen() {
        canvas.AddComponent<platform::Canvas>();
        auto& backdrop = canvas.AddChild("Backdrop").AddComponent<platform::Image>();
        backdrop.picture = "Image/Background/Title";
        backdrop.size = {960, 540};
        backdrop.node().set_local_position({480, 270, 0});
        bar = &canvas.AddChild("Bar").AddComponent<platform::Image>();
        bar->size = {64, 10};
        // The pivot is the middle of the left edge, so the bar covers x 100 to 164 and y 95 to
        // 105, and a change of its scale or width moves only the right edge.
        bar->pivot = {0, 0.5f};
        bar->node().set_local_position({100, 100, 0});
        label = &canvas.AddChild("Label").AddComponent<platform::Text>();
        label->text = "플레이 타임: 3분";
        // The size is left at its default. The boxes expected below, {600, 380, 200, 40}, are 200
        // by 40 around this point: 700 - 100 = 600 and 400 - 20 = 380.
        label->node().set_local_position({700, 400, 0});
        icon = &canvas.AddChild("Icon").AddComponent<platform::Image>();
        icon->picture = "Image/FeatureIcon/Attack";
        icon->size = {32, 32};
        icon->node().set_local_position({300, 300, 0});
        // The first frame is drawn here so that a test's own Frame() calls compare with a known
        // screen. EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(Frame()) << "the first frame draws";
        EXPECT_TRUE(changes.whole_screen());
    }

    // Builds the draw list afresh and compares it with the frame before; true means there is
    // something to draw again. Changes made to the nodes between two calls are reported together
    // by the second.
    bool Frame() {
        platform::BuildDrawList(engine.scene(), engine.camera(), items);
        return changes.Update(items);
    }
};

TEST(ScreenChangesTest, AStillScreenReportsNothing) {
    Screen s;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.Frame());
}

TEST(ScreenChangesTest, AChangeReportsItsOldAndNewPlaceAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
        platform::Rect before, after;  // must be covered by the regions
    };
    // Rectangles are {left, bottom, width, height} in reference pixels. The icon's is 300 - 16 =
    // 284 with a side of 32. The text whose letters overhang is expected 4 pixels beyond its box
    // above and below: 380 - 4 = 376, and 40 + 8 = 48.
    const std::vector<Case> cases = {
        {"a bar shrinks",
         [](Screen& s) {
             s.bar->node().set_local_scale({0.5f, 1, 1});
         },
         {100, 95, 64, 10},
         {100, 95, 32, 10}},
        {"an icon moves",
         [](Screen& s) {
             s.icon->node().set_local_position({340, 300, 0});
         },
         {284, 284, 32, 32},
         {324, 284, 32, 32}},
        {"an icon fades", [](Screen& s) { s.icon->color.a = 0.5f; }, {284, 284, 32, 32}, {284, 284, 32, 32}},
        {"an icon shows another picture",
         [](Screen& s) { s.icon->picture = "Image/FeatureIcon/Heal"; },
         {284, 284, 32, 32},
         {284, 284, 32, 32}},
        {"a text changes, its letters reach out of the box",
         [](Screen& s) { s.label->text = "플레이 타임: 4분"; },
         {600, 376, 200, 48},
         {600, 376, 200, 48}},
        {"a text turns bold",
         [](Screen& s) { s.label->bold = true; },
         {600, 380, 200, 40},
         {600, 380, 200, 40}},
        {"an icon goes away",
         [](Screen& s) { s.icon->node().SetActive(false); },
         {284, 284, 32, 32},
         {284, 284, 32, 32}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh screen, so no region of an earlier change can satisfy a
        // later case.
        Screen s;
        c.change(s);
        ASSERT_TRUE(s.Frame()) << c.what;
        EXPECT_FALSE(s.changes.whole_screen()) << c.what;
        EXPECT_TRUE(AnyCovers(s.changes.regions(), c.before)) << c.what;
        EXPECT_TRUE(AnyCovers(s.changes.regions(), c.after)) << c.what;
        // Overlapping regions are counted twice, which only makes the limit stricter. The limit is
        // 51840, a tenth of 960 x 540; an icon that moves needs about 2 x 32 x 32 = 2048.
        float area = 0;
        for (const auto& r : s.changes.regions()) area += r.w * r.h;
        EXPECT_LT(area, 960.0f * 540.0f / 10) << c.what << ": only the changed part is drawn again";
        EXPECT_FALSE(s.Frame()) << c.what << ": then the screen is still again";
    }
}

// Unlike Covers, the comparisons are strict: rectangles that only share an edge, such as x 0 to 10
// and x 10 to 20, do not meet.
bool AnyMeets(const std::vector<platform::Rect>& regions, const platform::Rect& r) {
    for (const auto& region : regions)
        if (region.x < r.x + r.w && r.x < region.x + region.w && region.y < r.y + r.h &&
            r.y < region.y + region.h)
            return true;
    return false;
}

// A target mark that shows and hides in the middle of the list moves every later item by a place in it: the
// items after it have not changed and are not drawn again.
TEST(ScreenChangesTest, AnItemThatComesOrGoesMidListRedrawsOnlyItsOwnPlace) {
    Screen s;  // backdrop, bar, label, icon
    // The label's rectangle includes the 4 pixels its letters may overhang, so a region that
    // reached only the overhang would fail the test too.
    const platform::Rect bar{100, 95, 64, 10}, label{600, 376, 200, 48}, icon{284, 284, 32, 32};
    for (bool shown : {false, true}) {
        s.bar->node().SetActive(shown);
        ASSERT_TRUE(s.Frame()) << shown;
        ASSERT_FALSE(s.changes.whole_screen()) << shown;
        EXPECT_TRUE(AnyCovers(s.changes.regions(), bar)) << shown;
        EXPECT_FALSE(AnyMeets(s.changes.regions(), label)) << shown;
        EXPECT_FALSE(AnyMeets(s.changes.regions(), icon)) << shown;
        // Only the backdrop at 0 is the same in both lists. From 1 on they differ in place,
        // whether the bar has just gone or just come back.
        EXPECT_EQ(s.changes.first_change(), 1u) << shown;
        EXPECT_FALSE(s.Frame()) << shown;
    }
    // One item goes while a later one changes: both places, and nothing between them.
    s.bar->node().SetActive(false);
    s.icon->color.a = 0.5f;
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(AnyCovers(s.changes.regions(), bar));
    EXPECT_TRUE(AnyCovers(s.changes.regions(), icon));
    EXPECT_FALSE(AnyMeets(s.changes.regions(), label));
}

TEST(ScreenChangesTest, TheWholeScreenWhenMostOfItChangedOrWhenToldSo) {
    Screen s;
    // The backdrop fills the screen, so its old and new places, 10 pixels apart, together take in
    // nearly all of it.
    s.canvas.children()[0]->set_local_position({470, 270, 0});  // the backdrop moves
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(s.changes.whole_screen());
    // When the whole screen is to be drawn the list of regions is empty, so a caller has to ask
    // whole_screen() before it reads an empty list as nothing to do.
    EXPECT_TRUE(s.changes.regions().empty());
    EXPECT_FALSE(s.Frame());
    s.changes.Invalidate();
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(s.changes.whole_screen());
}

TEST(ScreenChangesTest, ManyChangesApartAreMergedIntoAFewRegionsThatCoverThemAll) {
    Screen s;
    std::vector<platform::Image*> dots;
    for (int i = 0; i < 20; ++i) {
        auto& dot = s.canvas.AddChild("Dot").AddComponent<platform::Image>();
        dot.size = {4, 4};
        // Dots 4 pixels wide stand 45 apart from x = 20 to 20 + 45 * 19 = 875, on three rows at y
        // = 20, 40 and 60, so no two of them touch.
        dot.node().set_local_position({20.0f + 45 * i, 20.0f + 20 * (i % 3), 0});
        dots.push_back(&dot);
    }
    // This frame takes in the new dots, so that the next one reports only their change of colour.
    ASSERT_TRUE(s.Frame());
    for (auto* dot : dots) dot->color.g = 0;
    ASSERT_TRUE(s.Frame());
    ASSERT_FALSE(s.changes.whole_screen());
    EXPECT_LE(s.changes.regions().size(), platform::ScreenChanges::kMaxRegions);
    for (auto* dot : dots) EXPECT_TRUE(AnyCovers(s.changes.regions(), dot->ScreenRect()));
}

TEST(ScreenChangesTest, OnAPixelGridWhatMovesLessThanHalfAPixelIsNoChange) {
    // 1.44 canvas pixels per reference pixel, as on a phone; the icon's corner lands at 418.96 px.
    struct Case {
        const char* what;
        std::function<void(Screen&, float)> set;  // sets the item's place or size, by a step of reference px
        platform::Rect before, after;
    };
    const std::vector<Case> cases = {
        {"an icon moves right",
         [](Screen& s, float d) {
             s.icon->node().set_local_position({300 + d, 300, 0});
         },
         {284, 284, 32, 32},
         {284.4f, 284, 32, 32}},
        {"a bar grows",
         [](Screen& s, float d) {
             s.bar->size = {64 + d, 10};
         },
         {100, 95, 64, 10},
         {100, 95, 64.4f, 10}},
        {"a text moves up",
         [](Screen& s, float d) {
             s.label->node().set_local_position({700, 400 + d, 0});
         },
         {600, 380, 200, 40},
         {600, 380.4f, 200, 40}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.changes.SetPixelGrid(1.44, 10, 5);
        ASSERT_TRUE(s.Frame()) << c.what << ": a new grid draws everything";
        EXPECT_TRUE(s.changes.whole_screen()) << c.what;
        // The icon's left edge goes from 284 * 1.44 + 10 = 418.96 to 419.248, and both round to
        // 419. The bar's width goes from 92.16 to 92.448, still 92.
        c.set(s, 0.2f);
        EXPECT_FALSE(s.Frame()) << c.what << ": 0.29 px is no change";
        // The step counts from the starting place, not from the last one. The icon's edge is now
        // at 419.536, which rounds to 420, and the bar is 92.736 wide, which rounds to 93.
        c.set(s, 0.4f);
        ASSERT_TRUE(s.Frame()) << c.what << ": 0.58 px from where it was drawn is one";
        EXPECT_TRUE(AnyCovers(s.changes.regions(), c.before)) << c.what;
        EXPECT_TRUE(AnyCovers(s.changes.regions(), c.after)) << c.what;
        EXPECT_FALSE(s.Frame()) << c.what;
    }
    // A text's letters are laid out in its box as it is: a box a little wider is a change.
    Screen s;
    s.changes.SetPixelGrid(1.44, 10, 5);
    ASSERT_TRUE(s.Frame());
    // This is only 0.144 px on the grid, less than the steps that were passed over above, yet for
    // a text's size it has to count.
    s.label->size.x += 0.1f;
    EXPECT_TRUE(s.Frame());
}

TEST(ScreenChangesTest, SnapRoundsCornerAndSizeEachToTheNearestPixelHalvesUp) {
    struct Case {
        platform::Rect r;
        double scale, left, top;
        platform::ScreenChanges::PixelBox box;
    };
    // In the fourth row the left is 284 * 1.44 + 10 = 418.96, so 419; the top is (540 - 284 - 32)
    // * 1.44 + 5 = 327.56, so 328; and the side is 32 * 1.44 = 46.08, so 46. The size is rounded
    // by itself, not as the distance between two rounded edges.
    const std::vector<Case> cases = {
        {{0, 0, 960, 540}, 1, 0, 0, {0, 0, 960, 540}},
        // y goes down from the reference screen's top: a rectangle at the bottom lands at 540 - h.
        {{10, 0, 20, 30}, 2, 0, 0, {20, 1020, 40, 60}},
        {{0.25f, 539.75f, 0.25f, 0.25f}, 2, 0, 0, {1, 0, 1, 1}},  // halves go up
        {{284, 284, 32, 32}, 1.44, 10, 5, {419, 328, 46, 46}},
        {{-160, 0, 1280, 540}, 1.444, 3.3, 0.5, {-228, 1, 1848, 780}},
    };
    for (const Case& c : cases) {
        auto b = platform::ScreenChanges::Snap(c.r, c.scale, c.left, c.top);
        EXPECT_EQ(b, c.box) << c.r.x << "," << c.r.y << " at " << c.scale << ": " << b.x << "," << b.y << " "
                            << b.w << "x" << b.h;
    }
}

TEST(ScreenChangesTest, TheFirstChangeIsTheEarliestItemThatDiffers) {
    Screen s;  // backdrop, bar, label, icon
    // The later item is changed first, so the answer 2 below has to come from the place in the
    // list and not from the order of the changes.
    s.icon->color.a = 0.5f;
    s.label->text = "플레이 타임: 4분";
    ASSERT_TRUE(s.Frame());
    EXPECT_EQ(s.changes.first_change(), 2u);
    s.icon->node().SetActive(false);
    ASSERT_TRUE(s.Frame());
    // The new list holds items 0 to 2 only, so first_change() may be one past its end; check it
    // against the size before using it as an index.
    EXPECT_EQ(s.changes.first_change(), 3u) << "only the last item went away";
    s.changes.Invalidate();
    ASSERT_TRUE(s.Frame());
    EXPECT_EQ(s.changes.first_change(), 0u) << "a whole new screen";
}

}  // namespace
