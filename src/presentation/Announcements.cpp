#include "presentation/Announcements.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The longest start of `text` that fits in `capacity` bytes without cutting a character in two.
std::size_t FittingSize(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) return text.size();
    std::size_t n = capacity;
    // Back off continuation bytes (10xxxxxx) to the start of the character that did not fit.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

double Announcements::LifeOf(Priority priority) {
    switch (priority) {
        case Priority::Turn:
            return 1.5;
        case Priority::Amount:
            return 3.0;
        case Priority::Screen:
            return 10.0;
        case Priority::Danger:
            return 6.0;
        case Priority::End:
            return 60.0;
    }
    return 1.0;
}

void Announcements::Copy(Line& line, std::string_view text) {
    line.size = FittingSize(text, kLineBytes);
    std::memcpy(line.text.data(), text.data(), line.size);
}

void Announcements::Add(Priority priority, std::uint64_t subject, std::string_view text, double now) {
    if (text.empty()) return;
    DropStale(now);
    // Nobody is told the same thing twice in a row (a defeat, then the defeat's popup saying so).
    const auto same = [text](const Line& line) {
        return std::string_view(line.text.data(), line.size) == text;
    };
    if (now - last_said_ < LifeOf(priority) && same(said_)) return;
    for (std::size_t i = 0; i < count_; ++i)
        if (same(lines_[i])) return;
    if (priority == Priority::End) {
        // Nothing of the combat is worth saying after how it ended.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i)
            if (lines_[i].priority == Priority::End) lines_[kept++] = lines_[i];
        count_ = kept;
    }
    Line* slot = nullptr;
    for (std::size_t i = 0; i < count_ && !slot; ++i)
        if (lines_[i].priority == priority && lines_[i].subject == subject) slot = &lines_[i];
    if (!slot && count_ < kSlots) slot = &lines_[count_++];
    if (!slot) {
        // Full: the new line takes the place of the least important, oldest one, if it matters as much.
        Line* least = &lines_[0];
        for (std::size_t i = 1; i < count_; ++i)
            if (lines_[i].priority < least->priority ||
                (lines_[i].priority == least->priority && lines_[i].order < least->order))
                least = &lines_[i];
        if (least->priority > priority) return;
        slot = least;
    }
    slot->priority = priority;
    slot->subject = subject;
    slot->queued_at = now;
    slot->order = next_order_++;
    Copy(*slot, text);
}

void Announcements::DropStale(double now) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i)
        if (now - lines_[i].queued_at <= LifeOf(lines_[i].priority)) lines_[kept++] = lines_[i];
    count_ = kept;
}

std::string_view Announcements::Take(double now) {
    DropStale(now);
    if (count_ == 0 || now - last_said_ < kGapSeconds) return {};
    std::size_t best = 0;
    for (std::size_t i = 1; i < count_; ++i)
        if (lines_[i].priority > lines_[best].priority ||
            (lines_[i].priority == lines_[best].priority && lines_[i].order < lines_[best].order))
            best = i;
    said_ = lines_[best];
    // Kept in the order they came.
    std::move(lines_.begin() + static_cast<std::ptrdiff_t>(best + 1),
              lines_.begin() + static_cast<std::ptrdiff_t>(count_),
              lines_.begin() + static_cast<std::ptrdiff_t>(best));
    --count_;
    last_said_ = now;
    return {said_.text.data(), said_.size};
}

std::string_view FillPattern(char* out, std::size_t capacity, std::string_view pattern,
                             std::initializer_list<std::string_view> args) {
    std::size_t n = 0;
    auto put = [&](std::string_view piece) {
        std::size_t room = capacity - n;
        std::size_t take = FittingSize(piece, room);
        std::memcpy(out + n, piece.data(), take);
        n += take;
        return take == piece.size();
    };
    for (std::size_t i = 0; i < pattern.size();) {
        // "{k}" with one digit stands for an argument; any other brace is written as it is.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            std::size_t k = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (k < args.size() && !put(*(args.begin() + k))) break;
            i += 3;
            continue;
        }
        std::size_t next = pattern.find('{', i + 1);
        if (next == std::string_view::npos) next = pattern.size();
        if (!put(pattern.substr(i, next - i))) break;
        i = next;
    }
    return {out, n};
}

std::string_view NumberText(std::array<char, 16>& buffer, std::int64_t value) {
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}
