// The combat grid: the fifteen squares, their names, places and neighbours, the marks on the interface layer,
// the closed squares with their "C" marks, and showing and hiding the squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frame/GameManager.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/engine.h"
#include "presentation/CombatUI.h"
#include "scene/GridTemplates.h"

namespace {

// Each test gets its own engine and grid. The engine has to be declared before the grid, because
// members are initialised in the order of their declaration and the scene is built from the
// engine.
class SquareGridTest : public ::testing::Test {
  protected:
    platform::Engine engine;
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);

    PathManager& paths() { return *grid.pathManager; }
    // The array is indexed by column first, [x][y], although the nodes are created row by row.
    // Swapping the two would go out of range for x = 3 or 4.
    Square* At(int x, int y) { return paths().square[x][y]; }
    // Returns a reference to the square's own text, so each call reads the mark as it stands at
    // that moment.
    const std::string& Mark(int x, int y) { return At(x, y)->squareText->text; }
};

TEST_F(SquareGridTest, PublishesItselfAndStartsWithEmptyLists) {
    EXPECT_EQ(PathManager::i, grid.pathManager);
    EXPECT_TRUE(paths().everClosedSquare.empty());
    EXPECT_TRUE(paths().openSquare.empty());
    EXPECT_TRUE(paths().closedSquare.empty());
    EXPECT_EQ(paths().zeroPos, (platform::Vec3{0, 0, 0}));
}

// A square's place among the children is y * 5 + x: square (0, 1) is child 5 and square (4, 2) is
// child 2 * 5 + 4 = 14. The count is asserted first, so that the child lookups stay in range.
TEST_F(SquareGridTest, SquaresAreCreatedRowByRowAndNamedByPlace) {
    platform::Node& parent = grid.pathManager->node();
    ASSERT_EQ(parent.child_count(), 15u);
    EXPECT_EQ(parent.child(0)->name(), "Square(0, 0)");
    EXPECT_EQ(parent.child(1)->name(), "Square(1, 0)");
    EXPECT_EQ(parent.child(5)->name(), "Square(0, 1)");
    EXPECT_EQ(parent.child(14)->name(), "Square(4, 2)");
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE("square " + std::to_string(x) + ", " + std::to_string(y));
            Square* s = At(x, y);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(&s->node(), parent.child(static_cast<std::size_t>(y * 5 + x)));
            EXPECT_EQ(s->x, x);
            EXPECT_EQ(s->y, y);
            // Squares stand 2 units apart with (0, 0) at the origin, so square (4, 2) stands at
            // (8, 4, 0).
            EXPECT_EQ(s->node().world_position(), (platform::Vec3{2.0f * x, 2.0f * y, 0}));
        }
    }
}

// The marks are children of the interface layer, not of their squares, and follow the same row by
// row order. Their positions are therefore screen pixels, which the test gets by sending a world
// point through the camera.
TEST_F(SquareGridTest, MarksSitOnTheInterfaceLayerOffTheSquaresLowerLeft) {
    platform::Node& layer = *grid.combatUI->squareTexts;
    ASSERT_EQ(layer.child_count(), 15u);
    const platform::Camera& camera = engine.camera();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE("square " + std::to_string(x) + ", " + std::to_string(y));
            Square* s = At(x, y);
            ASSERT_NE(s->squareText, nullptr);
            platform::Node& mark = s->squareText->node();
            EXPECT_EQ(&mark, layer.child(static_cast<std::size_t>(y * 5 + x)));
            EXPECT_EQ(mark.name(), "SquareText(Clone)");
            EXPECT_EQ(s->squareText->text, "");
            // The offset is taken in world units before the conversion. Square (1, 0) gives 2 -
            // 0.92 = 1.08 units across, which at 80 pixels a unit is 86.4, so its mark stands at
            // 480 + 86.4 = 566.4 pixels.
            platform::Vec3 expected = camera.WorldToScreen({2.0f * x - 0.92f, 2.0f * y - 0.92f, 0});
            EXPECT_FLOAT_EQ(mark.world_position().x, expected.x);
            EXPECT_FLOAT_EQ(mark.world_position().y, expected.y);
        }
    }
    // With the default camera, square (0, 0)'s mark is 0.92 units (73.6 pixels) left of and below the centre.
    EXPECT_NEAR(At(0, 0)->squareText->node().world_position().x, 480.0f - 73.6f, 1e-3f);
    EXPECT_NEAR(At(0, 0)->squareText->node().world_position().y, 270.0f - 73.6f, 1e-3f);
}

// The slots have a fixed order of (x, y) steps: 0 is (0, +1), 1 is (0, -1), 2 is (-1, 0), 3 is
// (+1, 0), 4 is (-1, +1), 5 is (+1, +1), 6 is (-1, -1) and 7 is (+1, -1). The straight neighbours
// come first, then the diagonals. A neighbour off the grid leaves its slot null and does not move
// the others up.
TEST_F(SquareGridTest, NeighboursFillTheirSlotsOnlyOnTheGrid) {
    struct Case {
        int x, y;
        // (slot, neighbour x, neighbour y) for every filled slot; all others are empty.
        std::vector<std::pair<int, std::pair<int, int>>> filled;
    };
    const std::vector<Case> cases = {
        {0, 0, {{0, {0, 1}}, {3, {1, 0}}, {5, {1, 1}}}},
        {4, 2, {{1, {4, 1}}, {2, {3, 2}}, {6, {3, 1}}}},
        {4, 0, {{0, {4, 1}}, {2, {3, 0}}, {4, {3, 1}}}},
        {0, 2, {{1, {0, 1}}, {3, {1, 2}}, {7, {1, 1}}}},
        {2,
         1,
         {{0, {2, 2}},
          {1, {2, 0}},
          {2, {1, 1}},
          {3, {3, 1}},
          {4, {1, 2}},
          {5, {3, 2}},
          {6, {1, 0}},
          {7, {3, 0}}}},
        {2, 0, {{0, {2, 1}}, {2, {1, 0}}, {3, {3, 0}}, {4, {1, 1}}, {5, {3, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.x) + ", " + std::to_string(c.y));
        // The braces set all eight slots to null, so comparing whole arrays also checks that the
        // slots not listed are empty.
        std::array<Square*, 8> expected{};
        for (auto& [slot, at] : c.filled) expected[slot] = At(at.first, at.second);
        EXPECT_EQ(At(c.x, c.y)->nextSquare, expected);
    }
}

// The list holds one entry for each closing, duplicates included, so a square closed twice needs
// two openings before it is gone from the list.
TEST_F(SquareGridTest, ClosingTwiceAndOpeningOnceLeavesTheSquareClosed) {
    Square* s = At(2, 1);
    paths().AddEverClosedSquare(s);
    paths().AddEverClosedSquare(s);
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{s, s}));
    EXPECT_EQ(Mark(2, 1), "C");
    paths().RemoveEverClosedSquare(s);
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{s}));
    // The mark goes with the first opening although the square is still closed.
    EXPECT_EQ(Mark(2, 1), "");
}

// The order of the list is part of the check: from a, b, a the first a goes and b, a remains.
// Removing the last one would leave a, b.
TEST_F(SquareGridTest, OpeningRemovesOnlyTheFirstClosing) {
    Square* a = At(0, 1);
    Square* b = At(4, 1);
    paths().AddEverClosedSquare(a);
    paths().AddEverClosedSquare(b);
    paths().AddEverClosedSquare(a);
    paths().RemoveEverClosedSquare(a);
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{b, a}));
}

// Opening clears the mark without first looking for the square in the list. The list stays as it
// was, and a null square is accepted and changes nothing.
TEST_F(SquareGridTest, OpeningASquareThatIsNotClosedClearsItsMarkAnyway) {
    Square* closed = At(1, 1);
    paths().AddEverClosedSquare(closed);
    // The mark is set by hand, so the square looks closed while the list does not hold it.
    At(3, 2)->squareText->text = "C";
    paths().RemoveEverClosedSquare(At(3, 2));
    EXPECT_EQ(Mark(3, 2), "");
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{closed}));
    paths().RemoveEverClosedSquare(nullptr);
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{closed}));
    EXPECT_EQ(Mark(1, 1), "C");
}

TEST_F(SquareGridTest, MarksAreOnlyWrittenWhileTheyAreShown) {
    // The switch governs only whether a closing writes its mark. The list is kept up to date
    // either way, so a closed square may stand without a mark.
    grid.gameManager->ClosedSquareShowing(false);
    paths().AddEverClosedSquare(At(1, 0));
    EXPECT_EQ(paths().everClosedSquare, (std::vector<Square*>{At(1, 0)}));
    EXPECT_EQ(Mark(1, 0), "") << "closing while marks are hidden leaves the mark as it was";

    // A mark written while shown stays when the display is switched off, and a later opening clears it.
    grid.gameManager->ClosedSquareShowing(true);
    paths().AddEverClosedSquare(At(2, 2));
    grid.gameManager->ClosedSquareShowing(false);
    EXPECT_EQ(Mark(2, 2), "C");
    paths().RemoveEverClosedSquare(At(2, 2));
    EXPECT_EQ(Mark(2, 2), "");
}

// Hiding switches off the squares' own nodes only. The marks hang under another parent, so they
// stay active and keep their text, and must be cleared separately if they are to go.
TEST_F(SquareGridTest, HidingTheSquaresLeavesTheirMarks) {
    paths().AddEverClosedSquare(At(3, 1));
    paths().AllSquareSetActive(false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_FALSE(At(x, y)->node().active_self());
            EXPECT_TRUE(At(x, y)->squareText->node().active_self());
        }
    }
    EXPECT_EQ(Mark(3, 1), "C");
    paths().AllSquareSetActive(true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(At(x, y)->node().active_self());
}

TEST_F(SquareGridTest, SquareTemplateCarriesTheGridPicture) {
    Square* s = At(0, 0);
    auto* sprite = s->node().GetComponent<platform::Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->picture, "Image/Grid/Square");
    EXPECT_EQ(sprite->size, (platform::Vec2{1.6f, 1.6f}));
    EXPECT_EQ(sprite->order, -10);
    // The reserved-square mark reads like the gauges' numbers: at their size (12 CSS pixels on the smallest
    // phone screen), light letters in a dark rim, so that it reads over grass and pictures alike.
    EXPECT_GE(s->squareText->font_size, 17);
    const platform::Color& c = s->squareText->color;
    const platform::Color& rim = s->squareText->outline;
    // The smallest channel of the letters and the largest of the rim are tested, so one check
    // holds for red, green and blue together.
    EXPECT_GE(std::min({c.r, c.g, c.b}), 0.85f);
    EXPECT_EQ(rim.a, 1.0f);
    EXPECT_LE(std::max({rim.r, rim.g, rim.b}), 0.1f);
}

}  // namespace
