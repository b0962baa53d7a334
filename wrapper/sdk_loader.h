// Loading of the SDK's component libraries and the one-time start of the SDK.
#ifndef PYKSVLIB_SDK_LOADER_H
#define PYKSVLIB_SDK_LOADER_H

// Loads KOLUSB, DRAVNET and MERCLIB from the folder of this module's own file, where present.
// Silent: a missing folder, file or failed load is skipped.
void preloadSdkModules();

// Preloads and calls KSV_Initialize unless the SDK has started already; throws KSVException
// "KSV_Initialize" on failure, and the next call tries again.
void initializeSdk();

#endif
