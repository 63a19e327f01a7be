#pragma once
#include <cstdint>
#include <functional>

namespace game {

// A calendar reading; `utc` tells whether the fields are UTC or the device's local time.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool utc = true;
    bool operator==(const DateTime&) const = default;
};

// Unix time in whole seconds and its conversion to local date-time.
class GameTime {
  public:
    static constexpr DateTime zeroTime{1970, 1, 1, 0, 0, 0, true};
    static int64_t UnixTime();
    static DateTime ConvertDateTime(int64_t _unixTime);
    static int64_t ConvertUnixTime(const DateTime& _time);
    // Seconds since the epoch as a fraction, for tests that pin the clock; empty for the real clock.
    static std::function<double()> clockOverride;
};

} // namespace game
