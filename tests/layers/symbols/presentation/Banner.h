// A screen's function, for the symbol check's fixture.
#pragma once

namespace layers_fixture {
void ShowBanner(int seconds);
}
