// The exported control functions over the rig.
#include <string>

#include "control_state/control.h"
#include "ksvsim_control.h"
#include "rig/rig_state.h"
#include "rig_control.h"
#include "transfer/transfer.h"

namespace ksvsim {

namespace {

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
    if (text == nullptr) {
        return ksvsim::report("KSVSIM_LoadRig: no rig text given");
    }
    // A rig that is replaced stops its transfers first, also when the new text is refused.
    ksvsim::Transfers::instance().endAll();
    return ksvsim::report(ksvsim::RigState::instance().load(text));
}
