/*
 * Turns a Replay into compact bytes and back, and those bytes into text that fits a link.
 * EncodeInto sends the fields through a Writer and closes with a hash of all it wrote; Decode
 * checks mark, size, version and that hash before it reads the fields through a Reader. Both go
 * through the fields in the same order with nothing to name them, so a change to one needs its
 * match in the other, under a version test if older replays are to stay readable.
 */
#include "replay/Replay.h"

#include <array>
#include <cstring>

#ifndef GRIDFIGHTER_VERSION
#define GRIDFIGHTER_VERSION "0"
#endif

namespace replay {

namespace {

constexpr std::size_t kLongestBuild = 64;
// Also bounds table rows in Decode, as kMostFeatures * 16 = 1024.
constexpr std::uint32_t kMostFeatures = 64;
constexpr std::uint32_t kMostEntries = 1u << 20;
constexpr std::uint32_t kMostCarried = 15;  // the squares of the grid

std::uint32_t Fnv32(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    // Unsigned, since a signed char of 0x80 would widen to 0xFFFFFF80 and change the hash from one
    // platform to another.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Only appends, to a string it does not own and which must outlive it.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    void Raw(std::string_view bytes) { out_ += bytes; }
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
    void Unsigned(std::uint64_t v) {
        while (v >= 0x80) {
            out_ += static_cast<char>((v & 0x7f) | 0x80);
            v >>= 7;
        }
        out_ += static_cast<char>(v);
    }
    void Signed(std::int64_t v) {
        // Puts the sign in the lowest bit so that small negatives stay short: 3 becomes 6, -3
        // becomes 5.
        Unsigned((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void Fixed(std::uint64_t v, int bytes) {
        // Shifts rather than a memory copy, so the lowest byte comes first whatever the machine's
        // byte order.
        for (int k = 0; k < bytes; ++k) out_ += static_cast<char>((v >> (8 * k)) & 0xff);
    }
    void Text(std::string_view text) {
        Unsigned(text.size());
        out_ += text;
    }
    std::string& out() { return out_; }

  private:
    std::string& out_;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    bool ok() const { return ok_; }
    // True after a failed read too, since Fail moves to the end: ask ok() as well.
    bool AtEnd() const { return at_ == in_.size(); }

    std::uint64_t Unsigned() {
        std::uint64_t v = 0;
        // Shifts run from 0 to 63, so a number has ten bytes at most; a tenth that still promises
        // more is a failure.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= in_.size()) return Fail();
            auto byte = static_cast<unsigned char>(in_[at_++]);
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        return Fail();
    }
    std::int64_t Signed() {
        std::uint64_t v = Unsigned();
        // The lowest bit gives a mask of 0 or -1: 5 is 2 with the mask -1, hence -3.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // A signed number that must fit 32 bits.
    std::int32_t Int() {
        std::int64_t v = Signed();
        if (v < INT32_MIN || v > INT32_MAX) return static_cast<std::int32_t>(Fail());
        return static_cast<std::int32_t>(v);
    }
    // `most` is itself allowed: Count(1) reads a flag and fails on 2. A failure gives 0, so a loop
    // over the count does not run.
    std::uint32_t Count(std::uint32_t most) {
        std::uint64_t v = Unsigned();
        if (v > most) return static_cast<std::uint32_t>(Fail());
        return static_cast<std::uint32_t>(v);
    }
    std::uint64_t Fixed(int bytes) {
        // Compares with what is left instead of adding to at_, which is never past the end, so the
        // subtraction cannot wrap.
        if (in_.size() - at_ < static_cast<std::size_t>(bytes)) return Fail();
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * k);
        return v;
    }
    std::string Text(std::size_t longest) {
        std::uint64_t n = Unsigned();
        if (!ok_ || n > longest || in_.size() - at_ < n) {
            Fail();
            return {};
        }
        std::string text(in_.substr(at_, n));
        at_ += n;
        return text;
    }

  private:
    // Failure lasts: ok_ is never set back, and with at_ at the end the later reads of numbers
    // fail as well and give 0.
    std::uint64_t Fail() {
        ok_ = false;
        at_ = in_.size();
        return 0;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string Encode(const Replay& r) {
    std::string bytes;
    EncodeInto(r, bytes);
    return bytes;
}

void EncodeInto(const Replay& r, std::string& bytes) {
    // The closing check is taken over the whole string, so nothing may stand before the mark.
    bytes.clear();
    Writer w(bytes);
    w.Raw(kMagic);
    w.Unsigned(r.version);
    // Cut to the length Decode accepts; a longer name would make the whole replay unreadable.
    w.Text(std::string_view(r.build).substr(0, kLongestBuild));
    w.Fixed(r.tablesHash, 8);
    w.Signed(r.seed);
    w.Fixed(FloatBits(r.stepSeconds), 4);
    // Written unsigned, so it must not be negative: -1 would become 4294967295, above Decode's
    // limit of 1000. The rows, levels and squares below follow the same rule.
    w.Unsigned(static_cast<std::uint32_t>(r.level));
    w.Unsigned(r.manual ? 1 : 0);
    if (r.version >= 2) w.Unsigned(r.tutorial ? 1 : 0);
    w.Fixed(r.randomState, 8);
    w.Signed(r.fighter.level);
    w.Signed(r.fighter.attackDamage);
    w.Signed(r.fighter.hpMaxBase);
    w.Signed(r.fighter.hp);
    w.Unsigned(r.fighter.features.size());
    for (const FeatureLevel& f : r.fighter.features) {
        w.Unsigned(static_cast<std::uint32_t>(f.index));
        w.Unsigned(static_cast<std::uint32_t>(f.level));
    }
    if (r.version >= 2) {
        w.Unsigned(r.carried.size());
        for (const CarriedMonster& c : r.carried) {
            w.Unsigned(static_cast<std::uint32_t>(c.row));
            w.Unsigned(static_cast<std::uint32_t>(c.x));
            w.Unsigned(static_cast<std::uint32_t>(c.y));
            w.Signed(c.hpMaxBase);
            w.Signed(c.hp);
        }
    }
    // Steps as the distance from the entry before: most are one or two bytes.
    w.Unsigned(r.inputs.size());
    std::uint32_t last = 0;
    for (const Input& in : r.inputs) {
        // Needs the inputs in step order: steps 3, 10, 10 are written as 3, 7, 0, while a step
        // lower than the one before would wrap to a huge distance.
        w.Unsigned(in.step - last);
        last = in.step;
        w.Unsigned(static_cast<std::uint8_t>(in.kind));
        w.Signed(in.value);
    }
    w.Unsigned(r.checkpoints.size());
    last = 0;
    for (const Checkpoint& c : r.checkpoints) {
        w.Unsigned(c.step - last);
        last = c.step;
        w.Fixed(c.hash, 4);
    }
    w.Unsigned(r.steps);
    w.Unsigned(static_cast<std::uint8_t>(r.outcome));
    // The hash is worked out before Fixed appends it, so it covers everything from the mark to the
    // outcome but not itself.
    w.Fixed(Fnv32(w.out()), 4);
}

Decoded Decode(std::string_view bytes) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        return {std::nullopt, "it is not a replay of this game (no \"GFRP\" mark at its start)"};
    if (bytes.size() > kLargestReplay)
        return {std::nullopt, "it is too large for a replay (" + std::to_string(bytes.size()) + " bytes)"};
    Reader head(bytes.substr(kMagic.size()));
    std::uint64_t version = head.Unsigned();
    if (!head.ok()) return {std::nullopt, "it is cut short"};
    // Tested before the check and the fields, so that a newer format is reported as such and not
    // as damage.
    if (version > kFormatVersion)
        return {std::nullopt, "it was made by a newer game (replay format " + std::to_string(version) +
                                  "; this game reads up to " + std::to_string(kFormatVersion) + ")"};
    if (version == 0) return {std::nullopt, "it is damaged (replay format 0)"};
    // After the mark there must be at least one byte of version and four of check; the cuts below
    // rely on it.
    if (bytes.size() < kMagic.size() + 5) return {std::nullopt, "it is cut short"};
    std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    if (static_cast<std::uint32_t>(tail.Fixed(4)) != Fnv32(body))
        return {std::nullopt, "it is damaged (its check does not match its contents)"};

    Replay r;
    // The body ends before the check, so AtEnd further down means that the fields fill it exactly.
    Reader in(body.substr(kMagic.size()));
    r.version = static_cast<std::uint32_t>(in.Unsigned());
    r.build = in.Text(kLongestBuild);
    r.tablesHash = in.Fixed(8);
    r.seed = in.Int();
    r.stepSeconds = BitsFloat(static_cast<std::uint32_t>(in.Fixed(4)));
    r.level = static_cast<std::int32_t>(in.Count(1000));
    r.manual = in.Count(1) == 1;
    if (r.version >= 2) r.tutorial = in.Count(1) == 1;
    r.randomState = in.Fixed(8);
    r.fighter.level = in.Int();
    r.fighter.attackDamage = in.Int();
    r.fighter.hpMaxBase = in.Int();
    r.fighter.hp = in.Int();
    std::uint32_t features = in.Count(kMostFeatures);
    // Stops at the first failed read; an entry filled with zeros by that failure is dropped with
    // the whole replay below.
    for (std::uint32_t k = 0; k < features && in.ok(); ++k) {
        FeatureLevel f;
        f.index = static_cast<std::int32_t>(in.Count(kMostFeatures * 16));
        f.level = static_cast<std::int32_t>(in.Count(1000));
        r.fighter.features.push_back(f);
    }
    if (r.version >= 2) {
        std::uint32_t carried = in.Count(kMostCarried);
        for (std::uint32_t k = 0; k < carried && in.ok(); ++k) {
            CarriedMonster c;
            c.row = static_cast<std::int32_t>(in.Count(kMostFeatures * 16));
            // Columns 0 to 4 and rows 0 to 2: the fifteen squares that kMostCarried counts.
            c.x = static_cast<std::int32_t>(in.Count(4));
            c.y = static_cast<std::int32_t>(in.Count(2));
            c.hpMaxBase = in.Int();
            c.hp = in.Int();
            r.carried.push_back(c);
        }
    }
    std::uint32_t inputs = in.Count(kMostEntries);
    std::uint64_t step = 0;
    for (std::uint32_t k = 0; k < inputs && in.ok(); ++k) {
        step += in.Unsigned();
        Input input;
        input.step = static_cast<std::uint32_t>(step);
        std::uint64_t kind = in.Unsigned();
        const std::uint64_t lastKind =
            static_cast<std::uint8_t>(r.version >= 2 ? Input::Kind::Tutorial : Input::Kind::ControlMode);
        // A read that failed gives 0, which is below Pick, so it leaves here too.
        if (kind < static_cast<std::uint8_t>(Input::Kind::Pick) || kind > lastKind)
            return {std::nullopt, "it is damaged (an input of unknown kind " + std::to_string(kind) + ")"};
        input.kind = static_cast<Input::Kind>(kind);
        input.value = in.Int();
        r.inputs.push_back(input);
    }
    std::uint32_t checkpoints = in.Count(kMostEntries);
    step = 0;
    for (std::uint32_t k = 0; k < checkpoints && in.ok(); ++k) {
        step += in.Unsigned();
        r.checkpoints.push_back({static_cast<std::uint32_t>(step), static_cast<std::uint32_t>(in.Fixed(4))});
    }
    std::uint64_t steps = in.Unsigned();
    std::uint64_t outcome = in.Unsigned();
    // One test answers for the reads above, and bytes left over are refused as well.
    if (!in.ok() || !in.AtEnd()) return {std::nullopt, "it is damaged (its fields do not fit together)"};
    const std::uint64_t lastOutcome =
        static_cast<std::uint8_t>(r.version >= 2 ? Outcome::Done : Outcome::Defeat);
    if (step > UINT32_MAX || steps > UINT32_MAX || outcome > lastOutcome)
        return {std::nullopt, "it is damaged (a step or a result out of range)"};
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(r.stepSeconds >= 0.0001f && r.stepSeconds <= 5.0f))
        return {std::nullopt, "it is damaged (a game step of " + std::to_string(r.stepSeconds) + " s)"};
    r.steps = static_cast<std::uint32_t>(steps);
    r.outcome = static_cast<Outcome>(outcome);
    return {std::move(r), {}};
}

std::string ToLinkText(std::string_view bytes) {
    std::string text;
    AppendLinkText(bytes, text);
    return text;
}

void AppendLinkText(std::string_view bytes, std::string& text) {
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char c : bytes) {
        // At most 4 bits wait here from the byte before, so 12 are in use; older ones move up and
        // the mask drops them.
        bits = (bits << 8) | c;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += kAlphabet[(bits >> held) & 63];
        }
    }
    // Fills the last character with zero bits: the single byte 0xFF gives 63 and then 48, the text
    // "_w".
    if (held > 0) text += kAlphabet[(bits << (6 - held)) & 63];
}

std::optional<std::string> FromLinkText(std::string_view text) {
    // The division rounds down, to 349525 where the largest replay needs 349526 characters; the 4
    // makes up for it.
    if (text.size() > kLargestReplay * 4 / 3 + 4) return std::nullopt;
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        auto at = kAlphabet.find(c);
        // Refuses padding and spaces too, as neither is in the alphabet.
        if (at == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(at);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    // Bits short of a byte are dropped: "_w" carries 12, gives 0xFF and leaves 4. Empty text gives
    // empty bytes, not nullopt.
    return bytes;
}

std::string ThisBuild() {
#if defined(__EMSCRIPTEN__)
    return GRIDFIGHTER_VERSION " web";
#else
    // Joined by the compiler, so GRIDFIGHTER_VERSION must be a string literal; the default gives
    // "0 desktop".
    return GRIDFIGHTER_VERSION " desktop";
#endif
}

}  // namespace replay
