// One square of the combat grid: its neighbours, its occupant, its place and the costs of the latest path
// search. It has no behaviour of its own; the path manager and the creatures work on its fields.
#pragma once

#include <array>
#include <cstdint>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/widgets.h"

class Creature;

class Square : public platform::Component {
  public:
    // The square from which the latest path search reached this one. Squares live for the whole run, so a
    // plain pointer cannot dangle.
    Square* parent = nullptr;
    // Neighbours in slot order: up, down, left, right, up-left, up-right, down-left, down-right (y grows
    // upwards). A slot is empty where the neighbour would lie off the grid.
    std::array<Square*, 8> nextSquare{};
    // The creature standing here; set and cleared by the creature as it changes square.
    platform::Ref<Creature> creature;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Path costs: f = g + h, g the king-move distance from the search's start, h the one to its goal.
    std::int32_t f = 0;
    std::int32_t g = 0;
    std::int32_t h = 0;
    // The "C" mark on the interface layer; it lives as long as the square.
    platform::Text* squareText = nullptr;
};
