#include "presentation/SoundManager.h"

#include "platform/engine.h"

platform::SoundPlayer* SoundManager::audioSource = nullptr;

namespace {

platform::SoundPlayer* Player() {
    if (SoundManager::audioSource) return SoundManager::audioSource;
    return platform::Engine::Exists() ? &platform::Engine::Get().sound() : nullptr;
}

bool HasClip(const std::string& path) {
    return platform::Engine::Exists() &&
           platform::Engine::Get().resources().Exists(path, platform::ResourceKind::Sound);
}

}  // namespace

SoundManager::~SoundManager() {
    audioSource = nullptr;
}

void SoundManager::OnFirstFrame() {
    audioSource = &platform::Engine::Get().sound();
}

void SoundManager::PlayOneShot(const std::string& fileName) {
    std::string path = "Sound/Effect/" + fileName;
    // A name without a clip (a misspelt name, an empty cell) plays nothing.
    if (!HasClip(path)) return;
    if (auto* player = Player()) player->PlayOneShot(path);
}

void SoundManager::Play(const std::string& fileName) {
    auto* player = Player();
    if (!player) return;
    std::string path = "Sound/Music/" + fileName;
    // Music without a clip leaves the player empty: the previous track stops and nothing plays.
    if (!HasClip(path)) {
        player->StopMusic();
        return;
    }
    player->PlayMusic(path);
}
