// Camera methods for signals, exposure, clock, network, quantization and data sizes.
#include <pybind11/stl.h>

#include "camera_class.h"
#include "camera_signal_docstrings.h"
#include "int_list.h"

namespace docs = cameraSignalDocs;

// Adds its methods to the class object that defineCamera created, so it must run after that
// CameraClass is constructed. All but two defs bind a Camera member function pointer directly, and
// the docstring text comes from cameraSignalDocs, one function per method, each string built
// afresh and kept alive only until the end of this single chained statement.
void defineCameraSignalMethods(CameraClass &camera) {
    // The table setters are wrapped rather than bound directly: pybind11 converts the Python
    // argument to IntList, and only its values member is passed on to Camera::setQuantization2.
    // This lambda makes no check on the number of values; it forwards whatever values holds.
    auto setQuantization2 = [](Camera &self, const IntList &table) {
        self.setQuantization2(table.values);
    };
    // Same unwrapping for Camera::setQuantization; the getters quantization and quantization2 are
    // bound directly below, so only the setting direction goes through IntList.
    auto setQuantization = [](Camera &self, const IntList &table) {
        self.setQuantization(table.values);
    };

    // pybind11 rejects at compile time a number of py::arg names that differs from the method's
    // parameter count, so where names appear they cover every parameter; methods bound without
    // them get parameters named arg0, arg1 and so on that cannot be passed by keyword. Defaults
    // set here, such as KSV_SIGNAL_POSI for setSyncInMode's signal and the empty string for
    // setNetworkInfo's value, are what Python callers get when they omit the argument, and the
    // docstring's position among the extras does not matter to pybind11.
    camera.def("syncInMode", &Camera::syncInMode, docs::syncInMode().c_str())
        .def("setSyncInMode", &Camera::setSyncInMode, py::arg("mode"),
             py::arg("signal") = KSV_SIGNAL_POSI, docs::setSyncInMode().c_str())
        .def("syncOutSignal", &Camera::syncOutSignal, docs::syncOutSignal().c_str())
        .def("setSyncOutSignal", &Camera::setSyncOutSignal, docs::setSyncOutSignal().c_str())
        .def("syncOutDelay", &Camera::syncOutDelay, docs::syncOutDelay().c_str())
        .def("setSyncOutDelay", &Camera::setSyncOutDelay, docs::setSyncOutDelay().c_str())
        .def("syncOutWidth", &Camera::syncOutWidth, docs::syncOutWidth().c_str())
        .def("setSyncOutWidth", &Camera::setSyncOutWidth, docs::setSyncOutWidth().c_str())
        .def("syncOutMagnification", &Camera::syncOutMagnification,
             docs::syncOutMagnification().c_str())
        .def("setSyncOutMagnification", &Camera::setSyncOutMagnification,
             docs::setSyncOutMagnification().c_str())
        .def("ledMode", &Camera::ledMode, docs::ledMode().c_str())
        .def("setLEDMode", &Camera::setLEDMode, docs::setLEDMode().c_str())
        .def("exposeTime", &Camera::exposeTime, docs::exposeTime().c_str())
        .def("minExposeTime", &Camera::minExposeTime, docs::minExposeTime().c_str())
        .def("setExposeTime", &Camera::setExposeTime, py::arg("expOn"), py::arg("expOff"),
             docs::setExposeTime().c_str())
        .def("isSupported", &Camera::isSupported, py::arg("capability"),
             docs::isSupported().c_str())
        .def("syncOutTimes", &Camera::syncOutTimes, docs::syncOutTimes().c_str())
        .def("setSyncOutTimes", &Camera::setSyncOutTimes, py::arg("times"),
             docs::setSyncOutTimes().c_str())
        .def("syncInDelay", &Camera::syncInDelay, docs::syncInDelay().c_str())
        .def("setSyncInDelay", &Camera::setSyncInDelay, py::arg("delay"),
             docs::setSyncInDelay().c_str())
        .def("trigInDelay", &Camera::trigInDelay, docs::trigInDelay().c_str())
        .def("setTrigInDelay", &Camera::setTrigInDelay, py::arg("delay"),
             docs::setTrigInDelay().c_str())
        .def("trigOutWidth", &Camera::trigOutWidth, docs::trigOutWidth().c_str())
        .def("setTrigOutWidth", &Camera::setTrigOutWidth, py::arg("width"),
             docs::setTrigOutWidth().c_str())
        .def("exposeDelay", &Camera::exposeDelay, docs::exposeDelay().c_str())
        .def("setExposeDelay", &Camera::setExposeDelay, py::arg("delay"),
             docs::setExposeDelay().c_str())
        .def("ppOutWidth", &Camera::ppOutWidth, docs::ppOutWidth().c_str())
        .def("setPPOutWidth", &Camera::setPPOutWidth, py::arg("width"),
             docs::setPPOutWidth().c_str())
        .def("ppOutDelay", &Camera::ppOutDelay, docs::ppOutDelay().c_str())
        .def("setPPOutDelay", &Camera::setPPOutDelay, py::arg("delay"),
             docs::setPPOutDelay().c_str())
        .def("generalOutSignal", &Camera::generalOutSignal, py::arg("portNo"),
             docs::generalOutSignal().c_str())
        .def("setGeneralOutSignal", &Camera::setGeneralOutSignal, py::arg("portNo"),
             py::arg("type"), docs::setGeneralOutSignal().c_str())
        .def("supportedGeneralOutSignal", &Camera::supportedGeneralOutSignal, py::arg("type"),
             docs::supportedGeneralOutSignal().c_str())
        .def("generalInSignal", &Camera::generalInSignal, py::arg("portNo"),
             docs::generalInSignal().c_str())
        .def("setGeneralInSignal", &Camera::setGeneralInSignal, py::arg("portNo"), py::arg("type"),
             docs::setGeneralInSignal().c_str())
        .def("supportedGeneralInSignal", &Camera::supportedGeneralInSignal, py::arg("type"),
             docs::supportedGeneralInSignal().c_str())
        .def("externalSyncStatus", &Camera::externalSyncStatus, docs::externalSyncStatus().c_str())
        .def("setEPOCTime", &Camera::setEPOCTime, py::arg("year"), py::arg("month"), py::arg("day"),
             py::arg("hour"), py::arg("minute"), py::arg("second"), docs::setEPOCTime().c_str())
        .def("setTimeOfDay", &Camera::setTimeOfDay, py::arg("epochSeconds"),
             docs::setTimeOfDay().c_str())
        .def("macAddress", &Camera::macAddress, docs::macAddress().c_str())
        .def("ipAddress", &Camera::ipAddress, docs::ipAddress().c_str())
        .def("setNetworkInfo", &Camera::setNetworkInfo, py::arg("type"), py::arg("value") = "",
             docs::setNetworkInfo().c_str())
        .def("quantization2", &Camera::quantization2, docs::quantization2().c_str())
        .def("setQuantization2", setQuantization2, py::arg("table"),
             docs::setQuantization2().c_str())
        .def("quantization", &Camera::quantization, docs::quantization().c_str())
        .def("setQuantization", setQuantization, py::arg("table"),
             docs::setQuantization().c_str())
        .def("xferDataSize", &Camera::xferDataSize, docs::xferDataSize().c_str())
        .def("maxXferDataSize", &Camera::maxXferDataSize, docs::maxXferDataSize().c_str());
}
