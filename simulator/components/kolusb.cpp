// libkolusb.so: SDK component library for the virtual USB bus (KR5 cameras).
#include <algorithm>
#include <chrono>
#include <thread>

#include "component.h"
#include "ksvlib.h"
#include "usb_bus.h"

namespace {

// The bus has one port per device number; a camera's device number is the port it is plugged
// into, and an enumeration walks the ports in order.
class Bus final : public ksvsim::UsbBus {
  public:
    std::vector<int32_t> enumerate(const std::vector<int32_t> &pluggedIn) const override {
        std::vector<int32_t> numbers;
        for (const int32_t deviceNo : pluggedIn) {
            if (deviceNo >= 0 && deviceNo < portCount) {
                numbers.push_back(deviceNo);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }

    void resetPort(int32_t) const override {
        // The device drops off the bus and enumerates again.
        std::this_thread::sleep_for(reenumerationTime);
    }

  private:
    static constexpr int32_t portCount = KSV_MAX_DEVICE;
    static constexpr std::chrono::milliseconds reenumerationTime{20};
};

const Bus bus;

}  // namespace

KSVSIM_COMPONENT_API const char *KOLUSB_ComponentVersion(void) {
    return "KOLUSB 1.0";
}

KSVSIM_COMPONENT_API const ksvsim::UsbBus *KOLUSB_Bus(void) {
    return &bus;
}
