// The exported control functions over ksvsim::Control.
#include <algorithm>
#include <cstring>
#include <string>

#include "control.h"
#include "decoding_state.h"
#include "ksvsim_control.h"
#include "rig_control.h"
#include "transfer.h"

using ksvsim::Control;

// Transfers end first, then the dropped-frame count, free-run, the control state and the decoding
// state are cleared; the rig is reset last, and its result is the value returned.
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
    // The text is copied under the control lock into this thread's own string, so the pointer
    // stays valid while other threads set a new last error.
    text = Control::instance().lastError();
    return text.c_str();
}

KSVSIM_API void KSVSIM_FailCall(const char *function, int code, int skip, int times) {
    // Without a name there is nothing to key a fault on, so the reason goes to the last error and
    // no fault changes.
    if (function == nullptr) {
        Control::instance().setLastError("KSVSIM_FailCall: no function name given");
        return;
    }
    Control::instance().failCall(function, code, skip, times);
}

KSVSIM_API void KSVSIM_SetOutput(const char *function, const char *field, long long value) {
    if (function == nullptr || field == nullptr) {
        Control::instance().setLastError("KSVSIM_SetOutput: function and field must be given");
        return;
    }
    Control::instance().setOutput(function, field, value);
}

KSVSIM_API void KSVSIM_ClearOutputs(void) {
    Control::instance().clearOutputs();
}

KSVSIM_API unsigned KSVSIM_CallCount(const char *function) {
    // A null name answers 0, the same as a function never called.
    return function == nullptr ? 0 : Control::instance().callCount(function);
}

// Returns the full length of the last argument text even when buf is too small, or -1 when no name
// is given or the function was never called. Example: a 10-character text with size 4 puts "abc"
// and a terminator in buf and returns 10.
KSVSIM_API int KSVSIM_LastCall(const char *function, char *buf, int size) {
    if (function == nullptr) {
        return -1;
    }
    const auto args = Control::instance().lastCall(function);
    if (!args) {
        return -1;
    }
    if (buf != nullptr && size > 0) {
        // size is at least 1 here, so size - 1 leaves room for the terminator and never wraps.
        const size_t copied = std::min(args->size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, args->data(), copied);
        buf[copied] = '\0';
    }
    return static_cast<int>(args->size());
}
