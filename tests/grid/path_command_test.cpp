// gridfighter-tools path: the route and pass count as JSON, and clear refusals of bad squares and flags.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid/PathManager.h"
#include "support/tool_runner.h"
#include "platform/engine.h"
#include "scene/GridTemplates.h"

namespace {

using testing_tools::Outcome;
using testing_tools::RunTool;

// Runs the path tool with argument lists and compares its exit code, output and error text. An
// answer, even "no route", gives code 0, JSON on the output and no error text; a refusal gives
// code 2, no output and a message. One test runs the same search in this process and builds the
// expected JSON from it.
TEST(PathCommandTest, PrintsTheRouteAndThePasses) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The second case closes all of column 3, so the route is null but the run still succeeds. The
    // third puts --to before --from, as the flags may come in either order.
    const std::vector<Case> cases = {
        {{"path", "--from", "0,1", "--to", "4,1", "--closed", "0,1"},
         "{\"route\": [[0,1],[1,1],[1,0],[2,1],[2,0],[3,1],[4,1]], \"passes\": 20}\n"},
        {{"path", "--from", "0,1", "--to", "4,1", "--closed", "0,1", "--closed", "3,0", "--closed", "3,1",
          "--closed", "3,2"},
         "{\"route\": null, \"passes\": 27}\n"},
        {{"path", "--to", "2,1", "--from", "0,1"}, "{\"route\": [[0,1],[1,1],[2,1]], \"passes\": 2}\n"},
    };
    for (const Case& c : cases) {
        Outcome o = RunTool(c.args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, "");
    }
}

TEST(PathCommandTest, ClosesExactlyTheGivenSquaresInTheirOrder) {
    // The same search in this process, with repeats and a closed goal.
    platform::Engine engine;
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);
    PathManager& paths = *grid.pathManager;
    // This list must match the --closed flags passed to the tool below, repeats and order
    // included. The closed goal 4,1 does not stop the route from ending there.
    for (auto [x, y] : {std::pair{2, 1}, {2, 1}, {2, 0}, {4, 1}})
        paths.AddEverClosedSquare(paths.square[x][y]);
    auto route = paths.FindPath(paths.square[0][1], paths.square[4][1]);
    ASSERT_TRUE(route.has_value());
    std::string expected = "{\"route\": [";
    // The first square opens with "[" and later ones with ",[", which gives [[0,1],[1,1] and so
    // on.
    for (std::size_t k = 0; k < route->size(); ++k)
        expected +=
            (k ? ",[" : "[") + std::to_string((*route)[k]->x) + "," + std::to_string((*route)[k]->y) + "]";
    // lastPassCount belongs to the latest search, so no other search may run between FindPath and
    // this line.
    expected += "], \"passes\": " + std::to_string(paths.lastPassCount) + "}\n";

    Outcome o = RunTool({"path", "--from", "0,1", "--to", "4,1", "--closed", "2,1", "--closed", "2,1",
                         "--closed", "2,0", "--closed", "4,1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, expected);
}

TEST(PathCommandTest, RefusesBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The grid has x from 0 to 4 and y from 0 to 2, so 5,1 fails on x and 1,3 on y. The value -1,0
    // is read as a proper square and refused for its place, unlike x,1, which is refused for its
    // form.
    const std::vector<Case> cases = {
        {{"path", "--from", "5,1", "--to", "1,1"}, "--from 5,1 is off the grid"},
        {{"path", "--from", "0,1", "--to", "1,3"}, "--to 1,3 is off the grid"},
        {{"path", "--from", "0,1", "--to", "2,1", "--closed", "-1,0"}, "--closed -1,0 is off the grid"},
        {{"path", "--from", "x,1", "--to", "1,1"}, "--from takes a square as X,Y"},
        {{"path", "--from", "1", "--to", "1,1"}, "--from takes a square as X,Y"},
        {{"path", "--from", "1,1,1", "--to", "1,1"}, "--from takes a square as X,Y"},
        {{"path", "--to", "1,1"}, "--from is missing"},
        {{"path", "--from", "0,0"}, "--to is missing"},
        {{"path", "--from", "0,0", "--to"}, "--to needs a square X,Y"},
        {{"path", "--from", "0,0", "--to", "2,2", "--along", "1,1"}, "unknown argument \"--along\""},
        {{"path", "--from", "0,0", "--from", "1,0", "--to", "2,2"}, "--from is given more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome o = RunTool(c.args);
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.out, "");
        // Searched for rather than compared, since the error text may hold more than the message.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST(PathCommandTest, HelpShowsTheUsage) {
    Outcome o = RunTool({"path", "--help"});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("usage: gridfighter-tools path --from X,Y --to X,Y"), std::string::npos);
}

}  // namespace
