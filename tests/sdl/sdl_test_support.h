// Helpers of the desktop front end's tests: temporary folders, the demo's assets made on the spot, running a
// program and reading back the PNGs it saved.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sdltest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes the demo scene's pictures (solid colours) and sounds (short tones) under `root`.
void MakeDemoAssets(const std::filesystem::path& root);
// A solid-colour PNG of w x h pixels.
void WritePng(const std::filesystem::path& file, int w, int h, SDL_Color color);
// A 16-bit mono WAV of `seconds` of a tone.
void WriteWav(const std::filesystem::path& file, double seconds);

struct RunResult {
    int exit_code = -1;  // -1 when it did not end by itself in time (it is killed)
    std::string out;
    std::string err;
};

// Runs a program with extra environment variables (an empty value removes the variable) in `cwd`.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
              int timeout_seconds = 60);

// A screenshot read back for checks. Points are in the 960 x 540 reference screen (y up) of a window that
// shows it letterboxed.
class Shot {
  public:
    explicit Shot(const std::filesystem::path& file);
    ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // The pixel at window coordinates (origin top left).
    SDL_Color Pixel(int x, int y) const;
    // The pixel at a reference point, for a window of this shot's size.
    SDL_Color At(float x, float y) const;
    // How many pixels of the reference rectangle (x, y, w, h; y up) differ from `background` by more than
    // `tolerance` in some channel.
    int CountDiffering(float x, float y, float w, float h, SDL_Color background, int tolerance = 24) const;

  private:
    SDL_Surface* surface_ = nullptr;
};

// A picture of the game's assets ("Image/Background/Title", no extension), read for the colours a screenshot
// must show where it is drawn.
class AssetPicture {
  public:
    explicit AssetPicture(const std::string& resource);

    bool loaded() const { return picture_.loaded(); }
    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }
    // The pixel at a point given as fractions of the picture's width and height (from the bottom left).
    SDL_Color At(float fx, float fy) const;
    // The mean colour of a rectangle of pixels (origin top left), moved inside the picture if it reaches out.
    SDL_Color Mean(int x, int y, int w, int h) const;

  private:
    Shot picture_;  // read the same way as a screenshot
};

bool Near(SDL_Color a, SDL_Color b, int tolerance = 6);
std::string Describe(SDL_Color c);

}  // namespace sdltest
