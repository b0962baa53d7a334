/*
 * Starts the SDK through sdkCall with Availability::always, so it can run before the SDK has
 * started.
 */
#include "ksvlib.h"
#include "sdk_call/sdk_call.h"

using namespace ksvsim;

KSVLIB_API KSVRESULT KSV_Initialize(void) {
    return sdkCall("KSV_Initialize", "", Availability::always, [] { return startSdk(); });
}
