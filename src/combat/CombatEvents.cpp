#include "combat/CombatEvents.h"

namespace combat {

EventSink& Sink() {
    static EventSink sink;
    return sink;
}

}  // namespace combat
