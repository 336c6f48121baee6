// Needs SDL2's audio subsystem and SDL2_mixer.
#include "frontends/sdl/sdl_sound.h"

#include <algorithm>
#include <iostream>

#include "frontends/sdl/stderr_capture.h"

namespace frontends {

// Changes only the numbers held here; a player hears them once they are passed to SetLevels. Both
// volumes stay within 0 to 100, and a volume key pressed at either limit still returns true and
// still unmutes.
bool AudioLevels::ApplyKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_m:
            muted = !muted;
            return true;
        case SDLK_LEFTBRACKET:
            music = std::max(0, music - kStep);
            break;
        case SDLK_RIGHTBRACKET:
            music = std::min(100, music + kStep);
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            effects = std::max(0, effects - kStep);
            break;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            effects = std::min(100, effects + kStep);
            break;
        default:
            return false;
    }
    muted = false;  // turning a volume up or down unmutes, as the player would expect
    return true;
}

// The slash keeps the match to a whole last path component: "Music/Combat" loops,
// "Music/PreCombat" does not. Case matters.
bool MusicLoops(const std::string& clip_path) {
    return clip_path == "Combat" || clip_path.ends_with("/Combat");
}

SdlSoundPlayer::SdlSoundPlayer(const platform::Resources& resources) : resources_(resources) {
    // Without a sound card the audio libraries write lines of their own on the terminal while the device
    // is looked for: they are held here, and the game says what happened in one line of its own.
    StderrCapture capture;
    open_ = OpenDevice();
    library_output_ = capture.Finish();
}

bool SdlSoundPlayer::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error_ = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);  // room for effects sounding over each other
    return true;
}

// Playback stops first so that nothing being freed is still sounding, and the clips are freed
// while the mixer is still open.
SdlSoundPlayer::~SdlSoundPlayer() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, music] : musics_)
        if (music) Mix_FreeMusic(music);
    for (auto& [path, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::SetLevels(const platform::AudioLevels& levels) {
    SoundPlayer::SetLevels(levels);
    if (!open_) return;
    // Percent becomes the mixer's 0 to 128, rounded down: 50 gives 64, 1 gives 1. Muting sends 0
    // but leaves the stored volumes alone, so unmuting brings them back.
    int music = levels.muted ? 0 : levels.music * MIX_MAX_VOLUME / 100;
    int effects = levels.muted ? 0 : levels.effects * MIX_MAX_VOLUME / 100;
    Mix_VolumeMusic(music);
    // Channel -1 means all the allocated channels, so effects already sounding change too.
    Mix_Volume(-1, effects);
}

Mix_Chunk* SdlSoundPlayer::Effect(const std::string& clip_path) {
    if (auto it = effects_.find(clip_path); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto file = resources_.Locate(clip_path, platform::ResourceKind::Sound)) {
        chunk = Mix_LoadWAV(file->c_str());
        if (!chunk)
            std::cerr << "gridfighter: cannot load the sound " << file->string() << ": " << Mix_GetError()
                      << "\n";
    }
    // A null is stored as well, so a missing or unreadable clip is looked up and reported once,
    // not at each play. The map owns the chunk until the destructor.
    effects_.emplace(clip_path, chunk);
    return chunk;
}

// Works like Effect, with a separate map because music is streamed through its own mixer type and
// freed by its own call.
Mix_Music* SdlSoundPlayer::Music(const std::string& clip_path) {
    if (auto it = musics_.find(clip_path); it != musics_.end()) return it->second;
    Mix_Music* music = nullptr;
    if (auto file = resources_.Locate(clip_path, platform::ResourceKind::Sound)) {
        music = Mix_LoadMUS(file->c_str());
        if (!music)
            std::cerr << "gridfighter: cannot load the music " << file->string() << ": " << Mix_GetError()
                      << "\n";
    }
    musics_.emplace(clip_path, music);
    return music;
}

void SdlSoundPlayer::PlayOneShot(const std::string& clip_path) {
    if (!open_) return;
    // A name without a clip plays nothing; when every channel is busy the effect is dropped.
    if (Mix_Chunk* chunk = Effect(clip_path)) Mix_PlayChannel(-1, chunk, 0);
}

void SdlSoundPlayer::PlayMusic(const std::string& clip_path) {
    // A music name without a clip empties the player: the previous music stops and nothing plays.
    music_path_.clear();
    music_loops_ = false;
    // Without a device the state is still kept, so music() and music_loops() answer as if an
    // existing clip were playing.
    if (!open_) {
        music_path_ = resources_.Exists(clip_path, platform::ResourceKind::Sound) ? clip_path : "";
        music_loops_ = !music_path_.empty() && MusicLoops(clip_path);
        return;
    }
    Mix_HaltMusic();
    Mix_Music* music = Music(clip_path);
    if (!music) return;
    music_loops_ = MusicLoops(clip_path);
    // -1 repeats until halted, 0 plays through once. The path is recorded only when playback has
    // started.
    if (Mix_PlayMusic(music, music_loops_ ? -1 : 0) == 0) music_path_ = clip_path;
}

void SdlSoundPlayer::StopMusic() {
    music_path_.clear();
    music_loops_ = false;
    if (open_) Mix_HaltMusic();
}

}  // namespace frontends
