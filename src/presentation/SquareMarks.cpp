/*
 * Update tests each child's text rectangle through Crossed and writes the answer into its alpha,
 * keeping no state between frames.
 */
#include "presentation/SquareMarks.h"

#include "platform/view.h"
#include "presentation/FloatingNumbers.h"

bool SquareMarks::Crossed(const platform::Rect& mark) const {
    // With both sources null, nothing crosses and the marks show.
    if (gauges)
        for (auto& gauge : gauges->children())
            if (platform::AnyShownPartMeets(*gauge, mark)) return true;
    if (numbers)
        for (const FloatingNumbers::Slot& s : numbers->Slots())
            if (s.shown && s.node && platform::AnyShownPartMeets(*s.node, mark)) return true;
    return false;
}

void SquareMarks::Update() {
    for (auto& child : node().children()) {
        auto* mark = child->GetComponent<platform::Text>();
        if (!mark) continue;
        // Only alpha changes, so the node stays active; an empty text skips the test.
        mark->color.a = !mark->text.empty() && Crossed(mark->ScreenRect()) ? 0.0f : kColour.a;
    }
}
