// The control functions of transfers: free-run and the count of dropped frames.
#include "ksvsim_control.h"
#include "transfer/transfer.h"

KSVSIM_API void KSVSIM_SetFreeRun(int on) {
    ksvsim::setFreeRun(on != 0);
}

KSVSIM_API unsigned long long KSVSIM_DroppedFrames(void) {
    return ksvsim::droppedFrames();
}
