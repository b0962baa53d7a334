// libmerclib.so: SDK component library for the frame codec.
#include "component.h"

KSVSIM_COMPONENT_API const char *MERCLIB_ComponentVersion(void) {
    return "MERCLIB 1.0";
}
