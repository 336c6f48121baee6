// gridfighter: the game. Until the desktop front end is built, this runs the headless engine and says so.
#include <iostream>

#include "frontends/headless/headless_frontend.h"

int main() {
    std::cout << "gridfighter: the desktop front end is not built yet; running the headless engine.\n";
    frontends::HeadlessFrontend frontend;
    frontend.engine().scene().Load();
    frontend.RunFor(1.0f);
    std::cout << "gridfighter: ran " << frontend.engine().scene().frame_count() << " frames.\n";
    return 0;
}
