// A rules file that calls up into a screen through an angle include, which the include check of quoted
// includes alone would let through: the symbol check must refuse its library.
#include <presentation/Banner.h>

namespace layers_fixture {
void Win() {
    ShowBanner(2);
}
}  // namespace layers_fixture
