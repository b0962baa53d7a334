// Whether the SDK has been started, and its start.
#ifndef KSVSIM_SDK_STATE_H
#define KSVSIM_SDK_STATE_H

#include "ksvlib.h"

namespace ksvsim {

bool sdkInitialized();

// KSV_Initialize's work: 2 when started already, 13 while a component library is not in the
// process, else 0 and the SDK counts as started.
KSVRESULT startSdk();

}  // namespace ksvsim

#endif
