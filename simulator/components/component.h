// The component libraries of the SDK: their names, and the identity symbol that each exports and
// that the SDK checks for before it starts.
#ifndef KSVSIM_COMPONENT_H
#define KSVSIM_COMPONENT_H

#define KSVSIM_KOLUSB_SONAME "libkolusb.so"
#define KSVSIM_DRAVNET_SONAME "libdravnet.so"
#define KSVSIM_MERCLIB_SONAME "libmerclib.so"

#define KSVSIM_KOLUSB_IDENTITY "KOLUSB_ComponentVersion"
#define KSVSIM_DRAVNET_IDENTITY "DRAVNET_ComponentVersion"
#define KSVSIM_MERCLIB_IDENTITY "MERCLIB_ComponentVersion"

#define KSVSIM_COMPONENT_API extern "C" __attribute__((visibility("default")))

#endif
