// libdravnet.so: SDK component library for the virtual network (adapters, NX-4 cameras, discovery).
#include "component.h"

KSVSIM_COMPONENT_API const char *DRAVNET_ComponentVersion(void) {
    return "DRAVNET 1.0";
}
