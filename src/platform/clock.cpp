/*
 * Reads the system clock for the two time sources that Clock falls back on when none has been set.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

std::int64_t Clock::SystemLocalTicks() {
    using namespace std::chrono;
    // Ticks from 0001-01-01 to 1970-01-01.
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::int64_t offset_seconds = local.tm_gmtoff;
    auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
    // Nanoseconds / 100 gives ticks; a zone 9 hours ahead of UTC adds 32400 * 10000000 =
    // 324000000000 ticks.
    return kUnixEpochTicks + since_epoch / 100 + offset_seconds * 10000000LL;
}

std::int64_t Clock::SystemUtcSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
