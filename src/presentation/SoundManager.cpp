#include "presentation/SoundManager.h"

#include "combat/CombatManager.h"
#include "data/Tables.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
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

std::string SoundManager::ResultSound(std::string_view type, bool hasTarget) {
    const FeatureKind* kind = FeatureRegistry::Find(type);
    if (!kind || (kind->soundNeedsTarget && !hasTarget)) return "";
    return kind->resultSound;
}

void SoundManager::Listen(CombatManager& manager) {
    listening_ = manager.events().Listen([](const combat::CombatEvent& e) {
        using Kind = combat::CombatEvent::Kind;
        switch (e.kind) {
            case Kind::Open:
                SoundManager::Play("Combat");
                break;
            case Kind::Victory:
                SoundManager::Play("Victory");
                break;
            case Kind::Select:
                SoundManager::PlayOneShot("SelectTarget");
                break;
            case Kind::Logic:
                if (e.feature) {
                    const TableRow& row = e.feature->Row();
                    auto sound = row.find("CauseSound");
                    PlayOneShot(sound != row.end() ? sound->second.ToText() : std::string());
                }
                break;
            case Kind::Result:
                if (e.feature) {
                    std::string sound = ResultSound(e.feature->TypeName(), e.other != nullptr);
                    if (!sound.empty()) PlayOneShot(sound);
                }
                break;
            default:
                break;
        }
    });
}
