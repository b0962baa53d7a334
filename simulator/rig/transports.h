// The parts of the rig that live in the component libraries: the USB bus (libkolusb.so) and the
// network (libdravnet.so). The SDK does not link them; it finds them in the process once it has
// started, which it only does when they are loaded.
#ifndef KSVSIM_TRANSPORTS_H
#define KSVSIM_TRANSPORTS_H

#include "components/usb_bus.h"
#include "components/virtual_network.h"

namespace ksvsim {

// nullptr while the library is not in the process.
const UsbBus *usbBus();
const VirtualNetwork *virtualNetwork();

}  // namespace ksvsim

#endif
