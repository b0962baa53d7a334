// Test-only factory functions for records that pyksvlib registers; the returned objects are
// pyksvlib's own classes. Also reads a camera's copy of its quantization table, which pyksvlib
// shows only through the decoders it makes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "camera.h"
#include "value_records.h"

PYBIND11_MODULE(ksvtest, m) {
    m.def("resolutionLimit", [](int32_t widthMin, int32_t widthMax, int32_t widthStep,
                                int32_t heightMin, int32_t heightMax, int32_t heightStep) {
        ResolutionLimit limit;
        limit.limitW = Limit{widthMin, widthMax, widthStep};
        limit.limitH = Limit{heightMin, heightMax, heightStep};
        return limit;
    });
    m.def("framerateLimit",
          [](int32_t limitMin, int32_t limitMax) { return FramerateLimit{limitMin, limitMax}; });
    m.def("deviceInfo", [](int32_t deviceNo, int32_t deviceType, std::string ipAddress) {
        return DeviceInfo{deviceNo, static_cast<KSV_DEVICE_TYPE>(deviceType), ipAddress};
    });
    m.def("quantizationCache", [](const Camera &camera) { return camera.quantizationCache; });
}
