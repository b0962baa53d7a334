// libkolusb.so: SDK component library for the virtual USB bus (KR5 cameras).
#include "component.h"

KSVSIM_COMPONENT_API const char *KOLUSB_ComponentVersion(void) {
    return "KOLUSB 1.0";
}
