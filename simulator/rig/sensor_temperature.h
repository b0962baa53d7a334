// A sensor's temperature: it warms from the ambient temperature towards the value that the
// camera settles at, which depends on whether its fan runs.
#ifndef KSVSIM_SENSOR_TEMPERATURE_H
#define KSVSIM_SENSOR_TEMPERATURE_H

#include <chrono>
#include <cstdint>

namespace ksvsim {

class SensorTemperature {
  public:
    static constexpr double ambientCelsius = 25.0;

    // A camera that was just powered on and heads for `settleCelsius`.
    explicit SensorTemperature(double settleCelsius);

    // From now on the temperature moves from its present value towards `settleCelsius`.
    void settleTowards(double settleCelsius);
    int32_t celsius() const;

  private:
    double current() const;

    double from;
    double towards;
    std::chrono::steady_clock::time_point since;
};

}  // namespace ksvsim

#endif
