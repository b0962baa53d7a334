// The Python class CameraFactory and the module's _cleanup capsule.
#include <pybind11/stl.h>

#include <memory>

#include "bindings.h"
#include "camera_factory.h"
#include "docstring.h"

namespace {

using Entry = Docstring::Entry;

// Python objects refer to the one factory and never delete it.
using FactoryHolder = std::unique_ptr<CameraFactory, py::nodelete>;

// Each Doc function builds a new string on every call; defineCameraFactory passes its c_str()
// straight into def, and the temporary std::string lives until the end of that whole chained
// statement, so the pointer stays valid for the def call that receives it. The detect text names
// detect2 as the way to reach network devices, so changing either method's search scope means
// editing both texts.
std::string detectDoc() {
    return Docstring()
        .summary("Detect the USB camera.(KR5)")
        .paragraph({"Detects the connected USB cameras and returns the",
                    "list of their device numbers. Network devices",
                    "(NX-4) are not searched, so there is no network",
                    "wait; use detect2 for network devices."})
        .section("Returns", {Entry{"list of int", {"the device numbers of the detected cameras."}}})
        .str();
}

// The parameters are written with line() under a section given no entries, so every description
// line is laid out here by hand rather than by Entry records. The defaults the text names
// (KSV_DETECT_TARGET_ALL and two empty strings) must stay equal to the py::arg defaults in
// defineCameraFactory, since Python users see only this text. The two lines that pass 50 are the
// ones ending in a quoted default.
std::string detect2Doc() {
    return Docstring()
        .summary("Detect cameras matching the search conditions.")
        .paragraph({"With no argument every model is searched. A",
                    "network device(NX-4) is found by a discovery that",
                    "waits for a time-out on every network adapter of",
                    "the PC, whether a camera answers or not."})
        .paragraph({"Examples:", "  detect2()", "      every model.",
                    "  detect2(KSV_DETECT_TARGET_KR5)", "      USB only, no network wait.",
                    "  detect2(KSV_DETECT_TARGET_NX4)", "      discovery on every network adapter.",
                    "  detect2(KSV_DETECT_TARGET_NX4,", "          adapterIP=\"192.168.0.1\")",
                    "      discovery on that adapter only.", "  detect2(targetIP=\"192.168.0.10\")",
                    "      asks that address directly, no discovery."})
        .paragraph({"A USB device is reported with its device number and",
                    "a network device with its IP address, which are",
                    "what create() takes to open them. A network device",
                    "does not answer a discovery while it is open, and",
                    "a discovery interrupts the data transfer of the",
                    "open camera; close the camera before searching", "again."})
        .section("Parameters", {})
        .line("deviceTypeFlags : int")
        .line("    A combination of KSV_DETECT_TARGET_KR5 and")
        .line("    KSV_DETECT_TARGET_NX4. KSV_DETECT_TARGET_ALL")
        .line("    (0) searches all types. Default is")
        .line("    KSV_DETECT_TARGET_ALL.")
        .line("adapterIP : str")
        .line("    Adapter to run the discovery on; empty")
        .line("    searches all adapters. Cannot be given with")
        .line("    targetIP.")
        .line("    NX-4 only, default is \"\".", 50)
        .line("targetIP : str")
        .line("    Address of the network device to ask directly;")
        .line("    only that device is returned.")
        .line("    NX-4 only, default is \"\".", 50)
        .section("Returns", {Entry{"list of DeviceInfo obj", {"the detected cameras."}}})
        .str();
}

// Documents deviceNo, openAuto, deviceType and ip in the order and with the defaults (None, True,
// None, "") that defineCameraFactory gives them through py::arg; renaming or reordering an
// argument there needs the same change here, because keyword callers use these names.
std::string createDoc() {
    return Docstring()
        .summary("Create the camera and open it.")
        .paragraph({"Returns a Camera object to control. With no",
                    "argument the first USB camera(KR5) found is",
                    "opened; only when no USB camera is connected, the",
                    "network is searched and the first network",
                    "camera(NX-4) found is opened instead."})
        .paragraph({"Examples:", "  create()", "      first USB camera, or the first network",
                    "      camera when there is none.", "  create(1)",
                    "      USB camera of device number 1.", "  create(ip=\"192.168.0.10\")",
                    "      that network camera, asked directly.",
                    "  create(deviceType=KSV_DEVICE_NX4)",
                    "      first network camera found by discovery."})
        .paragraph({"A USB camera is picked by deviceNo and a network",
                    "camera by ip, so the two cannot be given together.",
                    "A discovery waits for a time-out on every network", "adapter of the PC."})
        .section("Parameters", {})
        .line("deviceNo : int or None")
        .line("    Device number of the USB camera. Giving it")
        .line("    searches USB only; None opens the first camera")
        .line("    found. Default is None.")
        .line("openAuto : bool")
        .line("    Open the camera automatically.")
        .line("    Default is True.")
        .line("deviceType : KSV_DEVICE_TYPE(enum) or None")
        .line("    KSV_DEVICE_KR5 or KSV_DEVICE_NX4 searches that")
        .line("    model only; None searches USB first and the")
        .line("    network only when no USB camera is found.")
        .line("    Default is None.")
        .line("ip : str")
        .line("    Address of the network camera, asked directly,")
        .line("    e.g. \"192.168.0.10\". Default is \"\".", 50)
        .section("Returns", {Entry{"Camera obj", {"the Camera object of the device."}}})
        .str();
}

// A summary and a Returns section only; adapters is bound with no py::arg, so no Parameters
// section is written.
std::string adaptersDoc() {
    return Docstring()
        .summary("Get network adapter information list.(NX-4)", 50)
        .section("Returns", {Entry{"list of NetworkInfo obj", {"the network adapters of the PC."}}})
        .str();
}

// adapterIP is documented without a default because the binding gives py::arg("adapterIP") none,
// so Python must always pass it.
std::string discoveryDoc() {
    return Docstring()
        .summary("Discover network devices on the adapter.(NX-4)", 50)
        .paragraph({"A network device does not answer a discovery while",
                    "it is open, and a discovery interrupts the data",
                    "transfer of the open camera; close the camera", "before searching again."})
        .section("Parameters", {Entry{"adapterIP : str", {"Address of the adapter to search on."}}})
        .section("Returns", {Entry{"list of NetworkInfo obj", {"the detected devices."}}})
        .str();
}

// The stated default for temporary, False, mirrors py::arg("temporary") = false; adapterIP and
// target have no defaults in the binding and none are stated.
std::string forceSetNetworkSettingDoc() {
    return Docstring()
        .summary("Force network setting to the device.(NX-4)", 50)
        .paragraph({"Sets the network setting of the device that the",
                    "MAC address in the target record names."})
        .section("Parameters", {Entry{"adapterIP : str", {"Address of the adapter to use."}},
                                Entry{"target : NetworkInfo obj",
                                      {"The setting to set; the device is identified",
                                       "by its macAddress attribute."}},
                                Entry{"temporary : bool",
                                      {"When True the setting is temporary and not",
                                       "saved to the device. Default is False."}}})
        .section("Returns",
                 {Entry{"NetworkInfo obj", {"the network setting of the device afterwards."}}})
        .str();
}

}  // namespace

// The py::arg names here are what keyword callers use, and the two py::none() defaults of create
// reach CameraFactory::create through pybind11's conversion of None to those parameters' types.
void defineCameraFactory(py::module_ &m) {
    // The constructor builds no factory: each CameraFactory() call in Python wraps the same object
    // from CameraFactory::instance() in a FactoryHolder, and because that holder never deletes,
    // dropping every Python reference leaves the factory alive.
    py::class_<CameraFactory, FactoryHolder>(m, "CameraFactory")
        .def(py::init([] { return FactoryHolder(&CameraFactory::instance()); }))
        .def("detect", &CameraFactory::detect, detectDoc().c_str())
        .def("detect2", &CameraFactory::detect2, detect2Doc().c_str(),
             py::arg("deviceTypeFlags") = KSV_DETECT_TARGET_ALL, py::arg("adapterIP") = "",
             py::arg("targetIP") = "")
        .def("create", &CameraFactory::create, createDoc().c_str(),
             py::arg("deviceNo") = py::none(), py::arg("openAuto") = true,
             py::arg("deviceType") = py::none(), py::arg("ip") = "")
        .def("adapters", &CameraFactory::adapters, adaptersDoc().c_str())
        .def("discovery", &CameraFactory::discovery, discoveryDoc().c_str(), py::arg("adapterIP"))
        .def("forceSetNetworkSetting", &CameraFactory::forceSetNetworkSetting,
             forceSetNetworkSettingDoc().c_str(), py::arg("adapterIP"), py::arg("target"),
             py::arg("temporary") = false);
}

// Passing false makes add_object refuse to replace an existing _cleanup attribute, so a second
// registration fails module setup instead of dropping the first capsule and running its cleanup
// early.
void defineCleanup(py::module_ &m) {
    // Destroyed when the module's namespace is cleared at interpreter shutdown, or earlier when
    // the attribute is deleted: closes and frees every camera.
    m.add_object("_cleanup", py::capsule(&cleanupCameras), false);
}
