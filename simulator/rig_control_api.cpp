// The exported control functions over the rig.
#include <string>

#include "control.h"
#include "ksvsim_control.h"
#include "rig_control.h"
#include "rig_state.h"

namespace ksvsim {

namespace {

// Turns a problem text into the control functions' return code: an empty text means success and
// gives 0, while any other text is stored as the last error and gives 1.
int report(const std::string &problem) {
    if (problem.empty()) {
        return 0;
    }
    Control::instance().setLastError(problem);
    return 1;
}

}  // namespace

int resetRig() {
    return report(RigState::instance().reset());
}

}  // namespace ksvsim

KSVSIM_API int KSVSIM_LoadRig(const char *text) {
    // A null text is reported through the same path as a failed load, so it also leaves its
    // message as the last error.
    if (text == nullptr) {
        return ksvsim::report("KSVSIM_LoadRig: no rig text given");
    }
    return ksvsim::report(ksvsim::RigState::instance().load(text));
}
