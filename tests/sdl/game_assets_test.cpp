// Every picture and sound the game ships can be loaded by the desktop front end's libraries.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Walks the folder and all its subfolders. The extension is compared exactly, dot and case
// included, so ".PNG" would not match ".png". A missing folder gives an empty list, which lets the
// tests skip rather than fail.
std::vector<fs::path> FilesUnder(const fs::path& folder, const char* extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Must come first: the recursive iterator below throws on a folder that does not exist.
    if (!fs::is_directory(folder, ec)) return files;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

TEST(GameAssetsTest, EveryPictureLoads) {
    auto pictures = FilesUnder(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Image", ".png");
    if (pictures.empty()) GTEST_SKIP() << "the game's pictures are not there yet";
    for (auto& file : pictures) {
        SDL_Surface* surface = IMG_Load(file.c_str());
        EXPECT_NE(surface, nullptr) << file << ": " << IMG_GetError();
        if (surface) SDL_FreeSurface(surface);
    }
}

TEST(GameAssetsTest, EverySoundLoadsAsAnEffectAndTheMusicAsMusic) {
    auto effects = FilesUnder(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Sound/Effect", ".ogg");
    auto musics = FilesUnder(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Sound/Music", ".ogg");
    // Skips only when both lists are empty; with one kind present, the other's loop just runs zero
    // times.
    if (effects.empty() && musics.empty()) GTEST_SKIP() << "the game's sounds are not there yet";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    // Mix_LoadWAV converts a sound to the opened device's format, so the device has to be open
    // before this loop.
    for (auto& file : effects) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    for (auto& file : musics) {
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        EXPECT_NE(music, nullptr) << file << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
    // Closed in the reverse order of opening, after each loaded chunk and music has been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
