/*
 * Keeps the last duration given, so that calling ShowBanner has an effect.
 */
#include "presentation/Banner.h"

namespace layers_fixture {
int shownFor = 0;
void ShowBanner(int seconds) {
    shownFor = seconds;
}
}  // namespace layers_fixture
