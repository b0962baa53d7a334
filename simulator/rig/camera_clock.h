// A camera's clock: UTC seconds of the epoch, running in real time from whatever it was set to.
#ifndef KSVSIM_CAMERA_CLOCK_H
#define KSVSIM_CAMERA_CLOCK_H

#include <chrono>
#include <cstdint>
#include <optional>

namespace ksvsim {

class CameraClock {
  public:
    // The latest time the clock takes: 9999-12-31 23:59:59.
    static constexpr uint64_t maxEpochSeconds = 253402300799ull;

    // Starts at the host's current UTC time, as a camera whose clock was never set.
    CameraClock();

    uint64_t epochSeconds() const;
    // false (and the clock unchanged) beyond maxEpochSeconds.
    bool set(uint64_t epochSeconds);

    // A calendar date and time in UTC as seconds of the epoch; nothing for a date that does not
    // exist or lies outside 1970 to 9999.
    static std::optional<uint64_t> fromCalendar(int32_t year, int32_t month, int32_t day,
                                                int32_t hour, int32_t minute, int32_t second);

  private:
    uint64_t setTo;
    std::chrono::steady_clock::time_point setAt;
};

}  // namespace ksvsim

#endif
