/*
 * Carries the volumes and the mute switch to and from a SettingsStore and words them for the
 * player.
 */
#include "platform/sound.h"

#include <algorithm>

#include "platform/language.h"
#include "platform/settings_store.h"

namespace platform {

AudioLevels AudioLevels::Load(const SettingsStore& store) {
    AudioLevels levels;
    // A missing key keeps the member's default, 70; a stored 130 becomes 100 and -5 becomes 0.
    levels.music = std::clamp(store.GetInt(kMusicVolume, levels.music), 0, 100);
    levels.effects = std::clamp(store.GetInt(kEffectVolume, levels.effects), 0, 100);
    levels.muted = store.GetInt(kMuted, 0) != 0;
    return levels;
}

void AudioLevels::Save(SettingsStore& store) const {
    store.SetInt(kMusicVolume, music);
    store.SetInt(kEffectVolume, effects);
    store.SetInt(kMuted, muted ? 1 : 0);
}

std::string AudioLevels::Describe() const {
    if (muted) return Tr("소리 끔");
    return Format("음악 {0}% · 효과음 {1}%", music, effects);
}

}  // namespace platform
