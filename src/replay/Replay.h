// A replay: one combat as it was played, kept small enough to share as a link. It holds what the combat
// started from (the Fighter's values and features, the level, the random source, the control mode) and the
// player's inputs stamped with the step of the combat loop they came before; the rules make the rest. Hashes
// of the combat's state every few seconds and at the end tell where a replay stops matching the rules that
// play it.
//
// The bytes: the mark "GFRP", the format version, then the fields below as unsigned LEB128 numbers
// (zig-zag for signed ones), fixed-width little-endian hashes, and a last 4-byte FNV-1a check of everything
// before it.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

inline constexpr std::string_view kMagic = "GFRP";
// Format 2 adds the tutorial's combat (its steps as inputs) and the combats left before their result.
inline constexpr std::uint32_t kFormatVersion = 2;
// What a file or link may hold at most; a real combat is a few hundred bytes.
inline constexpr std::size_t kLargestReplay = 256 * 1024;

struct FeatureLevel {
    std::int32_t index = 0;  // the row of the feature table
    std::int32_t level = 0;
    friend bool operator==(const FeatureLevel&, const FeatureLevel&) = default;
};

// The Fighter as the combat found it. Its features are in the order the Fighter holds them.
struct FighterStart {
    std::int32_t level = 0;
    std::int32_t attackDamage = 0;
    std::int32_t hpMaxBase = 0;
    std::int32_t hp = 0;
    std::vector<FeatureLevel> features;
    friend bool operator==(const FighterStart&, const FighterStart&) = default;
};

// A monster that stood on the field before the combat was arranged, at rest: the tutorial's, when it was
// skipped before its monster fell (the tutorial's combat is never closed, and its monster fights on in the
// next).
struct CarriedMonster {
    std::int32_t row = 0;  // of the monster table
    std::int32_t x = 0;    // its square
    std::int32_t y = 0;
    std::int32_t hpMaxBase = 0;
    std::int32_t hp = 0;
    friend bool operator==(const CarriedMonster&, const CarriedMonster&) = default;
};

struct Input {
    enum class Kind : std::uint8_t {
        Pick = 1,         // value: the creature picked, 0 the Fighter, k the kth monster arranged
        ControlMode = 2,  // value: 0 automatic, 1 manual
        Tutorial = 3,     // value: the tutorial's step entered (0 its staging, 5 its end)
    };
    std::uint32_t step = 0;  // steps played before it
    Kind kind = Kind::Pick;
    std::int32_t value = 0;
    friend bool operator==(const Input&, const Input&) = default;
};

struct Checkpoint {
    std::uint32_t step = 0;
    std::uint32_t hash = 0;
    friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
};

// Left: the combat was left before its result (the game closed, the tutorial skipped or begun again); it
// ends after the inputs of its last step. Done: the tutorial was followed to its end.
enum class Outcome : std::uint8_t { None = 0, Victory = 1, Defeat = 2, Left = 3, Done = 4 };

// Whether a replay ends after the inputs of its last step (hashed with the random source, as the state hashes
// along the way are), rather than with a result shown in that step.
inline bool EndsAfterInputs(Outcome outcome) {
    return outcome == Outcome::Left || outcome == Outcome::Done;
}

struct Replay {
    // Header
    std::uint32_t version = kFormatVersion;
    std::string build;             // the game's version and the kind of build that recorded it
    std::uint64_t tablesHash = 0;  // of the tables the rules read
    std::int32_t seed = 0;         // the run's seed
    float stepSeconds = 0.0f;      // the game step
    // Start
    std::int32_t level = 0;  // level index
    bool manual = false;     // the control mode at the start
    bool tutorial = false;   // the tutorial's staged combat, not a level's
    std::uint64_t randomState = 0;
    FighterStart fighter;
    std::vector<CarriedMonster> carried;  // before the level's own monsters
    // What happened
    std::vector<Input> inputs;
    std::vector<Checkpoint> checkpoints;  // in step order; the last one is the end
    std::uint32_t steps = 0;              // steps played to the shown result
    Outcome outcome = Outcome::None;
    friend bool operator==(const Replay&, const Replay&) = default;
};

// A float's bits and back (the browser's standard library has no std::bit_cast yet).
inline std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float BitsFloat(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string Encode(const Replay& replay);
// The same bytes into `bytes` (emptied first), whose room is kept by the caller.
void EncodeInto(const Replay& replay, std::string& bytes);

// A replay read back, or why it cannot be: "not a replay", "cut short", "damaged", a newer format.
struct Decoded {
    std::optional<Replay> replay;
    std::string problem;
};
Decoded Decode(std::string_view bytes);

// The bytes as text for the address of a link (base64url, no padding), and back.
std::string ToLinkText(std::string_view bytes);
// The link text of `bytes` added to the end of `text`.
void AppendLinkText(std::string_view bytes, std::string& text);
std::optional<std::string> FromLinkText(std::string_view text);

// The game's build as a replay names it: version and platform.
std::string ThisBuild();

}  // namespace replay
