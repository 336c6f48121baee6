// The path search over the combat grid: the routes it takes (including its zigzags), its pass counts, closed
// squares, the goal's own occupant, and a check against a plain breadth-first search on many grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "scene/GridTemplates.h"

namespace {

using XY = std::pair<int, int>;

// Checks PathManager's search on the grid of 5 by 3 squares: exact routes and pass counts from a
// table, the costs left on the squares, a walk made of repeated searches, and thousands of random
// grids compared with Reachable(). The fixture gives each test its own engine and grid and turns
// coordinates into Square pointers. The squares in everClosedSquare stay closed from one search to
// the next, so the loops clear that list before each setup. The work lists openSquare and
// closedSquare must be empty again after a search, whether it found a route or not.
std::string Describe(const std::vector<Square*>& route) {
    std::ostringstream out;
    for (Square* s : route) out << "(" << s->x << ", " << s->y << ") ";
    return out.str();
}

class PathSearchTest : public ::testing::Test {
  protected:
    platform::Engine engine;
    // Built from the engine, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);

    PathManager& paths() { return *grid.pathManager; }
    // Does no range check; x must be 0 to 4 and y 0 to 2.
    Square* At(XY p) { return paths().square[p.first][p.second]; }
    std::vector<Square*> Squares(const std::vector<XY>& places) {
        std::vector<Square*> out;
        for (XY p : places) out.push_back(At(p));
        return out;
    }
    // Adds to what is already closed and passes repeats on, which the case with repeated closings
    // relies on.
    void Close(const std::vector<XY>& places) {
        for (XY p : places) paths().AddEverClosedSquare(At(p));
    }
};

TEST_F(PathSearchTest, RoutesAndPassCounts) {
    struct Case {
        const char* what;
        XY a, b;
        std::vector<XY> closed;                // everClosedSquare, in order
        std::optional<std::vector<XY>> route;  // none: no route
        int passes;                            // -1: not checked
    };
    // The routes are the ones the search takes, not always the shortest. From (0,1) to (4,1) four
    // king moves would do, but the expected route makes six, dipping to (1,0) and (2,0) on its
    // way.
    const std::vector<Case> cases = {
        {"across the middle row zigzags",
         {0, 1},
         {4, 1},
         {{0, 1}},
         std::vector<XY>{{0, 1}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {4, 1}},
         20},
        {"the goal's own occupant does not block it",
         {0, 1},
         {4, 1},
         {{0, 1}, {4, 1}},
         std::vector<XY>{{0, 1}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {4, 1}},
         20},
        {"to the top right corner",
         {0, 1},
         {4, 2},
         {{0, 1}},
         std::vector<XY>{{0, 1}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {4, 2}},
         -1},
        {"from a corner",
         {0, 0},
         {3, 2},
         {{0, 0}},
         std::vector<XY>{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 2}},
         -1},
        {"two apart", {0, 1}, {2, 1}, {{0, 1}}, std::vector<XY>{{0, 1}, {1, 1}, {2, 1}}, 2},
        {"around a closed wall piece",
         {0, 1},
         {4, 1},
         {{0, 1}, {2, 1}, {2, 0}},
         std::vector<XY>{{0, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 1}},
         -1},
        {"a closed column cuts the grid", {0, 1}, {4, 1}, {{0, 1}, {3, 0}, {3, 1}, {3, 2}}, std::nullopt, 27},
        {"a neighbouring goal takes one pass",
         {0, 1},
         {1, 1},
         {{0, 1}, {1, 1}},
         std::vector<XY>{{0, 1}, {1, 1}},
         1},
        {"nothing closed at all", {0, 1}, {2, 1}, {}, std::vector<XY>{{0, 1}, {1, 1}, {2, 1}}, 2},
        {"repeated closings count like one",
         {0, 1},
         {4, 1},
         {{0, 1}, {2, 1}, {2, 1}, {2, 0}, {0, 1}},
         std::vector<XY>{{0, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 1}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one grid, so squares closed by the case before would otherwise still
        // block this one.
        paths().everClosedSquare.clear();
        Close(c.closed);
        // A copy rather than a reference, so that a change made by the search shows in the
        // comparison below.
        const std::vector<Square*> closedBefore = paths().everClosedSquare;

        auto route = paths().FindPath(At(c.a), At(c.b));

        if (c.route) {
            ASSERT_TRUE(route.has_value());
            EXPECT_EQ(*route, Squares(*c.route)) << Describe(*route);
        } else {
            // The text is only put together when the check fails, that is when there is a route to
            // describe.
            EXPECT_FALSE(route.has_value()) << Describe(*route);
        }
        if (c.passes >= 0) {
            EXPECT_EQ(paths().lastPassCount, c.passes);
        }
        EXPECT_TRUE(paths().openSquare.empty());
        EXPECT_TRUE(paths().closedSquare.empty());
        EXPECT_EQ(paths().everClosedSquare, closedBefore) << "the search never changes the closed squares";
    }
}

TEST_F(PathSearchTest, CostsDependOnlyOnStartAndGoal) {
    paths().FindPath(At({0, 1}), At({4, 2}));
    // Costs are king-move distances, the larger of the x and y differences, and not steps counted
    // along the route. For (2,0), g from (0,1) is max(2,1) = 2, h to (4,2) is max(2,2) = 2, and f
    // is their sum, 4.
    EXPECT_EQ(At({2, 0})->g, 2);
    EXPECT_EQ(At({2, 0})->h, 2);
    EXPECT_EQ(At({2, 0})->f, 4);
    // Here g is max(4,1) = 4 and h is max(0,2) = 2, so f is 6.
    EXPECT_EQ(At({4, 0})->g, 4);
    EXPECT_EQ(At({4, 0})->h, 2);
    EXPECT_EQ(At({4, 0})->f, 6);
}

TEST_F(PathSearchTest, AWalkerTakingOneStepPerSearchStopsNextToItsTarget) {
    // As a creature walks: its own square and its target's are closed; after each step it gives up its old
    // square and closes the new one, then searches again from there.
    Square* walker = At({0, 1});
    Square* target = At({4, 1});
    Close({{0, 1}, {4, 1}});
    std::vector<Square*> visited;
    // Ten rounds are more than the three steps needed; a walker that never arrives leaves the loop
    // and fails the comparison at the end.
    for (int guard = 0; guard < 10; ++guard) {
        int distance = std::max(std::abs(walker->x - target->x), std::abs(walker->y - target->y));
        // A distance of 1 means neighbouring squares, diagonals included.
        if (distance < 2) break;
        auto route = paths().FindPath(walker, target);
        ASSERT_TRUE(route.has_value());
        ASSERT_GE(route->size(), 2u);
        // Element 0 is the walker's own square, so element 1 is the step to take, and the route
        // needs at least two entries.
        Square* next = (*route)[1];
        paths().RemoveEverClosedSquare(walker);
        paths().AddEverClosedSquare(next);
        walker = next;
        visited.push_back(walker);
    }
    // The zigzag of a full route does not appear, because only the first step of each search is
    // used and the next search starts afresh from there.
    EXPECT_EQ(visited, Squares({{1, 1}, {2, 1}, {3, 1}}));
}

// A plain breadth-first search over king moves: whether b can be reached from a through open squares.
bool Reachable(XY a, XY b, const std::array<std::array<bool, 3>, 5>& closed) {
    std::array<std::array<bool, 3>, 5> seen{};
    std::deque<XY> queue{a};
    seen[a.first][a.second] = true;
    while (!queue.empty()) {
        XY p = queue.front();
        queue.pop_front();
        if (p == b) return true;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                int x = p.first + dx;
                int y = p.second + dy;
                // The range checks must come before seen[x][y], which they keep inside the array.
                // The square itself, dx and dy both 0, drops out here because it is already seen.
                if (x < 0 || x >= 5 || y < 0 || y >= 3 || seen[x][y]) continue;
                // The goal may be entered even when closed, the same rule the search follows for
                // the goal's occupant.
                if (closed[x][y] && XY{x, y} != b) continue;
                // Marked when queued, not when taken out, so a square enters the queue once and
                // the loop ends after at most 15 rounds.
                seen[x][y] = true;
                queue.push_back({x, y});
            }
        }
    }
    return false;
}

TEST_F(PathSearchTest, FindsARouteExactlyWhenOneExistsWithinSixtyFivePasses) {
    platform::Random random;
    // A fixed seed gives the same grids on each run, so a failing sample number can be found
    // again.
    random.Seed(20240517);
    int found = 0;
    int missing = 0;
    int mostPasses = 0;
    // The work lists are reserved once: no search may grow them.
    const std::size_t openCapacity = paths().openSquare.capacity();
    const std::size_t closedCapacity = paths().closedSquare.capacity();
    for (int sample = 0; sample < 4000; ++sample) {
        XY a{random.Range(0, 5), random.Range(0, 3)};
        XY b{random.Range(0, 5), random.Range(0, 3)};
        // Drops equal and neighbouring squares, so fewer than 4000 samples reach the search.
        if (std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)) < 2) continue;

        // The walker's own square is always closed; the target's square is closed most of the time; then up
        // to six further squares, possibly repeated, in any order.
        paths().everClosedSquare.clear();
        // Mirrors the closed squares for Reachable() and the route check, except that a closed
        // target is not marked: both let the goal through anyway.
        std::array<std::array<bool, 3>, 5> closed{};
        paths().AddEverClosedSquare(At(a));
        closed[a.first][a.second] = true;
        // Range(0, 4) gives 0 to 3, so the target is closed in about three samples of four.
        if (random.Range(0, 4) != 0) paths().AddEverClosedSquare(At(b));
        int further = random.Range(0, 7);
        for (int k = 0; k < further; ++k) {
            XY p{random.Range(0, 5), random.Range(0, 3)};
            // Closing the start again or the target here would upset the setup above; a skipped
            // draw is not replaced, so fewer squares than drawn may be closed.
            if (p == a || p == b) continue;
            paths().AddEverClosedSquare(At(p));
            if (random.Range(0, 5) == 0) paths().AddEverClosedSquare(At(p));
            closed[p.first][p.second] = true;
        }

        auto route = paths().FindPath(At(a), At(b));
        bool reachable = Reachable(a, b, closed);
        SCOPED_TRACE("sample " + std::to_string(sample));
        ASSERT_EQ(route.has_value(), reachable);
        ASSERT_LE(paths().lastPassCount, 65);
        ASSERT_TRUE(paths().openSquare.empty());
        ASSERT_TRUE(paths().closedSquare.empty());
        ASSERT_EQ(paths().openSquare.capacity(), openCapacity);
        ASSERT_EQ(paths().closedSquare.capacity(), closedCapacity);
        mostPasses = std::max(mostPasses, paths().lastPassCount);
        if (!route) {
            ++missing;
            continue;
        }
        ++found;
        ASSERT_EQ(route->front(), At(a));
        ASSERT_EQ(route->back(), At(b));
        for (std::size_t k = 1; k < route->size(); ++k) {
            Square* p = (*route)[k - 1];
            Square* q = (*route)[k];
            // Exactly 1 rules out both a jump and a square repeated in place.
            ASSERT_EQ(std::max(std::abs(p->x - q->x), std::abs(p->y - q->y)), 1) << Describe(*route);
            // The last square is the goal, which may be closed, so only the squares between start
            // and goal have to be open.
            if (k + 1 < route->size()) {
                ASSERT_FALSE(closed[q->x][q->y]) << Describe(*route);
            }
        }
    }
    // The sample must exercise both outcomes.
    EXPECT_GT(found, 1000);
    // Without enough blocked grids, a search that always claimed a route could pass almost
    // unnoticed.
    EXPECT_GT(missing, 20);
    // Only noted in the test report; the limit itself is checked for each sample above.
    RecordProperty("most_passes", mostPasses);
}

}  // namespace
