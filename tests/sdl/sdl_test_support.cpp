/*
 * Gives the SDL tests disposable assets, a way to run a program, and pixel checks on saved
 * pictures. WritePng and WriteWav fill a directory that TempDir deletes again, and Run starts a
 * child process there and collects its exit code and output. Shot loads a picture as ARGB8888, and
 * its At and CountDiffering go through the same Letterbox as the painter, so tests name places in
 * reference coordinates with y up. AssetPicture reads source art by fractions or pixel blocks, for
 * comparison with what was drawn.
 */
#include "sdl_test_support.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontends/sdl/letterbox.h"

extern char** environ;

namespace sdltest {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so it needs this writable, named string.
    std::string pattern = (fs::temp_directory_path() / "gridfighter-sdl-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WritePng(const fs::path& file, int w, int h, SDL_Color color) {
    fs::create_directories(file.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
}

// Writes a 440 Hz sine as 16-bit mono PCM. The integers go out in host byte order, which matches
// WAV only on little-endian machines. Half a second gives 11025 samples, 22050 data bytes and a
// RIFF size of 22086.
void WriteWav(const fs::path& file, double seconds) {
    fs::create_directories(file.parent_path());
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440.0 / rate))));
}

// PainterTest expects these colours on screen, and its kBack repeats the first, so change them
// together.
void MakeDemoAssets(const fs::path& root) {
    WritePng(root / "Image/Demo/Back.png", 16, 9, {20, 30, 90, 255});
    WritePng(root / "Image/Demo/Hero.png", 8, 8, {250, 220, 0, 255});
    WritePng(root / "Image/Demo/Lock.png", 8, 8, {128, 128, 128, 255});
    WriteWav(root / "Sound/Effect/Click.wav", 0.1);
    WriteWav(root / "Sound/Music/Combat.wav", 0.5);
}

namespace {
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, const fs::path& cwd, int timeout_seconds) {
    static int counter = 0;
    fs::path out_file = cwd / ("run-" + std::to_string(counter) + ".out");
    // The increment waits for the second name, so both files of a run share a number and later
    // runs don't overwrite them.
    fs::path err_file = cwd / ("run-" + std::to_string(counter++) + ".err");

    // The child's environment: ours with the changes applied.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (auto& [k, v] : env) {
        // An empty value removes the variable from the child's environment instead of setting it
        // to nothing.
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> env_strings;
    for (auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
    // The pointers aim into the strings' own buffers, so env_strings must be complete first:
    // growing it afterwards could move them. The same holds for argv below.
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // Opened before chdir, so a relative cwd still leads to the paths that the parent reads
        // later.
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve fails. _exit skips the parent's exit handlers and buffered
        // output, which the fork duplicated.
        _exit(127);
    }
    RunResult result;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Death by a signal is reported the way shells do it: signal 11 gives 139.
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child so that no zombie stays behind. On this path exit_code keeps
            // the value RunResult began with.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = ReadAll(out_file);
    result.err = ReadAll(err_file);
    return result;
}

Shot::Shot(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
}

Shot::~Shot() {
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Color Shot::Pixel(int x, int y) const {
    // Outside the picture, or with none loaded, the result is transparent black; Near ignores
    // alpha, so it matches opaque black.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    SDL_Color c;
    SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

SDL_Color Shot::At(float x, float y) const {
    auto box = frontends::Letterbox::For(width(), height());
    auto p = box.ToWindow(platform::Vec2{x, y});
    // floor, not a plain cast: -0.5 must become -1, outside the picture, where a cast would give
    // pixel 0.
    return Pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

int Shot::CountDiffering(float x, float y, float w, float h, SDL_Color background, int tolerance) const {
    auto box = frontends::Letterbox::For(width(), height());
    auto r = box.ToWindow(platform::Rect{x, y, w, h});
    int count = 0;
    // The rectangle has been flipped to its top left corner: in a 960 x 540 picture, (20, 380,
    // 100, 40) covers rows 120 to 159 and columns 20 to 119. Pixels beyond the picture count as
    // black.
    for (int py = static_cast<int>(r.y); py < static_cast<int>(r.y + r.h); ++py)
        for (int px = static_cast<int>(r.x); px < static_cast<int>(r.x + r.w); ++px)
            if (!Near(Pixel(px, py), background, tolerance)) ++count;
    return count;
}

bool Near(SDL_Color a, SDL_Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

AssetPicture::AssetPicture(const std::string& resource)
    : picture_(std::filesystem::path(GRIDFIGHTER_ASSETS_DIR) / (resource + ".png")) {}

SDL_Color AssetPicture::At(float fx, float fy) const {
    const int w = width(), h = height();
    int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1);
    // Fractions run from the bottom left, rows from the top. In an 8 x 8 picture fy 0.25 gives row
    // 6, and fy 0 gives 8, clamped to 7.
    int y = std::clamp(static_cast<int>((1 - fy) * static_cast<float>(h)), 0, h - 1);
    return picture_.Pixel(x, y);
}

SDL_Color AssetPicture::Mean(int x, int y, int w, int h) const {
    // Shifts a block that overhangs an edge back inside, keeping its size, so the divisor w * h
    // stays right. The block must be no larger than the picture, or clamp's bounds would cross.
    x = std::clamp(x, 0, width() - w);
    y = std::clamp(y, 0, height() - h);
    double sum[3] = {0, 0, 0};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            SDL_Color c = picture_.Pixel(i, j);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    auto ch = [&](int k) { return static_cast<Uint8>(std::lround(sum[k] / (w * h))); };
    return {ch(0), ch(1), ch(2), 255};
}

}  // namespace sdltest
