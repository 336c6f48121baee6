// The reserved squares' "C" marks as the player sees them: each lies in its square's lower left corner, in
// a corner of its own that no gauge at rest reaches, and gives way while something of the combat passes
// over it (the gauge of a combatant walking onto or off its square, a floating number beside its
// combatant): it is hidden for those moments and back as soon as its corner is clear, so it is never half
// covered and never covers anything. Which squares are marked is the grid's; this only shows or hides them.
//
// It works in the interface step, after the game's frames of a drawn frame have moved everything, so the
// frame that is drawn is the one it looked at. It allocates nothing.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/widgets.h"

class FloatingNumbers;

class SquareMarks : public platform::Component {
  public:
    // The colour of a mark that shows; a hidden one has its alpha at 0.
    static constexpr platform::Color kColour{1.0f, 0.97f, 0.9f, 0.95f};
    static constexpr platform::Color kRim{0.05f, 0.04f, 0.03f, 1.0f};

    // Set by the scene: the gauges' layer and the floating numbers.
    platform::Node* gauges = nullptr;
    FloatingNumbers* numbers = nullptr;

    // Shows or hides every mark under this component's node for the frame about to be drawn.
    void Update();

  protected:
    void OnCreated() override { TakeInterfaceFrames(); }
    void OnInterfaceFrame() override { Update(); }

  private:
    bool Crossed(const platform::Rect& mark) const;
};
