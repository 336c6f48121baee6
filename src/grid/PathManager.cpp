#include "grid/PathManager.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "frame/GameManager.h"
#include "platform/engine.h"
#include "platform/node.h"

PathManager* PathManager::i = nullptr;

namespace {

// Every pass takes one square out of the open list and puts at most eight back, so this bounds the open list
// for a whole search; reserving it once keeps the search from allocating.
constexpr std::size_t kOpenCapacity = 8 * PathManager::kPassLimit + 1;
// Creatures close at most two squares each.
constexpr std::size_t kEverClosedCapacity = 32;

// Offsets of the neighbour slots 0 to 7.
constexpr int kSlotDx[8] = {0, 0, -1, 1, -1, 1, -1, 1};
constexpr int kSlotDy[8] = {1, -1, 0, 0, 1, 1, -1, -1};

std::int32_t KingDistance(const Square& p, const Square& q) {
    return std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
}

bool Contains(const std::vector<Square*>& list, const Square* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

PathManager::PathManager() = default;

PathManager::~PathManager() {
    if (i == this) i = nullptr;
}

void PathManager::OnCreated() {
    i = this;
    openSquare.clear();
    closedSquare.clear();
    openSquare.reserve(kOpenCapacity);
    closedSquare.reserve(kEverClosedCapacity + kPassLimit);
    everClosedSquare.reserve(kEverClosedCapacity);
    zeroPos = {0, 0, 0};
    for (auto& column : square)
        for (auto*& s : column) s = nullptr;
}

void PathManager::InitSquare() {
    auto& engine = platform::Engine::Get();
    // The search's lists with room for a whole grid's worth, made now and not in a frame's search.
    openSquare.reserve(static_cast<std::size_t>(4 * xMax * yMax));
    route.reserve(kRouteLimit + 1);
    platform::Node* texts = squareTexts;

    for (std::int32_t y = 0; y < yMax; ++y) {
        for (std::int32_t x = 0; x < xMax; ++x) {
            platform::Vec3 position = zeroPos + platform::Vec3{2.0f * x, 2.0f * y, 0};
            platform::Node& node = engine.templates().Instantiate("Prefab/Square", position, &this->node());
            node.set_name("Square(" + std::to_string(x) + ", " + std::to_string(y) + ")");
            Square* s = node.GetComponent<Square>();
            if (!s) throw std::logic_error("object template \"Prefab/Square\" has no Square component");

            // The mark sits off the square's centre by 0.92 world units to the lower left. It is placed once
            // and does not follow later moves of the camera.
            platform::Node& mark = engine.templates().Instantiate("Prefab/SquareText", texts, false);
            mark.set_world_position(
                engine.camera().WorldToScreen(node.world_position() + platform::Vec3{-0.92f, -0.92f, 0}));
            s->squareText = mark.GetComponent<platform::Text>();
            if (s->squareText) s->squareText->text.clear();

            square[x][y] = s;
            s->x = x;
            s->y = y;
        }
    }

    for (std::int32_t y = 0; y < yMax; ++y) {
        for (std::int32_t x = 0; x < xMax; ++x) {
            Square* s = square[x][y];
            s->nextSquare.fill(nullptr);
            for (int slot = 0; slot < 8; ++slot) {
                int nx = x + kSlotDx[slot];
                int ny = y + kSlotDy[slot];
                if (nx >= 0 && nx < xMax && ny >= 0 && ny < yMax) s->nextSquare[slot] = square[nx][ny];
            }
        }
    }
}

void PathManager::AllSquareSetActive(bool value) {
    for (auto& column : square)
        for (Square* s : column)
            if (s) s->node().SetActive(value);
}

void PathManager::AddEverClosedSquare(Square* s) {
    if (!s) return;  // nothing to close
    // A square already in the list is added again: each creature on it holds its own closing.
    everClosedSquare.push_back(s);
    bool showing = GameManager::i ? GameManager::i->ClosedSquareShowing() : true;
    if (showing && s->squareText) s->squareText->text = "C";
}

void PathManager::RemoveEverClosedSquare(Square* s) {
    auto it = std::find(everClosedSquare.begin(), everClosedSquare.end(), s);
    if (it != everClosedSquare.end()) everClosedSquare.erase(it);
    // The mark goes even when the square was not in the list, or is still in it through another closing.
    if (s && s->squareText) s->squareText->text.clear();
}

std::optional<std::vector<Square*>> PathManager::FindPath(Square* a, Square* b) {
    const std::vector<Square*>* found = FindRoute(a, b);
    if (!found) return std::nullopt;
    return *found;
}

const std::vector<Square*>* PathManager::FindRoute(Square* a, Square* b) {
    lastPassCount = 0;
    route.clear();
    if (!a || !b) return nullptr;

    // The goal's own occupant does not block it; every other closing counts, repeats included.
    closedSquare.reserve(everClosedSquare.size() + kPassLimit);
    for (Square* s : everClosedSquare)
        if (s != b) closedSquare.push_back(s);
    CalculateCost(a, b);
    openSquare.push_back(a);

    bool found = false;
    for (int pass = 0; pass < kPassLimit; ++pass) {
        ++lastPassCount;
        // The first entry with the smallest f wins; a later entry replaces it only when strictly smaller.
        std::size_t best = 0;
        for (std::size_t k = 1; k < openSquare.size(); ++k)
            if (openSquare[k]->f < openSquare[best]->f) best = k;
        Square* mainSquare = openSquare[best];
        // No earlier entry holds the same square (it would have the same f), so this is its first occurrence.
        openSquare.erase(openSquare.begin() + static_cast<std::ptrdiff_t>(best));
        closedSquare.push_back(mainSquare);
        AddOpenSquare(mainSquare);
        if (Contains(openSquare, b)) {
            found = true;
            break;
        }
        if (openSquare.empty()) break;
    }

    if (found) {
        route.reserve(kRouteLimit + 1);
        Square* current = b;
        route.push_back(current);
        // Every parent on the chain was set by a square closed earlier in this search, so the chain reaches
        // a.
        for (int step = 0; step < kRouteLimit && current != a && current->parent; ++step) {
            current = current->parent;
            route.push_back(current);
        }
        std::reverse(route.begin(), route.end());
    }

    openSquare.clear();
    closedSquare.clear();
    return found ? &route : nullptr;
}

void PathManager::CalculateCost(Square* a, Square* b) {
    for (std::int32_t y = 0; y < yMax; ++y) {
        for (std::int32_t x = 0; x < xMax; ++x) {
            Square* s = square[x][y];
            if (!s) continue;
            s->g = KingDistance(*s, *a);
            s->h = KingDistance(*s, *b);
            s->f = s->g + s->h;
        }
    }
}

void PathManager::AddOpenSquare(Square* mainSquare) {
    for (Square* n : mainSquare->nextSquare) {
        nextSquare = n;
        // A square met again is appended again, and its parent becomes the latest main square that met it.
        // Closed squares keep their parent.
        if (nextSquare && !Contains(closedSquare, nextSquare)) {
            openSquare.push_back(nextSquare);
            nextSquare->parent = mainSquare;
        }
    }
}
