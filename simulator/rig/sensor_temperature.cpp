/*
 * Computes a sensor temperature from a start value, a target and the time since the target was
 * set, as a first-order approach with a 90 s time constant.
 */
#include "sensor_temperature.h"

#include <cmath>

namespace ksvsim {

namespace {

// How fast the sensor approaches its settling temperature (first-order, time constant).
constexpr double timeConstantSeconds = 90.0;

}  // namespace

SensorTemperature::SensorTemperature(double settleCelsius)
    : from(ambientCelsius), towards(settleCelsius), since(std::chrono::steady_clock::now()) {}

// Starting from the present value keeps the curve continuous when the target changes.
void SensorTemperature::settleTowards(double settleCelsius) {
    from = current();
    towards = settleCelsius;
    since = std::chrono::steady_clock::now();
}

double SensorTemperature::current() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    // From 25 towards 45, after 90 s: 45 - 20 × 0.368 ≈ 37.6.
    return towards + (from - towards) * std::exp(-seconds / timeConstantSeconds);
}

int32_t SensorTemperature::celsius() const {
    return static_cast<int32_t>(std::lround(current()));
}

}  // namespace ksvsim
