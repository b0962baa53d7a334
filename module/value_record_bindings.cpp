// The value records as Python classes: Resolution, Limit, ResolutionLimit, FramerateLimit,
// GPUSetup, DeviceInfo, NetworkInfo and Nx4XferHeader, registered in this order.
#include <string>

#include "bindings.h"
#include "docstring.h"
#include "value_records.h"

namespace {

using Entry = Docstring::Entry;

// Builds the Resolution class docstring with the Docstring builder: an empty summary, one
// paragraph and an Attributes section of two entries. str() yields a temporary std::string, and
// the registration below reads it through c_str() within the same full expression.
std::string resolutionDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Camera resolution information."})
        .section("Attributes", {Entry{"width : int", {"width of resolution"}},
                                Entry{"height : int", {"height of resolution"}}})
        .str();
}

// Laid out like resolutionDoc, with three Attributes entries, one for each read-only field that
// the Limit class exposes.
std::string limitDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Limit information includes min, mas, step."})
        .section("Attributes", {Entry{"min : int", {"Minimum limit value."}},
                                Entry{"max : int", {"Maximum limit value."}},
                                Entry{"step : int", {"Step value fro parameter."}}})
        .str();
}

// The two entries name the nested Limit objects that the limitW and limitH attributes return.
std::string resolutionLimitDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Limit information for resolution."})
        .section("Attributes", {Entry{"limitW : Limit obj", {"Limit information of width."}},
                                Entry{"limitH : Limit obj", {"Limit information of height."}}})
        .str();
}

// Here the Attributes section is opened with no entries, and its four lines are added one at a
// time through line(). Each description line passes 0 as the second argument, while each name line
// uses the default.
std::string framerateLimitDoc() {
    // The two description lines end in TAB characters and three blanks instead of the fill.
    return Docstring()
        .summary("")
        .paragraph({"Limit information for framerate."})
        .section("Attributes", {})
        .line("min : minimum value")
        .line("    Minimum framerate.\t\t\t\t\t\t\t   ", 0)
        .line("max : max value")
        .line("    Max framerate.\t\t\t\t\t\t\t\t   ", 0)
        .str();
}

// The second paragraph, split over three strings, states which attribute identifies each model. It
// matches the None rules of the deviceNo and ipAddress properties bound below.
std::string deviceInfoDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Detected device information."})
        .paragraph({"Each model is identified by what CameraFactory.",
                    "create() takes to open it: a USB camera(KR5) by",
                    "deviceNo, a network camera(NX-4) by ipAddress."})
        .section("Attributes",
                 {Entry{"deviceNo : int or None", {"USB device number for KR5, None for NX-4."}},
                  Entry{"deviceType : KSV_DEVICE_TYPE(enum)", {"Device type of the camera."}},
                  Entry{"ipAddress : str or None", {"IP address for NX-4, None for KR5."}}})
        .str();
}

// The entries follow the order of the read-write fields that defineValueRecords binds for
// NetworkInfo.
std::string networkInfoDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Network information of the adapter or the device."})
        .section("Attributes",
                 {Entry{"ipAddress : str", {"IP address. (e.g. \"192.168.0.10\")"}},
                  Entry{"subnetmask : str", {"Subnet mask."}},
                  Entry{"defaultGateway : str", {"Default gateway."}},
                  Entry{"macAddress : str", {"MAC address. (e.g. \"00:11:22:33:44:55\")"}},
                  Entry{"deviceCode : int", {"Device code."}}})
        .str();
}

// Nine entries, one for each read-only field of Nx4XferHeader, in the order in which they are
// bound.
std::string nx4XferHeaderDoc() {
    return Docstring()
        .summary("")
        .paragraph({"Parsed 16-byte transfer header of NX-4 data."})
        .section("Attributes",
                 {Entry{"version : int", {"Header version."}},
                  Entry{"deviceType : int", {"Device type."}},
                  Entry{"imageNo : int", {"Image (frame) number from the camera."}},
                  Entry{"isPacketDropped : bool", {"True if the packet was dropped."}},
                  Entry{"isNoSync : bool", {"True if no sync."}},
                  Entry{"isOverSync : bool", {"True if over sync."}},
                  Entry{"isPtp : bool", {"True if PTP is active."}},
                  Entry{"isTrigger : bool", {"True if trigger is active."}},
                  Entry{"epochTime : int", {"Epoch time (seconds) of the frame."}}})
        .str();
}

}  // namespace

// Registers every value record class on m. Each docstring helper returns a temporary string that
// lives only until the end of its class_ expression.
void defineValueRecords(py::module_ &m) {
    // Can be built empty or from width and height, and both fields are writable from Python.
    py::class_<Resolution>(m, "Resolution", resolutionDoc().c_str())
        .def(py::init<>())
        .def(py::init<int32_t, int32_t>())
        .def_readwrite("width", &Resolution::width)
        .def_readwrite("height", &Resolution::height)
        .def("__eq__",
             [](const Resolution &self, const Resolution &other) {
                 // Equality compares both fields. For example, (640,480) equals (640,480) but not
                 // (480,640), since width is compared with width.
                 return self.width == other.width && self.height == other.height;
             })
        .def("__repr__", [](const Resolution &self) {
            // Writes width and height in parentheses with a comma and no space, so a width of 1280
            // and a height of 1024 print as (1280,1024).
            return "(" + std::to_string(self.width) + "," + std::to_string(self.height) + ")";
        });

    // No constructor is bound, so Python cannot create a Limit. It can only read the fields of the
    // Limit objects that other bindings return.
    py::class_<Limit>(m, "Limit", limitDoc().c_str())
        .def_readonly("min", &Limit::min)
        .def_readonly("max", &Limit::max)
        .def_readonly("step", &Limit::step)
        .def("__repr__", [](const Limit &self) {
            // min 0, max 100 and step 4 print as (min=0,max=100,step=4).
            return "(min=" + std::to_string(self.min) + ",max=" + std::to_string(self.max) +
                   ",step=" + std::to_string(self.step) + ")";
        });

    // limitW and limitH refer into their ResolutionLimit and keep it alive.
    py::class_<ResolutionLimit>(m, "ResolutionLimit", resolutionLimitDoc().c_str())
        .def_readonly("limitW", &ResolutionLimit::limitW)
        .def_readonly("limitH", &ResolutionLimit::limitH);

    // Read-only, with no constructor and no __repr__. Python sees the fields only as limitMin and
    // limitMax.
    py::class_<FramerateLimit>(m, "FramerateLimit", framerateLimitDoc().c_str())
        .def_readonly("limitMin", &FramerateLimit::limitMin)
        .def_readonly("limitMax", &FramerateLimit::limitMax);

    // The docstring is empty. The two constructors and the writable fields are bound the same way
    // as for Resolution.
    py::class_<GPUSetup>(m, "GPUSetup", "")
        .def(py::init<>())
        .def(py::init<int32_t, int32_t>())
        .def_readwrite("width", &GPUSetup::width)
        .def_readwrite("height", &GPUSetup::height);

    // Can be built empty. Its three attributes are read-only properties computed from the record,
    // not direct views of its fields.
    py::class_<DeviceInfo>(m, "DeviceInfo", deviceInfoDoc().c_str())
        .def(py::init<>())
        .def_property_readonly("deviceNo",
                               [](const DeviceInfo &self) -> py::object {
                                   // For a record of type KSV_DEVICE_NX4 the number is reported as
                                   // None, whatever deviceNo holds.
                                   if (self.deviceType == KSV_DEVICE_NX4) {
                                       return py::none();
                                   }
                                   return py::int_(self.deviceNo);
                               })
        .def_property_readonly("deviceType", [](const DeviceInfo &self) { return self.deviceType; })
        .def_property_readonly("ipAddress",
                               [](const DeviceInfo &self) -> py::object {
                                   // An empty address string is taken to mean no address and
                                   // becomes None.
                                   if (self.ipAddress.empty()) {
                                       return py::none();
                                   }
                                   return py::str(self.ipAddress);
                               })
        .def("__repr__", [](const DeviceInfo &self) {
            const std::string number =
                self.deviceType == KSV_DEVICE_NX4 ? "None" : std::to_string(self.deviceNo);
            const std::string address = self.ipAddress.empty() ? "None" : self.ipAddress;
            return "(deviceNo=" + number +
                   ",deviceType=" + std::to_string(static_cast<int32_t>(self.deviceType)) +
                   ",ipAddress=" + address + ")";
        });

    // All five fields are writable. deviceCode is an integer; the other four are strings.
    py::class_<NetworkInfo>(m, "NetworkInfo", networkInfoDoc().c_str())
        .def(py::init<>())
        .def_readwrite("ipAddress", &NetworkInfo::ipAddress)
        .def_readwrite("subnetmask", &NetworkInfo::subnetmask)
        .def_readwrite("defaultGateway", &NetworkInfo::defaultGateway)
        .def_readwrite("macAddress", &NetworkInfo::macAddress)
        .def_readwrite("deviceCode", &NetworkInfo::deviceCode)
        .def("__repr__", [](const NetworkInfo &self) {
            // The strings are joined without quotes, so an empty field leaves nothing between its
            // = and the next comma.
            return "(ipAddress=" + self.ipAddress + ",subnetmask=" + self.subnetmask +
                   ",defaultGateway=" + self.defaultGateway + ",macAddress=" + self.macAddress +
                   ",deviceCode=" + std::to_string(self.deviceCode) + ")";
        });

    // Can be built empty, but every field is read-only, so nothing in a header made from Python
    // can be changed afterwards.
    py::class_<Nx4XferHeader>(m, "Nx4XferHeader", nx4XferHeaderDoc().c_str())
        .def(py::init<>())
        .def_readonly("version", &Nx4XferHeader::version)
        .def_readonly("deviceType", &Nx4XferHeader::deviceType)
        .def_readonly("imageNo", &Nx4XferHeader::imageNo)
        .def_readonly("isPacketDropped", &Nx4XferHeader::isPacketDropped)
        .def_readonly("isNoSync", &Nx4XferHeader::isNoSync)
        .def_readonly("isOverSync", &Nx4XferHeader::isOverSync)
        .def_readonly("isPtp", &Nx4XferHeader::isPtp)
        .def_readonly("isTrigger", &Nx4XferHeader::isTrigger)
        .def_readonly("epochTime", &Nx4XferHeader::epochTime);
}
