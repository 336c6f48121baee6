#include "frame/ProgressDigest.h"

#include <cstdint>
#include <cstdio>

#include "frame/RecordKeys.h"
#include "frame/SavedProgress.h"

namespace SavedProgress {
namespace {

// 64-bit FNV-1a.
class Digest {
  public:
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            value_ ^= c;
            value_ *= 0x100000001b3ULL;
        }
        // The length ends each piece, so that two pieces cannot be read as one.
        const std::string length = std::to_string(bytes.size());
        for (unsigned char c : length) {
            value_ ^= c;
            value_ *= 0x100000001b3ULL;
        }
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A key as the game sees it: missing, or there with the number and the text it reads as (a number reads as
// no text and a text as no number, so the kind counts too).
void AddKey(Digest& digest, const platform::SettingsStore& save, const std::string& key) {
    digest.Add(key);
    if (!save.HasKey(key)) {
        digest.Add("-");
        return;
    }
    digest.Add(std::to_string(save.GetInt(key, 0)));
    digest.Add(save.GetString(key, "\x01"));
}

}  // namespace

std::string DigestOf(const platform::SettingsStore& save) {
    Digest digest;
    for (const char* key :
         {kFighterLevel, kFighterAttackDamage, kFighterHpMaxBase, kFighterHp, kOpeningShowed})
        AddKey(digest, save, key);
    for (int row = 0; row < kFeatureRowsDigested; ++row) AddKey(digest, save, FeatureLevelKey(row));
    for (int level = 0; level < kLevelStates; ++level) AddKey(digest, save, LevelStateKey(level));
    // The kept combats, those that are there: a save from before they were kept keeps its digest.
    auto record = [&](const std::string& key) {
        if (save.HasKey(key)) AddKey(digest, save, key);
    };
    record(RecordKeys::kCount);
    record(RecordKeys::kActions);
    record(RecordKeys::kDamage);
    for (int slot = 0; slot < RecordKeys::kSlots; ++slot) record(RecordKeys::Slot(slot));
    for (int level = 0; level < RecordKeys::kLevels; ++level) {
        record(RecordKeys::Best(level));
        record(RecordKeys::Level(level));
    }
    record(RecordKeys::kOpen);
    return digest.Hex();
}

void WriteDigest(platform::SettingsStore& save) {
    save.SetString(kProgressDigest, DigestOf(save));
}

DigestCheck CheckDigest(const platform::SettingsStore& save) {
    if (!save.HasKey(kProgressDigest)) return DigestCheck::Missing;
    return save.GetString(kProgressDigest, "") == DigestOf(save) ? DigestCheck::Matches
                                                                 : DigestCheck::Changed;
}

}  // namespace SavedProgress
