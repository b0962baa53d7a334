// The rig's part of the control interface.
#ifndef KSVSIM_RIG_CONTROL_H
#define KSVSIM_RIG_CONTROL_H

namespace ksvsim {

// KSVSIM_Reset's work on the rig: 0, or 1 with the reason in KSVSIM_LastError.
int resetRig();

}  // namespace ksvsim

#endif
