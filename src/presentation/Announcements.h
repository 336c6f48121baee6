// What a screen reader is told as the game goes on: short lines, one at a time, the most important first.
//
// A reader that is handed a line for every blow of a fast combat says nothing useful: lines wait here and go
// out at most one per kGapSeconds of the player's real time. The one that goes is the most important waiting
// (the oldest of those), a victory or a defeat first; a line of the same kind and subject as one still
// waiting takes its place (the newer says how things stand now); a line that says what is waiting or was just
// said is not said again; and a line that waited too long for its kind is dropped (whose turn it was a few
// seconds ago is no news). Everything lives in fixed buffers: adding and taking lines allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

class Announcements {
  public:
    enum class Priority : std::uint8_t {
        Turn = 0,    // whose turn starts
        Amount = 1,  // damage and healing, a monster's hit points crossing a third
        Screen = 2,  // another screen or popup shows
        Danger = 3,  // the Fighter's hit points crossing a third, a death
        End = 4,     // victory or defeat
    };

    static constexpr double kGapSeconds = 1.0;
    static constexpr std::size_t kSlots = 8;
    // Bytes of one line (UTF-8); a longer one is cut at a character's boundary.
    static constexpr std::size_t kLineBytes = 256;

    // How long a line of that priority may wait before it is no news.
    static double LifeOf(Priority priority);

    // Queues a line. `subject` tells lines apart within a priority (a creature, a kind of line): a waiting
    // line of the same priority and subject is replaced. A victory or a defeat drops every line below it.
    void Add(Priority priority, std::uint64_t subject, std::string_view text, double now);
    // The line to say now, or an empty view (nothing waits, or the last one went out too recently). The view
    // stays valid until the next call.
    std::string_view Take(double now);
    // Drops every waiting line (a combat was left).
    void Clear() { count_ = 0; }
    std::size_t waiting() const { return count_; }

  private:
    struct Line {
        Priority priority = Priority::Turn;
        std::uint64_t subject = 0;
        double queued_at = 0;
        std::uint64_t order = 0;
        std::size_t size = 0;
        std::array<char, kLineBytes> text{};
    };
    void DropStale(double now);
    static void Copy(Line& line, std::string_view text);

    std::array<Line, kSlots> lines_{};
    std::size_t count_ = 0;
    std::uint64_t next_order_ = 0;
    double last_said_ = -1e9;
    Line said_;
};

// Fills `out` with `pattern`, where "{0}", "{1}"... stand for the arguments; returns the part written. Cut
// at a character's boundary when it does not fit. Allocates nothing.
std::string_view FillPattern(char* out, std::size_t capacity, std::string_view pattern,
                             std::initializer_list<std::string_view> args);

// A whole number as text, in a buffer of the caller's.
std::string_view NumberText(std::array<char, 16>& buffer, std::int64_t value);
