// A small scene that shows what the web front end does on its own: pictures, tinted and fading rectangles,
// texts, buttons at the edges of the screen, a bar that fills, a world sprite and a saved counter. The
// browser tests drive it; the page shows it with "?demo".
#pragma once

#include "platform/engine.h"

namespace frontends::web {

void BuildDemoScene(platform::Engine& engine);

}  // namespace frontends::web
