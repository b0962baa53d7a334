// The virtual USB bus that libkolusb.so provides: how KR5 cameras show up on the host.
#ifndef KSVSIM_USB_BUS_H
#define KSVSIM_USB_BUS_H

#include <cstdint>
#include <vector>

namespace ksvsim {

class UsbBus {
  public:
    // The device numbers that an enumeration of the bus reports, in the order it reports them,
    // given the devices plugged in; at most one per port.
    virtual std::vector<int32_t> enumerate(const std::vector<int32_t> &pluggedIn) const = 0;
    // Resets the port of a device and returns once the device has enumerated again.
    virtual void resetPort(int32_t deviceNo) const = 0;

  protected:
    ~UsbBus() = default;
};

}  // namespace ksvsim

// The symbol through which the SDK finds the bus.
#define KSVSIM_KOLUSB_BUS "KOLUSB_Bus"

#endif
