// Synchronisation signals, pulse delays and widths, general-purpose ports and the external sync
// status.
#include "ksvlib.h"
#include "sdk_call/sdk_camera_call.h"

using namespace ksvsim;

namespace {

// A setting of the camera's signals that the model may lack (26 then): apply(signals).
template <typename Apply>
KSVRESULT setSignal(const char *function, std::string args, KSV_HANDLE handle,
                    KSV_CAPABILITY capability, Apply &&apply) {
    // The capability is checked before apply runs, so a model without it never has its signals
    // touched; apply's own result is returned unchanged.
    return cameraCall(function, std::move(args), handle, [&](Camera &camera) {
        if (const KSVRESULT missing = camera.require(capability)) {
            return missing;
        }
        // apply gets the camera's signal settings by reference, so each setter below changes the
        // camera directly.
        return apply(camera.signals);
    });
}

// The feature that each pulse timing belongs to.
KSV_CAPABILITY timingFeature(Timing which) {
    // Each timing maps to the capability that its getter and setter both require; syncOutDelay and
    // syncOutWidth share KSV_CAP_SYNC_OUT_SIGNAL with KSV_SetSyncOutSignal.
    switch (which) {
        case Timing::syncOutDelay:
        case Timing::syncOutWidth:
            return KSV_CAP_SYNC_OUT_SIGNAL;
        case Timing::syncInDelay:
            return KSV_CAP_SYNC_IN_DELAY;
        case Timing::trigInDelay:
            return KSV_CAP_TRIG_IN_DELAY;
        case Timing::trigOutWidth:
            return KSV_CAP_TRIG_OUT_WIDTH;
        case Timing::exposeDelay:
            return KSV_CAP_EXPOSE_DELAY;
        case Timing::ppOutWidth:
        case Timing::ppOutDelay:
            // Both PP timings leave the switch and take KSV_CAP_PP_OUT below; a Timing value not
            // named in the switch ends there too.
            break;
    }
    return KSV_CAP_PP_OUT;
}

KSVRESULT getTiming(const char *function, KSV_HANDLE handle, Timing which, const char *field,
                    int32_t *out) {
    // The timing's capability is handed to getValue, so the getter and setter of a timing are tied
    // to the same feature.
    return getValue(
        function, handle, field, out,
        [&](const Camera &camera) { return camera.signals.timing(which); }, timingFeature(which));
}

KSVRESULT setTiming(const char *function, KSV_HANDLE handle, Timing which, const char *field,
                    int32_t value) {
    // field names the value in the call record only; the timing itself is chosen by which.
    return setSignal(function, callArgs("handle", handle, field, value), handle,
                     timingFeature(which),
                     [&](SignalSettings &signals) { return signals.setTiming(which, value); });
}

// A query of a general-purpose port, query(signals, out), that only models with ports answer.
template <typename T, typename Query>
KSVRESULT queryPorts(const char *function, std::string args, KSV_HANDLE handle, const char *field,
                     T *out, Query &&query) {
    // Checks run in a fixed order: the port capability first, then a null output, then the query,
    // so a model without ports reports the require result even for a null output.
    return cameraCall(function, std::move(args), handle, [&](const Camera &camera) {
        if (const KSVRESULT missing = camera.require(KSV_CAP_GENERAL_IO)) {
            return missing;
        }
        if (out == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        // A failing query returns before the forced output, leaving whatever the query itself
        // wrote.
        if (const KSVRESULT result = query(camera.signals, out)) {
            return result;
        }
        // The forced output is applied only after a successful query, under the field name given
        // by the caller.
        applyForcedOutput(function, field, out);
        return KSV_SUCCEEDED;
    });
}

}  // namespace

KSVLIB_API KSVRESULT KSV_GetSyncInMode(KSV_HANDLE handle, KSV_SYNC_MODE *mode, KSV_SIGNAL *signal) {
    return getPair("KSV_GetSyncInMode", handle, "mode", mode, "signal", signal,
                   [](const Camera &camera) {
                       return std::pair(camera.signals.syncInMode(), camera.signals.syncInSignal());
                   });
}

KSVLIB_API KSVRESULT KSV_SetSyncInMode(KSV_HANDLE handle, KSV_SYNC_MODE mode, KSV_SIGNAL signal) {
    // The sync input paces the frames of a running transfer.
    return idleSetting("KSV_SetSyncInMode",
                       callArgs("handle", handle, "mode", mode, "signal", signal), handle,
                       [&](Camera &camera) { return camera.signals.setSyncInMode(mode, signal); });
}

KSVLIB_API KSVRESULT KSV_GetSyncOutSignal(KSV_HANDLE handle, KSV_SIGNAL *signal) {
    // The sync output signal is read only on models with KSV_CAP_SYNC_OUT_SIGNAL, the same
    // capability its setter requires.
    return getValue(
        "KSV_GetSyncOutSignal", handle, "signal", signal,
        [](const Camera &camera) { return camera.signals.syncOutSignal(); },
        KSV_CAP_SYNC_OUT_SIGNAL);
}

KSVLIB_API KSVRESULT KSV_SetSyncOutSignal(KSV_HANDLE handle, KSV_SIGNAL signal) {
    // The sync output signal goes through setSignal, which checks the capability before storing.
    return setSignal("KSV_SetSyncOutSignal", callArgs("handle", handle, "signal", signal), handle,
                     KSV_CAP_SYNC_OUT_SIGNAL,
                     [&](SignalSettings &signals) { return signals.setSyncOutSignal(signal); });
}

KSVLIB_API KSVRESULT KSV_GetSyncOutDelay(KSV_HANDLE handle, int32_t *delay) {
    // The sync output delay is read under KSV_CAP_SYNC_OUT_SIGNAL through timingFeature.
    return getTiming("KSV_GetSyncOutDelay", handle, Timing::syncOutDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_SetSyncOutDelay(KSV_HANDLE handle, int32_t delay) {
    return setTiming("KSV_SetSyncOutDelay", handle, Timing::syncOutDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_GetSyncOutWidth(KSV_HANDLE handle, int32_t *width) {
    return getTiming("KSV_GetSyncOutWidth", handle, Timing::syncOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_SetSyncOutWidth(KSV_HANDLE handle, int32_t width) {
    // The width shares the sync output capability with the delay and the signal.
    return setTiming("KSV_SetSyncOutWidth", handle, Timing::syncOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_GetSyncOutMagnification(KSV_HANDLE handle, int32_t *magnification) {
    // The magnification is read only on models with KSV_CAP_SYNC_OUT_MAGNIFICATION.
    return getValue(
        "KSV_GetSyncOutMagnification", handle, "magnification", magnification,
        [](const Camera &camera) { return camera.signals.syncOutMagnification(); },
        KSV_CAP_SYNC_OUT_MAGNIFICATION);
}

KSVLIB_API KSVRESULT KSV_SetSyncOutMagnification(KSV_HANDLE handle, int32_t magnification) {
    // A value set here lasts only until the next successful frame rate or exposure change, which
    // puts it back to x1.
    return setSignal(
        "KSV_SetSyncOutMagnification", callArgs("handle", handle, "magnification", magnification),
        handle, KSV_CAP_SYNC_OUT_MAGNIFICATION,
        [&](SignalSettings &signals) { return signals.setSyncOutMagnification(magnification); });
}

KSVLIB_API KSVRESULT KSV_GetSyncOutTimes(KSV_HANDLE handle, KSV_SYNC_OUT_TIMES *times) {
    // The times struct is returned whole through getValue, under the name "times".
    return getValue(
        "KSV_GetSyncOutTimes", handle, "times", times,
        [](const Camera &camera) { return camera.signals.syncOutTimes(); }, KSV_CAP_SYNC_OUT_TIMES);
}

KSVLIB_API KSVRESULT KSV_SetSyncOutTimes(KSV_HANDLE handle, KSV_SYNC_OUT_TIMES times) {
    // The struct is passed by value to setSyncOutTimes, which decides whether it is accepted.
    return setSignal("KSV_SetSyncOutTimes", callArgs("handle", handle, "times", times), handle,
                     KSV_CAP_SYNC_OUT_TIMES,
                     [&](SignalSettings &signals) { return signals.setSyncOutTimes(times); });
}

KSVLIB_API KSVRESULT KSV_GetSyncInDelay(KSV_HANDLE handle, int32_t *delay) {
    // Sync input delay uses its own capability, KSV_CAP_SYNC_IN_DELAY, unlike the sync input mode.
    return getTiming("KSV_GetSyncInDelay", handle, Timing::syncInDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_SetSyncInDelay(KSV_HANDLE handle, int32_t delay) {
    return setTiming("KSV_SetSyncInDelay", handle, Timing::syncInDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_GetTrigInDelay(KSV_HANDLE handle, int32_t *delay) {
    // Trigger input delay is read under KSV_CAP_TRIG_IN_DELAY.
    return getTiming("KSV_GetTrigInDelay", handle, Timing::trigInDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_SetTrigInDelay(KSV_HANDLE handle, int32_t delay) {
    return setTiming("KSV_SetTrigInDelay", handle, Timing::trigInDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_GetTrigOutWidth(KSV_HANDLE handle, int32_t *width) {
    // Trigger output width is read under KSV_CAP_TRIG_OUT_WIDTH.
    return getTiming("KSV_GetTrigOutWidth", handle, Timing::trigOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_SetTrigOutWidth(KSV_HANDLE handle, int32_t width) {
    return setTiming("KSV_SetTrigOutWidth", handle, Timing::trigOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_GetExposeDelay(KSV_HANDLE handle, int32_t *delay) {
    // Exposure delay is read under KSV_CAP_EXPOSE_DELAY.
    return getTiming("KSV_GetExposeDelay", handle, Timing::exposeDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_SetExposeDelay(KSV_HANDLE handle, int32_t delay) {
    return setTiming("KSV_SetExposeDelay", handle, Timing::exposeDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_GetPPOutWidth(KSV_HANDLE handle, int32_t *width) {
    // Both PP timings reach KSV_CAP_PP_OUT through the fall-through in timingFeature.
    return getTiming("KSV_GetPPOutWidth", handle, Timing::ppOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_SetPPOutWidth(KSV_HANDLE handle, int32_t width) {
    return setTiming("KSV_SetPPOutWidth", handle, Timing::ppOutWidth, "width", width);
}

KSVLIB_API KSVRESULT KSV_GetPPOutDelay(KSV_HANDLE handle, int32_t *delay) {
    return getTiming("KSV_GetPPOutDelay", handle, Timing::ppOutDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_SetPPOutDelay(KSV_HANDLE handle, int32_t delay) {
    return setTiming("KSV_SetPPOutDelay", handle, Timing::ppOutDelay, "delay", delay);
}

KSVLIB_API KSVRESULT KSV_GetGeneralOutSignal(KSV_HANDLE handle, int32_t portNo,
                                             KSV_GENERAL_OUT_SIGNAL_TYPE *type) {
    // portNo is captured by the query and checked by generalOut, whose result is returned before
    // any forced output.
    return queryPorts("KSV_GetGeneralOutSignal", callArgs("handle", handle, "portNo", portNo),
                      handle, "type", type,
                      [&](const SignalSettings &signals, KSV_GENERAL_OUT_SIGNAL_TYPE *out) {
                          return signals.generalOut(portNo, out);
                      });
}

KSVLIB_API KSVRESULT KSV_SetGeneralOutSignal(KSV_HANDLE handle, int32_t portNo,
                                             KSV_GENERAL_OUT_SIGNAL_TYPE type) {
    // The setter requires the same KSV_CAP_GENERAL_IO that queryPorts checks for the getters.
    return setSignal("KSV_SetGeneralOutSignal",
                     callArgs("handle", handle, "portNo", portNo, "type", type), handle,
                     KSV_CAP_GENERAL_IO,
                     [&](SignalSettings &signals) { return signals.setGeneralOut(portNo, type); });
}

KSVLIB_API KSVRESULT KSV_GetSupportedGeneralOutSignal(KSV_HANDLE handle,
                                                      KSV_GENERAL_OUT_SIGNAL_TYPE type,
                                                      uint8_t *supported) {
    return queryPorts("KSV_GetSupportedGeneralOutSignal", callArgs("handle", handle, "type", type),
                      handle, "supported", supported,
                      [&](const SignalSettings &signals, uint8_t *out) {
                          // can starts false and *out is written even when the check fails, so a
                          // failed check stores 0 unless generalOutSupported had already set can.
                          bool can = false;
                          const KSVRESULT result = signals.generalOutSupported(type, &can);
                          *out = can ? 1 : 0;
                          // A nonzero result here makes queryPorts return it before any forced
                          // "supported" value is applied.
                          return result;
                      });
}

KSVLIB_API KSVRESULT KSV_GetGeneralInSignal(KSV_HANDLE handle, int32_t portNo,
                                            KSV_GENERAL_IN_SIGNAL_TYPE *type) {
    return queryPorts("KSV_GetGeneralInSignal", callArgs("handle", handle, "portNo", portNo),
                      handle, "type", type,
                      [&](const SignalSettings &signals, KSV_GENERAL_IN_SIGNAL_TYPE *out) {
                          // The input port is checked by generalIn, as with the output port above.
                          return signals.generalIn(portNo, out);
                      });
}

KSVLIB_API KSVRESULT KSV_SetGeneralInSignal(KSV_HANDLE handle, int32_t portNo,
                                            KSV_GENERAL_IN_SIGNAL_TYPE type) {
    // Setting an input port needs KSV_CAP_GENERAL_IO, like every port call in this file.
    return setSignal("KSV_SetGeneralInSignal",
                     callArgs("handle", handle, "portNo", portNo, "type", type), handle,
                     KSV_CAP_GENERAL_IO,
                     [&](SignalSettings &signals) { return signals.setGeneralIn(portNo, type); });
}

KSVLIB_API KSVRESULT KSV_GetSupportedGeneralInSignal(KSV_HANDLE handle,
                                                     KSV_GENERAL_IN_SIGNAL_TYPE type,
                                                     uint8_t *supported) {
    return queryPorts("KSV_GetSupportedGeneralInSignal", callArgs("handle", handle, "type", type),
                      handle, "supported", supported,
                      [&](const SignalSettings &signals, uint8_t *out) {
                          bool can = false;
                          // The same pattern as the output check: the flag is narrowed to 1 or 0
                          // and written before the result is looked at.
                          const KSVRESULT result = signals.generalInSupported(type, &can);
                          *out = can ? 1 : 0;
                          return result;
                      });
}

KSVLIB_API KSVRESULT KSV_GetExternalSyncStatus(KSV_HANDLE handle, int32_t *status,
                                               int32_t *frequency) {
    // Status 0 no sync, 1 synced, 2 no signal, 3 over sync, and the frequency in hertz. The rig
    // feeds no sync signal, so a camera set to follow one finds none.
    return getPair(
        "KSV_GetExternalSyncStatus", handle, "status", status, "frequency", frequency,
        [](const Camera &camera) {
            // Example: a camera on KSV_SYNC_INTERNAL reports status 0 and any other sync mode
            // reports 2; the frequency is 0 in both cases.
            return std::pair(camera.signals.syncInMode() == KSV_SYNC_INTERNAL ? 0 : 2, 0);
        },
        KSV_CAP_EXTERNAL_SYNC_STATUS);
}
