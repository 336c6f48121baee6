// The combat grid of 5 x 3 squares, the squares closed to movement with their "C" marks, and the path search
// that the creatures use to walk towards their targets.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "grid/Square.h"
#include "platform/component.h"
#include "platform/math.h"

class PathManager : public platform::Component {
  public:
    static PathManager* i;

    // Columns and rows of the grid.
    static constexpr std::int32_t xMax = 5;
    static constexpr std::int32_t yMax = 3;
    // A search gives up after this many passes; a route is at most this many steps long.
    static constexpr int kPassLimit = 100;
    static constexpr int kRouteLimit = 100;

    PathManager();
    ~PathManager() override;

    // Squares closed to movement: every creature's square and the square it has reserved for its next step.
    // The same square can stand here more than once (two creatures meeting on one square).
    std::vector<Square*> everClosedSquare;
    // Work lists of the path search; empty between searches.
    std::vector<Square*> openSquare;
    std::vector<Square*> closedSquare;
    std::vector<Square*> route;  // the latest FindRoute's
    // The neighbour under examination during the path search.
    Square* nextSquare = nullptr;
    // World position of square (0, 0).
    platform::Vec3 zeroPos{0, 0, 0};
    // The grid, indexed [x][y]; filled by InitSquare.
    Square* square[xMax][yMax] = {};
    // Where the squares' reservation marks go (the combat interface's layer for them); set by the scene.
    platform::Node* squareTexts = nullptr;

    // Number of passes the latest FindPath made (the pass that reached the goal counts).
    int lastPassCount = 0;

    // Builds the fifteen squares under this node and their marks under the combat interface's square-text
    // layer, then links each square to its neighbours. Runs once per run.
    void InitSquare();
    // Shows or hides every square object; the marks are separate objects and stay as they are.
    void AllSquareSetActive(bool value);
    // Closes a square (again, if it already is) and marks it "C" while marks are shown.
    void AddEverClosedSquare(Square* square);
    // Opens one closing of the square, if it has one, and clears its mark either way. Accepts none.
    void RemoveEverClosedSquare(Square* square);
    // The route from a to b, both included, avoiding every closed square but b; none when no route was found.
    std::optional<std::vector<Square*>> FindPath(Square* a, Square* b);
    // The same search, its route kept in the manager's own buffer until the next search (nullptr when there
    // is none): a search in a frame allocates nothing.
    const std::vector<Square*>* FindRoute(Square* a, Square* b);

  protected:
    void OnCreated() override;

  private:
    void CalculateCost(Square* a, Square* b);
    void AddOpenSquare(Square* mainSquare);
};
