#include "presentation/SoundManager.h"

#include <map>
#include <string>

#include "combat/CombatManager.h"
#include "data/Tables.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "platform/engine.h"

platform::SoundPlayer* SoundManager::audioSource = nullptr;

namespace {

platform::SoundPlayer* Player() {
    // Before OnFirstFrame and after the destructor the pointer is null and the engine is asked
    // directly; with no engine either, callers get null and must test for it.
    if (SoundManager::audioSource) return SoundManager::audioSource;
    return platform::Engine::Exists() ? &platform::Engine::Get().sound() : nullptr;
}

bool HasClip(const std::string& path) {
    return platform::Engine::Exists() &&
           platform::Engine::Get().resources().Exists(path, platform::ResourceKind::Sound);
}

// A clip's path and whether it is there, found once per name while a sound manager is in the scene (a
// combat plays the same few clips again and again, and a frame that plays one allocates nothing).
struct Clip {
    std::string path;
    bool exists = false;
};
std::map<std::string, Clip, std::less<>> clips;
const platform::Resources* clipsFrom = nullptr;  // the resources the clips were looked for in

const Clip& ClipOf(std::string_view folder, std::string_view name) {
    const platform::Resources* from =
        platform::Engine::Exists() ? &platform::Engine::Get().resources() : nullptr;
    if (from != clipsFrom) {
        clips.clear();
        clipsFrom = from;
    }
    static std::string key(64, '\0');  // its room made with the first clip looked for, at start-up
    key.assign(folder).append(name);
    auto it = clips.find(key);
    if (it == clips.end()) {
        Clip clip{key, HasClip(key)};
        it = clips.emplace(key, std::move(clip)).first;
    }
    return it->second;
}

constexpr std::string_view kEffects = "Sound/Effect/";
constexpr std::string_view kMusic = "Sound/Music/";

}  // namespace

SoundManager::~SoundManager() {
    audioSource = nullptr;
    clips.clear();
}

void SoundManager::OnFirstFrame() {
    audioSource = &platform::Engine::Get().sound();
    // The clips a combat plays are looked for now: every cause and result sound of the feature table, the
    // prompt's and the music.
    clips.clear();
    for (const TableRow& row : Feature::data.rows()) {
        if (auto cause = row.find("CauseSound"); cause != row.end()) ClipOf(kEffects, cause->second.ToText());
        if (auto type = row.find("TypeName"); type != row.end()) {
            const std::string name = type->second.ToText();
            for (bool hasTarget : {false, true})
                if (std::string sound = ResultSound(name, hasTarget); !sound.empty()) ClipOf(kEffects, sound);
        }
    }
    ClipOf(kEffects, "SelectTarget");
    for (const char* music : {"Combat", "Victory"}) ClipOf(kMusic, music);
}

void SoundManager::PlayOneShot(const std::string& fileName) {
    const Clip& clip = ClipOf(kEffects, fileName);
    // A name without a clip (a misspelt name, an empty cell) plays nothing.
    if (!clip.exists) return;
    if (auto* player = Player()) player->PlayOneShot(clip.path);
}

void SoundManager::Play(const std::string& fileName) {
    auto* player = Player();
    if (!player) return;
    const Clip& clip = ClipOf(kMusic, fileName);
    // Music without a clip leaves the player empty: the previous track stops and nothing plays.
    if (!clip.exists) {
        player->StopMusic();
        return;
    }
    player->PlayMusic(clip.path);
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
                    // A null `other` means no target, so an "Attack" that reached nobody stays
                    // silent.
                    std::string sound = ResultSound(e.feature->TypeName(), e.other != nullptr);
                    if (!sound.empty()) PlayOneShot(sound);
                }
                break;
            default:
                break;
        }
    });
}
