// The one random source of the game: PCG32 on stream 54, so that a seed replays a game on every build.
#pragma once

#include <cstdint>

namespace platform {

class Random {
  public:
    Random() { Seed(0); }

    void Seed(std::int32_t seed) {
        state_ = 0;
        inc_ = (54ull << 1) | 1ull;
        Next();
        state_ += static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
        Next();
    }

    std::uint32_t Next() {
        std::uint64_t old = state_;
        state_ = old * 6364136223846793005ull + inc_;
        auto x = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
        auto r = static_cast<std::uint32_t>(old >> 59);
        return (x >> r) | (x << ((0u - r) & 31u));
    }

    // A uniform whole number in [min, max); max must be greater than min.
    std::int32_t Range(std::int32_t min, std::int32_t max) {
        auto bound = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        std::uint32_t threshold = (0u - bound) % bound;
        for (;;) {
            std::uint32_t v = Next();
            if (v >= threshold) return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + v % bound);
        }
    }

    // A roll: a uniform whole number from 1 to 100 inclusive.
    std::int32_t Roll() { return Range(1, 101); }

    std::uint64_t state() const { return state_; }
    // Puts the source back where it stood (the stream stays the game's).
    void set_state(std::uint64_t state) { state_ = state; }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace platform
