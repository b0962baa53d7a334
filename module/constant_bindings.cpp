/*
 * Exposes the SDK's constants from ksvlib.h as module attributes under their own names.
 */
#include "bindings.h"
#include "ksvlib.h"

// Each value is wrapped in py::int_, so Python sees plain ints, not enum members. They take
// whatever values the header had when the module was built.
void defineConstants(py::module_ &m) {
    m.attr("KSV_DETECT_TARGET_ALL") = py::int_(KSV_DETECT_TARGET_ALL);
    m.attr("KSV_DETECT_TARGET_KR5") = py::int_(KSV_DETECT_TARGET_KR5);
    m.attr("KSV_DETECT_TARGET_NX4") = py::int_(KSV_DETECT_TARGET_NX4);
    // The device limits, lengths and counts sit between the detect targets and the timeout values,
    // and the device codes end the list.
    m.attr("KSV_MAX_DEVICE") = py::int_(KSV_MAX_DEVICE);
    m.attr("KSV_MAX_LEN") = py::int_(KSV_MAX_LEN);
    m.attr("KSV_Q_COUNT") = py::int_(KSV_Q_COUNT);
    m.attr("KSV_MIN_RING_BUF_COUNT") = py::int_(KSV_MIN_RING_BUF_COUNT);
    m.attr("KSV_MAX_RING_BUF_COUNT") = py::int_(KSV_MAX_RING_BUF_COUNT);
    m.attr("KSV_XFER_TIMEOUT_AUTO") = py::int_(KSV_XFER_TIMEOUT_AUTO);
    m.attr("KSV_XFER_TIMEOUT_INFINITE") = py::int_(KSV_XFER_TIMEOUT_INFINITE);
    m.attr("KSV_SYNC_OUT_MAGNIFICATION_0_5") = py::int_(KSV_SYNC_OUT_MAGNIFICATION_0_5);
    m.attr("KSV_MAX_DECODE_THREAD_COUNT") = py::int_(KSV_MAX_DECODE_THREAD_COUNT);
    m.attr("KSV_MAC_ADDRESS_SIZE") = py::int_(KSV_MAC_ADDRESS_SIZE);
    m.attr("KSV_DEVICECODE_NX4_MONO") = py::int_(KSV_DEVICECODE_NX4_MONO);
    m.attr("KSV_DEVICECODE_NX4_COLOR") = py::int_(KSV_DEVICECODE_NX4_COLOR);
    m.attr("KSV_DEVICECODE_KR5") = py::int_(KSV_DEVICECODE_KR5);
}
