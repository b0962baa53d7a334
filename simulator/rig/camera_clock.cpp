/*
 * Keeps the camera's time as the value it was last set to plus the steady-clock time since then,
 * so later changes to the host's wall clock do not move it. fromCalendar turns a checked UTC date
 * into epoch seconds.
 */
#include "camera_clock.h"

namespace ksvsim {

// The starting value comes from the wall clock, but the elapsed time is always measured on the
// steady clock.
CameraClock::CameraClock()
    : setTo(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count())),
      setAt(std::chrono::steady_clock::now()) {}

uint64_t CameraClock::epochSeconds() const {
    const auto elapsed = std::chrono::steady_clock::now() - setAt;
    // Elapsed time is cut to whole seconds, so 1.9 s after a set the clock reads setTo + 1.
    return setTo +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

bool CameraClock::set(uint64_t epochSeconds) {
    // Above the limit both fields stay as they were.
    if (epochSeconds > maxEpochSeconds) {
        return false;
    }
    setTo = epochSeconds;
    // Elapsed time now counts from this moment.
    setAt = std::chrono::steady_clock::now();
    return true;
}

namespace {

bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t daysInMonth(int64_t year, int32_t month) {
    static constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12. fromCalendar tests the month before it calls this, and || stops
    // at the first failing test.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // The year is counted from March, which makes a leap day the last day of its year. Trace for
    // 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear (153*10+2)/5 = 306, dayOfEra
    // 134685+92-3+306 = 135080, and 4*146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<uint64_t> CameraClock::fromCalendar(int32_t year, int32_t month, int32_t day,
                                                  int32_t hour, int32_t minute, int32_t second) {
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return std::nullopt;
    }
    const int64_t days = daysFromCivil(year, month, day);
    // Days are int64, so the largest date, 9999-12-31 23:59:59, gives exactly maxEpochSeconds
    // without overflow.
    return static_cast<uint64_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

}  // namespace ksvsim
