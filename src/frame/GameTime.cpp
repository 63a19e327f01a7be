#include "frame/GameTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace game {

std::function<double()> GameTime::clockOverride;

int64_t GameTime::UnixTime() {
    if (clockOverride) return int64_t(std::trunc(clockOverride()));
    using namespace std::chrono;
    // duration_cast truncates toward zero, as the whole-second reading must.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

DateTime GameTime::ConvertDateTime(int64_t _unixTime) {
    std::time_t t = std::time_t(_unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, false};
}

int64_t GameTime::ConvertUnixTime(const DateTime& _time) {
    // The clock reading is taken as it stands, without a time-zone conversion.
    std::tm tm{};
    tm.tm_year = _time.year - 1900;
    tm.tm_mon = _time.month - 1;
    tm.tm_mday = _time.day;
    tm.tm_hour = _time.hour;
    tm.tm_min = _time.minute;
    tm.tm_sec = _time.second;
    return int64_t(timegm(&tm));
}

} // namespace game
