// The identity symbols of the SDK's component libraries: each library exports its own, and the
// SDK checks for it before it starts.
#ifndef KSVSIM_COMPONENT_H
#define KSVSIM_COMPONENT_H

#define KSVSIM_KOLUSB_IDENTITY "KOLUSB_ComponentVersion"
#define KSVSIM_DRAVNET_IDENTITY "DRAVNET_ComponentVersion"
#define KSVSIM_MERCLIB_IDENTITY "MERCLIB_ComponentVersion"

#define KSVSIM_COMPONENT_API extern "C" __attribute__((visibility("default")))

#endif
