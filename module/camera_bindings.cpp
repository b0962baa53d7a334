// The Python class Camera: a view of a camera that the factory owns.
#include <pybind11/stl.h>

#include <memory>

#include "camera_class.h"
#include "camera_factory.h"
#include "docstring.h"
#include "instance_retarget.h"
#include "interpreter_lock.h"

namespace {

using Entry = Docstring::Entry;

// What a Python Camera refers to once the registry has freed its camera: a network camera
// without an address that is never open, so every call reaches the SDK with no handle (and
// open finds no camera) instead of touching freed memory.
Camera &releasedCamera() {
    static Camera *released = new Camera(KSV_DEVICE_NX4, -1, 0);
    return *released;
}

// Points the Python objects of a camera that is about to be freed at releasedCamera.
void detachPythonCameras(Camera *camera) {
    if (!interpreterRunning() || !PyGILState_Check()) {
        return;  // at process exit, after the interpreter has gone: no Python object is used
    }
    const py::detail::type_info *type = py::detail::get_type_info(typeid(Camera));
    if (type == nullptr) {
        return;
    }
    while (py::handle object = py::detail::get_object_handle(camera, type)) {
        retargetInstance<CameraHolder>(object, type, camera, &releasedCamera());
    }
}

std::string openDoc() {
    return Docstring()
        .summary("This opens camera and initialization.")
        .paragraph({"See CameraFactory to instance camera object."})
        .line("")
        .str();
}

std::string closeDoc() {
    return Docstring()
        .summary("This closes camera.")
        .paragraph({"Close camera using this when no longer need it."})
        .line("")
        .str();
}

std::string resolutionDoc() {
    return Docstring()
        .summary("Get resolution of the device.")
        .paragraph({"The resolution comes as a Resolution object."})
        .section("Returns", {Entry{"Resolution obj", {"the device resolution."}}})
        .str();
}

std::string setResolutionSizeDoc() {
    return Docstring()
        .summary("Set resolution to the device.")
        .paragraph({"This overload of setResolution takes width and", "height."})
        .section("Parameters", {Entry{"width : int", {"width of the resolution to set."}},
                                Entry{"height : int", {"height of the resolution to set."}}})
        .str();
}

std::string setResolutionRecordDoc() {
    return Docstring()
        .summary("Set resolution to the device.")
        .paragraph({"This overload of setResolution takes a", "resolution object."})
        .section("Parameters", {Entry{"resolution : Resolution obj", {"the resolution to set."}}})
        .str();
}

std::string resolutionMaxDoc() {
    return Docstring()
        .summary("Get Maximum resolution of the device.")
        .paragraph({"The maximum resolution at the current framerate."})
        .section("Returns", {Entry{"Resolution obj", {"the maximum resolution."}}})
        .str();
}

std::string resolutionLimitDoc() {
    return Docstring()
        .summary("Get resolution limit info of the device.")
        .paragraph({"The limits come as a ResolutionLimit object."})
        .section("Returns", {Entry{"ResolutionLimit obj", {"the limit info of the resolution."}}})
        .str();
}

std::string framerateDoc() {
    return Docstring()
        .summary("Get framerate of the device.")
        .section("Returns", {Entry{"int", {"the framerate."}}})
        .str();
}

std::string framerateMaxDoc() {
    return Docstring()
        .summary("Get maximum framerate of the device.")
        .paragraph({"The maximum framerate at the current resolution."})
        .section("Returns", {Entry{"int", {}}})
        .str();
}

std::string shutterDoc() {
    return Docstring()
        .summary("Get shutter speed of the device.")
        .paragraph({"The shutter speed in 1/x[sec] units."})
        .section("Returns", {Entry{"int", {"the shutter speed 1/x[sec]."}}})
        .str();
}

std::string framerateShutterDoc() {
    return Docstring()
        .summary("Get framerate and shutter speed of the device.")
        .paragraph({"Both values in one call, the shutter speed in", "1/x[sec] units."})
        .section("Returns", {Entry{"(int, int)", {"(framerate, shutter speed 1/x[sec])."}}})
        .str();
}

std::string setFramerateDoc() {
    return Docstring()
        .summary("Set framerate to the device.")
        .section("Parameters", {Entry{"framerate : int", {"the framerate to set."}}})
        .str();
}

std::string setShutterDoc() {
    return Docstring()
        .summary("Set shutter speed  to the device.")
        .section("Parameters", {Entry{"shutter : int", {"the shutter speed 1/x[sec] to set."}}})
        .str();
}

std::string setFramerateShutterDoc() {
    return Docstring()
        .summary("Set Framerate and shutter speed to the device.")
        .paragraph({"Sets the framerate and the shutter speed", "1/x[sec] at the same time."})
        .section("Parameters",
                 {Entry{"framerate : int", {"the framerate to set."}},
                  Entry{"shutter speed : int", {"the shutter speed 1/x[sec] to set."}}})
        .line("")
        .str();
}

std::string colortypeDoc() {
    return Docstring()
        .summary("Get color type of the device.")
        .paragraph({"The color type as defined in the KSV_COLOR_TYPE", "enum."})
        .section("Returns", {Entry{"KSV_COLOR_TYPE(enum)", {"the color type of the device."}}})
        .str();
}

std::string ringBufferCountDoc() {
    return Docstring()
        .summary("Get ring buffer count of continuous transfer.")
        .paragraph({"The ring buffer count of the internal transfer",
                    "thread. It affects the stability of transfer and",
                    "the memory use. Default is 1024."})
        .section("Returns", {Entry{"int", {"the ring buffer count."}}})
        .str();
}

std::string setRingBufferCountDoc() {
    return Docstring()
        .summary("Set ring buffer count for continuous transfer.")
        .paragraph({"The ring buffer count of the internal transfer",
                    "thread. It affects the stability of transfer and",
                    "the memory use. Default is 1024."})
        .paragraph({"Minimum count=4, Maximum count = 65535"})
        .section("Parameters", {Entry{"count : int", {"the ring buffer count to set."}}})
        .str();
}

std::string xferTimeoutDoc() {
    return Docstring()
        .summary("Get transfer timeout duration.")
        .paragraph(
            {"The timeouts in ms of single transfer and of", "continuous transfer, as a tuple."})
        .section("Returns", {Entry{"(int, int)", {"(single, continuous) timeout in ms."}}})
        .str();
}

std::string setXferTimeoutDoc() {
    return Docstring()
        .summary("Set timeout duration for transfer.")
        .paragraph({"Sets both timeouts. 0 lets the duration be",
                    "decided automatically from the framerate."})
        .section("Parameters",
                 {Entry{"single : int", {"timeout in ms of single transfer."}},
                  Entry{"continuous : int", {"timeout in ms of continuous transfer."}}})
        .str();
}

std::string resetDeviceDoc() {
    return Docstring(46)
        .summary("Reset the device.", 45)
        .paragraph({"Supported only for a USB camera created from",
                    "a device number with create(); otherwise",
                    "KSVException is raised with errorCode", "KSV_ERROR_NOTSUPPORT."})
        .str();
}

std::string resetSequenceNoDoc() {
    return Docstring().summary("Reset the sequence number.\t\t\t\t   ", 0).str(44);
}

std::string framerateLimitDoc() {
    return Docstring(47)
        .summary("Get framerate limit info of the device.")
        .paragraph({"The limits come as a FramerateLimit object."})
        .section("Returns", {Entry{"FrameRateLimit obj", {"the limit info of the framerate."}}})
        .str();
}

std::string deviceNameDoc() {
    return Docstring()
        .summary("Get the device name.")
        .section("Returns", {Entry{"int", {"the device name."}}})
        .str();
}

std::string modelCodeDoc() {
    return Docstring()
        .summary("Get the model code of the device.")
        .paragraph({"The device type reported by KSVLIB. It identifies",
                    "the model in more detail than KSV_DEVICE_TYPE and",
                    "uses other values, so it cannot be compared with", "DeviceInfo.deviceType."})
        .section("Returns", {Entry{"int", {"the model code."}}})
        .str();
}

std::string deviceVersionDoc() {
    return Docstring()
        .summary("Get the device version.")
        .section("Returns", {Entry{"int", {"the device version number."}}})
        .str();
}

std::string serialNoDoc() {
    return Docstring()
        .summary("Get the device serial number.")
        .paragraph({"When the camera's serial number starts with M,",
                    "the value is the number after the M."})
        .section("Returns", {Entry{"int", {"the serial number."}}})
        .str();
}

}  // namespace

void defineCamera(py::module_ &m) {
    CameraFactory::setReleaseObserver(&detachPythonCameras);
    CameraClass camera(m, "Camera");
    camera.def("open", &Camera::open, openDoc().c_str())
        .def("close", &Camera::close, closeDoc().c_str());
    camera.def("resolution", &Camera::resolution, resolutionDoc().c_str())
        .def("setResolution", py::overload_cast<int32_t, int32_t>(&Camera::setResolution),
             setResolutionSizeDoc().c_str())
        .def("setResolution", py::overload_cast<const Resolution &>(&Camera::setResolution),
             setResolutionRecordDoc().c_str())
        .def("resolutionMax", &Camera::resolutionMax, resolutionMaxDoc().c_str())
        .def("resolutionLimit", &Camera::resolutionLimit, resolutionLimitDoc().c_str())
        .def("framerate", &Camera::framerate, framerateDoc().c_str())
        .def("framerateMax", &Camera::framerateMax, framerateMaxDoc().c_str())
        .def("shutter", &Camera::shutter, shutterDoc().c_str())
        .def("framerateShutter", &Camera::framerateShutter, framerateShutterDoc().c_str())
        .def("setFramerate", &Camera::setFramerate, setFramerateDoc().c_str())
        .def("setShutter", &Camera::setShutter, setShutterDoc().c_str())
        .def("setFramerateShutter", &Camera::setFramerateShutter, setFramerateShutterDoc().c_str())
        .def("colortype", &Camera::colortype, colortypeDoc().c_str())
        .def("ringBufferCount", &Camera::ringBufferCount, ringBufferCountDoc().c_str())
        .def("setRingBufferCount", &Camera::setRingBufferCount, setRingBufferCountDoc().c_str())
        .def("xferTimeout", &Camera::xferTimeout, xferTimeoutDoc().c_str())
        .def("setXferTimeout", &Camera::setXferTimeout, setXferTimeoutDoc().c_str());
    defineCameraTransferMethods(camera);
    camera.def("resetDevice", &Camera::resetDevice, resetDeviceDoc().c_str())
        .def("resetSequenceNo", &Camera::resetSequenceNo, resetSequenceNoDoc().c_str())
        .def("framerateLimit", &Camera::framerateLimit, framerateLimitDoc().c_str())
        .def("fanState", &Camera::fanState, "")
        .def("setFanState", &Camera::setFanState, "")
        .def("sensorTemperature", &Camera::sensorTemperature, "")
        .def("deviceName", &Camera::deviceName, deviceNameDoc().c_str())
        .def("modelCode", &Camera::modelCode, modelCodeDoc().c_str())
        .def("deviceVersion", &Camera::deviceVersion, deviceVersionDoc().c_str())
        .def("serialNo", &Camera::serialNo, serialNoDoc().c_str());
    defineCameraSignalMethods(camera);
}
