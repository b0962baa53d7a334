// The exported control functions over ksvsim::Control.
#include <algorithm>
#include <cstring>
#include <string>

#include "control_state/control.h"
#include "control_state/sdk_functions.h"
#include "decoding/decoding_state.h"
#include "ksvsim_control.h"
#include "rig_control.h"
#include "transfer/transfer.h"

using ksvsim::Control;

// Transfers end first, then the dropped-frame count, free-run, the control state and the decoding
// state are cleared; the rig's reset comes last, and its 0 or 1 is the value returned.
KSVSIM_API int KSVSIM_Reset(void) {
    ksvsim::Transfers::instance().endAll();
    ksvsim::resetDroppedFrames();
    ksvsim::setFreeRun(false);
    Control::instance().reset();
    ksvsim::resetDecodingState();
    return ksvsim::resetRig();
}

KSVSIM_API const char *KSVSIM_LastError(void) {
    // A copy per thread, valid until this thread asks again.
    thread_local std::string text;
    text = Control::instance().lastError();
    return text.c_str();
}

namespace {

// Whether `function` names an SDK function; else records why `request` refuses it.
bool knownFunction(const char *request, const char *function) {
    // Null is checked before isSdkFunction, because building a std::string_view from a null
    // pointer is undefined behaviour.
    if (function == nullptr) {
        Control::instance().setLastError(std::string(request) + ": no function name given");
        return false;
    }
    // Only names in the SDK function table pass, with an exact, case-sensitive match; the reason
    // for a refusal names the request that made it.
    if (!ksvsim::isSdkFunction(function)) {
        Control::instance().setLastError(std::string(request) + ": no SDK function is named \"" +
                                         function + "\"");
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 once the fault is stored, or 1 with the reason in KSVSIM_LastError when the name is
// not an SDK function.
KSVSIM_API int KSVSIM_FailCall(const char *function, int code, int skip, int times) {
    if (!knownFunction("KSVSIM_FailCall", function)) {
        return 1;
    }
    Control::instance().failCall(function, code, skip, times);
    return 0;
}

KSVSIM_API int KSVSIM_SetOutput(const char *function, const char *field, long long value) {
    if (!knownFunction("KSVSIM_SetOutput", function)) {
        return 1;
    }
    // The field must be listed as a forcible output of that function in the SDK table. A null
    // field is reported with an empty name.
    if (field == nullptr || !ksvsim::hasOutput(function, field)) {
        Control::instance().setLastError(std::string("KSVSIM_SetOutput: ") + function +
                                         " has no output named \"" + (field ? field : "") + "\"");
        return 1;
    }
    Control::instance().setOutput(function, field, value);
    return 0;
}

KSVSIM_API void KSVSIM_ClearOutputs(void) {
    Control::instance().clearOutputs();
}

// An unknown name answers KSVSIM_UNKNOWN_FUNCTION_COUNT instead of 0, so it can be told apart from
// a known function that was never called.
KSVSIM_API unsigned KSVSIM_CallCount(const char *function) {
    if (!knownFunction("KSVSIM_CallCount", function)) {
        return KSVSIM_UNKNOWN_FUNCTION_COUNT;
    }
    return Control::instance().callCount(function);
}

// Returns -2 for an unknown name, -1 for a known function not yet called, and otherwise the full
// length of the last argument text. buf receives at most size - 1 characters plus a terminator.
KSVSIM_API int KSVSIM_LastCall(const char *function, char *buf, int size) {
    if (!knownFunction("KSVSIM_LastCall", function)) {
        return -2;
    }
    const auto args = Control::instance().lastCall(function);
    if (!args) {
        return -1;
    }
    if (buf != nullptr && size > 0) {
        const size_t copied = std::min(args->size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, args->data(), copied);
        buf[copied] = '\0';
    }
    return static_cast<int>(args->size());
}
