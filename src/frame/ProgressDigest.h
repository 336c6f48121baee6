// The digest of the saved progress: a check sum of every progress key as the game reads it, written in the
// same commit as each game step, so that a save changed outside the game (a flipped bit on the disk, a
// hand edit, a renamed key) is noticed when the game starts. It is no seal against a person who means to
// edit the save: anyone may compute it again.
#pragma once

#include <string>

#include "platform/settings_store.h"

namespace SavedProgress {

// Feature rows covered, more than any feature table holds.
inline constexpr int kFeatureRowsDigested = 64;

// The digest of the progress that `save` holds: the fighter's four values, every feature level, every level
// state and whether the opening was seen, each with whether it is there and of which kind, and the kept
// combats' records that are there (frame/RecordKeys.h). The settings that are not progress (volumes, battle
// speed) are left out.
std::string DigestOf(const platform::SettingsStore& save);

// Writes the digest of what `save` holds now; the store calls it at the end of every game step.
void WriteDigest(platform::SettingsStore& save);

enum class DigestCheck {
    Matches,
    Missing,  // no digest: a new save, or one from before the game wrote digests
    Changed,  // the progress is not what the game last wrote
};
DigestCheck CheckDigest(const platform::SettingsStore& save);

}  // namespace SavedProgress
