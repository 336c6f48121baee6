#include "frame/ProgressDigest.h"

#include <charconv>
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
        char length[24];
        const char* end = std::to_chars(length, length + sizeof length, bytes.size()).ptr;
        for (const char* c = length; c != end; ++c) {
            value_ ^= static_cast<unsigned char>(*c);
            value_ *= 0x100000001b3ULL;
        }
    }
    void Add(std::int32_t number) {
        char text[16];
        Add(std::string_view(
            text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, number).ptr - text)));
    }
    // 16 hexadecimal digits and a closing zero.
    void Hex(char (&text)[17]) const {
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A key as the game sees it: missing, or there with the number and the text it reads as (a number reads as
// no text and a text as no number, so the kind counts too).
// `text` is the room a text value is read into, kept from one key to the next.
void AddKey(Digest& digest, const platform::SettingsStore& save, std::string_view key, std::string& text) {
    digest.Add(key);
    if (!save.HasKey(key)) {
        digest.Add("-");
        return;
    }
    digest.Add(save.GetInt(key, 0));
    // A key holding a number reads as no text, the mark below.
    if (save.ReadString(key, text))
        digest.Add(text);
    else
        digest.Add("\x01");
}

// The room the values are read into, kept for the life of the program: a step that writes the digest
// allocates nothing once it has seen the longest value (a kept combat's replay is a few hundred bytes).
std::string& ValueRoom() {
    static std::string room = [] {
        std::string r;
        r.reserve(8192);
        return r;
    }();
    return room;
}

void DigestInto(const platform::SettingsStore& save, char (&hex)[17]) {
    Digest digest;
    std::string& text = ValueRoom();
    auto add = [&](std::string_view key) { AddKey(digest, save, key, text); };
    for (const char* key :
         {kFighterLevel, kFighterAttackDamage, kFighterHpMaxBase, kFighterHp, kOpeningShowed})
        add(key);
    for (int row = 0; row < kFeatureRowsDigested; ++row) add(FeatureLevelKey(row));
    for (int level = 0; level < kLevelStates; ++level) add(LevelStateKey(level));
    // The kept combats, those that are there: a save from before they were kept keeps its digest.
    auto record = [&](std::string_view key) {
        if (save.HasKey(key)) add(key);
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
    digest.Hex(hex);
}

}  // namespace

std::string DigestOf(const platform::SettingsStore& save) {
    char hex[17];
    DigestInto(save, hex);
    return hex;
}

void WriteDigest(platform::SettingsStore& save) {
    char hex[17];
    DigestInto(save, hex);
    save.SetString(kProgressDigest, std::string_view(hex, 16));
}

DigestCheck CheckDigest(const platform::SettingsStore& save) {
    if (!save.HasKey(kProgressDigest)) return DigestCheck::Missing;
    return save.GetString(kProgressDigest, "") == DigestOf(save) ? DigestCheck::Matches
                                                                 : DigestCheck::Changed;
}

}  // namespace SavedProgress
