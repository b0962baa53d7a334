// The camera's signal settings: synchronisation input and output, the delays and widths of its
// pulses, and the general-purpose ports. Setters check their values first and change nothing
// when they refuse them.
#ifndef KSVSIM_SIGNAL_SETTINGS_H
#define KSVSIM_SIGNAL_SETTINGS_H

#include <array>
#include <cstdint>
#include <vector>

#include "camera_model.h"
#include "ksvlib.h"

namespace ksvsim {

// The pulse timings, in nanoseconds.
enum class Timing {
    syncOutDelay,
    syncOutWidth,
    syncInDelay,
    trigInDelay,
    trigOutWidth,
    exposeDelay,
    ppOutWidth,
    ppOutDelay,
};

class SignalSettings {
  public:
    // Delays 0 to maxTimingNs; widths minWidthNs to maxTimingNs (a pulse needs a width).
    static constexpr int32_t maxTimingNs = 100000000;
    static constexpr int32_t minWidthNs = 100;
    // Sync output magnification: 0 (x0.5) or a factor of 1 to this.
    static constexpr int32_t maxMagnification = 30;

    explicit SignalSettings(const CameraModel &model);

    KSV_SYNC_MODE syncInMode() const { return inMode; }
    KSV_SIGNAL syncInSignal() const { return inSignal; }
    // 5 for a value outside its enumeration; 26 for PTP on a model without it.
    KSVRESULT setSyncInMode(KSV_SYNC_MODE mode, KSV_SIGNAL signal);

    KSV_SIGNAL syncOutSignal() const { return outSignal; }
    KSVRESULT setSyncOutSignal(KSV_SIGNAL signal);
    int32_t syncOutMagnification() const { return magnification; }
    KSVRESULT setSyncOutMagnification(int32_t value);
    // Back to x1, as the camera does when its frame period, exposure, sync mode or sync output
    // width changes.
    void resetSyncOutMagnification() { magnification = 1; }
    KSV_SYNC_OUT_TIMES syncOutTimes() const { return times; }
    KSVRESULT setSyncOutTimes(KSV_SYNC_OUT_TIMES value);

    int32_t timing(Timing which) const { return timings[static_cast<size_t>(which)]; }
    // 5 outside the range of that kind of timing.
    KSVRESULT setTiming(Timing which, int32_t ns);

    // 5 for a port the model does not have or a type outside the enumeration; 26 for a type the
    // model cannot put on a port.
    KSVRESULT generalOut(int32_t port, KSV_GENERAL_OUT_SIGNAL_TYPE *type) const;
    KSVRESULT setGeneralOut(int32_t port, KSV_GENERAL_OUT_SIGNAL_TYPE type);
    KSVRESULT generalOutSupported(KSV_GENERAL_OUT_SIGNAL_TYPE type, bool *supported) const;
    KSVRESULT generalIn(int32_t port, KSV_GENERAL_IN_SIGNAL_TYPE *type) const;
    KSVRESULT setGeneralIn(int32_t port, KSV_GENERAL_IN_SIGNAL_TYPE type);
    KSVRESULT generalInSupported(KSV_GENERAL_IN_SIGNAL_TYPE type, bool *supported) const;

  private:
    const CameraModel *model;
    KSV_SYNC_MODE inMode = KSV_SYNC_INTERNAL;
    KSV_SIGNAL inSignal = KSV_SIGNAL_POSI;
    KSV_SIGNAL outSignal = KSV_SIGNAL_POSI;
    int32_t magnification = 1;
    KSV_SYNC_OUT_TIMES times = X1;
    std::array<int32_t, 8> timings;
    std::vector<int32_t> outPorts;  // KSV_GENERAL_OUT_SIGNAL_TYPE per port
    std::vector<int32_t> inPorts;   // KSV_GENERAL_IN_SIGNAL_TYPE per port
};

}  // namespace ksvsim

#endif
