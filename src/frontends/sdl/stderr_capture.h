// Holds what is written to the process's standard error (file descriptor 2, so also what a C library
// writes there) while it lives, instead of letting it reach the terminal. The sound libraries print lines
// of their own when there is no sound card; the game says it once in its own words, and shows theirs only
// with --verbose.
#pragma once

#include <string>

namespace frontends {

class StderrCapture {
  public:
    StderrCapture();   // starts holding; when it cannot, everything goes to the terminal as usual
    ~StderrCapture();  // gives the terminal back (what was held is dropped unless Finish took it)
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives the terminal back and returns what was written meanwhile.
    std::string Finish();

  private:
    int saved_ = -1;  // the terminal's standard error, kept while the capture holds it
    int file_ = -1;   // an unnamed temporary file the writes go to
};

}  // namespace frontends
