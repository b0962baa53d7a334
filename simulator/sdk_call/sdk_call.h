// The guard that every exported KSV_ function passes through: it records the call for the
// control interface, applies an injected fault, refuses calls before the SDK's start, and keeps
// C++ exceptions from crossing into the caller.
#ifndef KSVSIM_SDK_CALL_H
#define KSVSIM_SDK_CALL_H

#include <new>
#include <string>
#include <utility>

#include "control_state/control.h"
#include "ksvlib.h"
#include "sdk_state.h"

namespace ksvsim {

enum class Availability {
    afterStart,  // answers KSV_ERROR_UNINITIALIZE before KSV_Initialize has succeeded
    always,
};

template <typename Body>
KSVRESULT sdkCall(const char *function, std::string args, Availability availability,
                  Body &&body) noexcept {
    try {
        if (const auto injected = Control::instance().enter(function, std::move(args))) {
            return static_cast<KSVRESULT>(*injected);
        }
        if (availability == Availability::afterStart && !sdkInitialized()) {
            return KSV_ERROR_UNINITIALIZE;
        }
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc &) {
        return KSV_ERROR_ALLOCATE_BUFFUER;
    } catch (...) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
}

}  // namespace ksvsim

#endif
