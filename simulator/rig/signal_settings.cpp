#include "signal_settings.h"

namespace ksvsim {

namespace {

bool isWidth(Timing which) {
    return which == Timing::syncOutWidth || which == Timing::trigOutWidth ||
           which == Timing::ppOutWidth;
}

bool isSignal(int32_t value) {
    return value == KSV_SIGNAL_POSI || value == KSV_SIGNAL_NEGA;
}

// The signal type on one of `ports`: 5 for a port that is not there.
template <typename Type>
KSVRESULT readPort(const std::vector<int32_t> &ports, int32_t port, Type *type) {
    if (port < 0 || port >= static_cast<int32_t>(ports.size())) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    *type = static_cast<Type>(ports[static_cast<size_t>(port)]);
    return KSV_SUCCEEDED;
}

// Whether the model can put `type` (one of typeCount types) on a port, as a bit set of the types
// it supports: 5 for a type outside the enumeration.
KSVRESULT typeSupported(int32_t type, int32_t typeCount, uint32_t supportedTypes, bool *supported) {
    if (type < 0 || type >= typeCount) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    *supported = (supportedTypes >> type & 1u) != 0;
    return KSV_SUCCEEDED;
}

// Puts `type` on a port: 5 for a port that is not there or a type outside the enumeration, 26
// for a type the model does not support.
KSVRESULT writePort(std::vector<int32_t> &ports, int32_t port, int32_t type, int32_t typeCount,
                    uint32_t supportedTypes) {
    bool supported = false;
    if (port < 0 || port >= static_cast<int32_t>(ports.size()) ||
        typeSupported(type, typeCount, supportedTypes, &supported) != KSV_SUCCEEDED) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    if (!supported) {
        return KSV_ERROR_NOTSUPPORT;
    }
    ports[static_cast<size_t>(port)] = type;
    return KSV_SUCCEEDED;
}

constexpr int32_t outTypeCount = PTP_PP_NEG + 1;
constexpr int32_t inTypeCount = EXPOSE_NEG_IN + 1;

}  // namespace

SignalSettings::SignalSettings(const CameraModel &model)
    : model(&model),
      // syncOutDelay, syncOutWidth, syncInDelay, trigInDelay, trigOutWidth, exposeDelay,
      // ppOutWidth (a 10 ms pulse per second), ppOutDelay
      timings{0, 1000, 0, 0, 1000, 0, 10000000, 0} {
    // Port 0 carries the frame sync and port 1 the exposure; inputs: trigger, then event.
    const int32_t defaultOut[] = {VSYNC_POS, EXPOSE_POS};
    const int32_t defaultIn[] = {TRIG_POS_IN, EVENT_POS_IN};
    for (int32_t port = 0; port < model.generalOutPorts; ++port) {
        outPorts.push_back(defaultOut[port % 2]);
    }
    for (int32_t port = 0; port < model.generalInPorts; ++port) {
        inPorts.push_back(defaultIn[port % 2]);
    }
}

KSVRESULT SignalSettings::setSyncInMode(KSV_SYNC_MODE mode, KSV_SIGNAL signal) {
    if (mode < KSV_SYNC_INTERNAL || mode > KSV_SYNC_EXTERNAL_PTP || !isSignal(signal)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    // PTP comes with the PTP pulse output; a model without it cannot sync to PTP.
    if (mode == KSV_SYNC_EXTERNAL_PTP && !model->supports(KSV_CAP_PP_OUT)) {
        return KSV_ERROR_NOTSUPPORT;
    }
    if (mode != inMode) {
        resetSyncOutMagnification();  // a new sync source starts the output at x1
    }
    inMode = mode;
    inSignal = signal;
    return KSV_SUCCEEDED;
}

KSVRESULT SignalSettings::setSyncOutSignal(KSV_SIGNAL signal) {
    if (!isSignal(signal)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    outSignal = signal;
    return KSV_SUCCEEDED;
}

KSVRESULT SignalSettings::setSyncOutMagnification(int32_t value) {
    if (value < 0 || value > maxMagnification) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    magnification = value;
    return KSV_SUCCEEDED;
}

KSVRESULT SignalSettings::setSyncOutTimes(KSV_SYNC_OUT_TIMES value) {
    switch (value) {
        case X0_5:
        case X1:
        case X2:
        case X4:
        case X6:
        case X8:
        case X10:
        case X20:
        case X30:
            times = value;
            return KSV_SUCCEEDED;
    }
    return KSV_ERROR_ILLEGAL_ARG;
}

KSVRESULT SignalSettings::setTiming(Timing which, int32_t ns) {
    const int32_t min = isWidth(which) ? minWidthNs : 0;
    if (ns < min || ns > maxTimingNs) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    if (which == Timing::syncOutWidth && ns != timing(which)) {
        resetSyncOutMagnification();  // the multiplied pulses are built from the width
    }
    timings[static_cast<size_t>(which)] = ns;
    return KSV_SUCCEEDED;
}

KSVRESULT SignalSettings::generalOut(int32_t port, KSV_GENERAL_OUT_SIGNAL_TYPE *type) const {
    return readPort(outPorts, port, type);
}

KSVRESULT SignalSettings::setGeneralOut(int32_t port, KSV_GENERAL_OUT_SIGNAL_TYPE type) {
    return writePort(outPorts, port, type, outTypeCount, model->generalOutTypes);
}

KSVRESULT SignalSettings::generalOutSupported(KSV_GENERAL_OUT_SIGNAL_TYPE type,
                                              bool *supported) const {
    return typeSupported(type, outTypeCount, model->generalOutTypes, supported);
}

KSVRESULT SignalSettings::generalIn(int32_t port, KSV_GENERAL_IN_SIGNAL_TYPE *type) const {
    return readPort(inPorts, port, type);
}

KSVRESULT SignalSettings::setGeneralIn(int32_t port, KSV_GENERAL_IN_SIGNAL_TYPE type) {
    return writePort(inPorts, port, type, inTypeCount, model->generalInTypes);
}

KSVRESULT SignalSettings::generalInSupported(KSV_GENERAL_IN_SIGNAL_TYPE type,
                                             bool *supported) const {
    return typeSupported(type, inTypeCount, model->generalInTypes, supported);
}

}  // namespace ksvsim
