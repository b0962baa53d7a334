/*
 * Builds the docstring text for the Camera signal, exposure, clock, network, quantization and
 * data-size methods, one function per method, each returning a fresh std::string composed through
 * the Docstring builder's summary, paragraph, section and line steps. Sentences that recur across
 * methods are kept as shared constants and shared Entry records. Every summary ending in (NX-4) is
 * built through nx4, directly or through nx4Getter and nx4Setter, while the others start from a
 * plain Docstring(). Nothing is cached: each call rebuilds its text, and defineCameraSignalMethods
 * calls these functions while registering the methods.
 */
#include "camera_signal_docstrings.h"

#include "docstring.h"

namespace cameraSignalDocs {

namespace {

using Entry = Docstring::Entry;

// restartLine is shared by the texts of setSyncInMode, setSyncOutSignal, setSyncOutDelay,
// setSyncOutWidth and setLEDMode; setQuantization writes its own, differently worded restart
// sentence, so editing this constant does not reach it.
constexpr const char *restartLine = "Restarting the device will reset this setting.";
// openingLine appears only in setSyncOutMagnification and setExposeTime.
constexpr const char *openingLine = "Opening the device will reset this setting.";
// roundedUpLine and errorLine are one sentence split over two lines and appear only together and
// in this order, in the delay, width and exposure-time texts; placing one without the other would
// leave a broken sentence.
constexpr const char *roundedUpLine = "The value less than 100nsec is rounded up,";
constexpr const char *errorLine = "so an error will occur.";

// The summaries that end with "(NX-4)" fill line 1 to the full width, their quotes counted once.
Docstring nx4(const std::string &summary) {
    // Returned by value so a caller can chain section or paragraph onto the temporary and call
    // str() within the same expression, as generalOutSignal and the other direct users of nx4 do;
    // the 50 passed to summary is the same for every summary built through here.
    Docstring doc;
    doc.summary(summary, 50);
    return doc;
}

// A getter of one NX-4 value: its summary and its "Returns" entry.
std::string nx4Getter(const std::string &summary, const Entry &result) {
    // Covers the NX-4 getters whose text is only a summary and one Returns entry, such as
    // syncInDelay or macAddress.
    return nx4(summary).section("Returns", {result}).str();
}

// A setter of one NX-4 value: its summary and its parameter.
std::string nx4Setter(const std::string &summary, const Entry &parameter) {
    // Covers the NX-4 setters that take one documented parameter and need no paragraph, such as
    // setSyncInDelay or setQuantization2.
    return nx4(summary).section("Parameters", {parameter}).str();
}

// Namespace-scope objects are initialized before any function of this file runs, so the docstring
// functions can copy them freely. supportedResult backs isSupported and both supportedGeneral
// checks; portNoParameter is the first parameter of the four general signal getters and setters.
const Entry supportedResult{"bool", {"True if supported, false otherwise."}};
const Entry portNoParameter{"portNo : int", {"the port number."}};

}  // namespace

// Describes the pair returned to Python as (mode, polarity); the polarity element is only
// meaningful under external sync, with KSV_SIGNAL_POSI reported otherwise.
std::string syncInMode() {
    return Docstring()
        .summary("Get synchronous signal input mode.")
        .paragraph({"Gets the input mode (Internal/External) and the",
                    "polarity of the synchronization signal. The",
                    "polarity is valid only when external",
                    "synchronization is set; in any other mode", "KSV_SIGNAL_POSI is returned."})
        .section("Returns",
                 {Entry{"(KSV_SYNC_MODE, KSV_SIGNAL)", {"(sync input mode, signal polarity)."}}})
        .str();
}

// The parameter names mode and signal must match py::arg("mode") and py::arg("signal") in
// defineCameraSignalMethods, where signal defaults to KSV_SIGNAL_POSI.
std::string setSyncInMode() {
    return Docstring()
        .summary("Set synchronous signal input mode.")
        .paragraph({restartLine, "Changing the mode resets the sync output",
                    "magnification rate to x1.", "Set the exposure time and framerate before",
                    "synchronizing to an external device."})
        .section("Parameters",
                 {Entry{"mode : KSV_SYNC_MODE(enum)",
                        {"the sync input mode (Internal/External)", "to set."}},
                  Entry{"signal : KSV_SIGNAL(enum)", {"the polarity (positive/negative) to set."}}})
        .str();
}

std::string syncOutSignal() {
    return Docstring()
        .summary("Get polarity of synchronization signal output.")
        .section("Returns",
                 {Entry{"KSV_SIGNAL(enum)", {"the signal polarity (positive/negative)."}}})
        .str();
}

std::string setSyncOutSignal() {
    return Docstring()
        .summary("Set polarity of synchronization signal output.")
        .paragraph({restartLine})
        .section("Parameters",
                 {Entry{"signal : KSV_SIGNAL(enum)", {"the polarity (positive/negative) to set."}}})
        .str();
}

std::string syncOutDelay() {
    return Docstring()
        .summary("Get delay of synchronization signal output.")
        .paragraph({roundedUpLine, errorLine})
        .section("Returns", {Entry{"int", {"the delay in ns."}}})
        .str();
}

std::string setSyncOutDelay() {
    return Docstring()
        .summary("Set delay of synchronization signal output.")
        .paragraph({restartLine, roundedUpLine, errorLine})
        .section("Parameters", {Entry{"delay : int", {"the delay in ns to set."}}})
        .str();
}

std::string syncOutWidth() {
    return Docstring()
        .summary("Get output width of synchronization signal.")
        .paragraph({roundedUpLine, errorLine})
        .section("Returns", {Entry{"int", {"the output width in ns."}}})
        .str();
}

std::string setSyncOutWidth() {
    return Docstring()
        .summary("Set output width of synchronization signal.")
        .paragraph({restartLine, "Changing the output width resets the output",
                    "magnification rate to x1.", roundedUpLine, errorLine})
        .section("Parameters", {Entry{"width : int", {"the output width in ns to set."}}})
        .str();
}

std::string syncOutMagnification() {
    return Docstring()
        .summary("Get output magnification of the sync signal.")
        .section("Returns", {Entry{"int",
                                   {"the output magnification rate, where 0 means",
                                    "x0.5 (KSV_SYNC_OUT_MAGNIFICATION_0_5)."}}})
        .str();
}

std::string setSyncOutMagnification() {
    // The second description line is one character wider than the others, as established.
    return Docstring()
        .summary("Set output magnification of the sync signal.")
        .paragraph({openingLine, "Changing the framerate or the exposure/non-exposure",
                    "time also resets the rate to x1."})
        .section("Parameters", {Entry{"magnification : int",
                                      {"the rate to set: 2 for 2x, 4 for 4x, 0 for",
                                       "0.5x (KSV_SYNC_OUT_MAGNIFICATION_0_5)."}}})
        .str();
}

std::string ledMode() {
    return Docstring()
        .summary("Get the LED state of the device.")
        .section("Returns", {Entry{"bool", {"True if the LED is on, false otherwise."}}})
        .str();
}

std::string setLEDMode() {
    return Docstring()
        .summary("Set the LED state of the device.")
        .paragraph({restartLine})
        .section("Parameters",
                 {Entry{"mode : bool", {"True turns the LED on, false turns it off."}}})
        .str();
}

// The pair is (exposure, non-exposure) in ns, the same order as setExposeTime's expOn and expOff.
std::string exposeTime() {
    return Docstring()
        .summary("Get exposure/non-exposure time of the device.")
        .paragraph({"The value changes when the framerate and shutter", "speed change.",
                    roundedUpLine, errorLine})
        .section("Returns", {Entry{"(int, int)", {"(exposure, non-exposure) time in ns."}}})
        .str();
}

std::string minExposeTime() {
    return Docstring()
        .summary("Get minimum exposure/non-exposure time.")
        .paragraph({roundedUpLine, errorLine})
        .section("Returns",
                 {Entry{"(int, int)", {"(minimum exposure, minimum non-exposure) time", "in ns."}}})
        .str();
}

// expOn and expOff follow the py::arg names and order of the binding; the paragraph joins
// openingLine, a three-line note about framerateShutter, and the rounding pair.
std::string setExposeTime() {
    return Docstring()
        .summary("Set exposure/non-exposure time of the device.")
        .paragraph({openingLine, "The result of framerateShutter is no longer valid",
                    "once the exposure/non-exposure time is set", "directly with this function.",
                    roundedUpLine, errorLine})
        .section("Parameters", {Entry{"expOn : int", {"the exposure time in ns to set."}},
                                Entry{"expOff : int", {"the non-exposure time in ns to set."}}})
        .str();
}

// Unlike the NX-4 checks, isSupported is built from a plain summary with its own paragraph, then
// shares supportedResult for its Returns section.
std::string isSupported() {
    return Docstring()
        .summary("Check whether the feature is supported.")
        .paragraph({"Checks whether the connected camera supports the", "given capability."})
        .section("Parameters",
                 {Entry{"capability : KSV_CAPABILITY(enum)", {"the capability to check."}}})
        .section("Returns", {supportedResult})
        .str();
}

// From here to setPPOutDelay each getter and setter is a one-liner over nx4Getter or nx4Setter; a
// new NX-4 value of the same shape needs only a summary ending in (NX-4) and one Entry.
std::string syncOutTimes() {
    return nx4Getter("Get output times of the sync signal.(NX-4)",
                     {"KSV_SYNC_OUT_TIMES(enum)", {"the output times of the sync signal."}});
}

std::string setSyncOutTimes() {
    return nx4Setter("Set output times of the sync signal.(NX-4)",
                     {"times : KSV_SYNC_OUT_TIMES(enum)", {"the output times to set."}});
}

std::string syncInDelay() {
    return nx4Getter("Get delay of sync signal input.(NX-4)", {"int", {"the delay in ns."}});
}

std::string setSyncInDelay() {
    return nx4Setter("Set delay of sync signal input.(NX-4)",
                     {"delay : int", {"the delay in ns to set."}});
}

std::string trigInDelay() {
    return nx4Getter("Get delay of trigger signal input.(NX-4)", {"int", {"the delay in ns."}});
}

std::string setTrigInDelay() {
    return nx4Setter("Set delay of trigger signal input.(NX-4)",
                     {"delay : int", {"the delay in ns to set."}});
}

std::string trigOutWidth() {
    return nx4Getter("Get width of trigger signal output.(NX-4)",
                     {"int", {"the output width in ns."}});
}

std::string setTrigOutWidth() {
    return nx4Setter("Set width of trigger signal output.(NX-4)",
                     {"width : int", {"the output width in ns to set."}});
}

std::string exposeDelay() {
    return nx4Getter("Get delay of exposure.(NX-4)", {"int", {"the delay in ns."}});
}

std::string setExposeDelay() {
    return nx4Setter("Set delay of exposure.(NX-4)", {"delay : int", {"the delay in ns to set."}});
}

std::string ppOutWidth() {
    return nx4Getter("Get width of PP signal output.(NX-4)", {"int", {"the output width in ns."}});
}

std::string setPPOutWidth() {
    return nx4Setter("Set width of PP signal output.(NX-4)",
                     {"width : int", {"the output width in ns to set."}});
}

std::string ppOutDelay() {
    return nx4Getter("Get delay of PP signal output.(NX-4)", {"int", {"the delay in ns."}});
}

std::string setPPOutDelay() {
    return nx4Setter("Set delay of PP signal output.(NX-4)",
                     {"delay : int", {"the delay in ns to set."}});
}

// Needs both a parameter and a result, which neither nx4Getter nor nx4Setter provides, so it
// chains two sections onto nx4 directly; the other general signal texts also call nx4 directly,
// since they need two sections or two parameters.
std::string generalOutSignal() {
    return nx4("Get general output signal of the port.(NX-4)")
        .section("Parameters", {portNoParameter})
        .section("Returns",
                 {Entry{"KSV_GENERAL_OUT_SIGNAL_TYPE(enum)", {"the signal type of the port."}}})
        .str();
}

std::string setGeneralOutSignal() {
    return nx4("Set general output signal to the port.(NX-4)")
        .section("Parameters", {portNoParameter, Entry{"type : KSV_GENERAL_OUT_SIGNAL_TYPE(enum)",
                                                       {"the signal type to set."}}})
        .str();
}

std::string supportedGeneralOutSignal() {
    return nx4("Check if the output signal is supported.(NX-4)")
        .section("Parameters",
                 {Entry{"type : KSV_GENERAL_OUT_SIGNAL_TYPE(enum)", {"the signal type to check."}}})
        .section("Returns", {supportedResult})
        .str();
}

std::string generalInSignal() {
    return nx4("Get general input signal of the port.(NX-4)")
        .section("Parameters", {portNoParameter})
        .section("Returns",
                 {Entry{"KSV_GENERAL_IN_SIGNAL_TYPE(enum)", {"the signal type of the port."}}})
        .str();
}

std::string setGeneralInSignal() {
    return nx4("Set general input signal to the port.(NX-4)")
        .section("Parameters", {portNoParameter, Entry{"type : KSV_GENERAL_IN_SIGNAL_TYPE(enum)",
                                                       {"the signal type to set."}}})
        .str();
}

std::string supportedGeneralInSignal() {
    return nx4("Check if the input signal is supported.(NX-4)")
        .section("Parameters",
                 {Entry{"type : KSV_GENERAL_IN_SIGNAL_TYPE(enum)", {"the signal type to check."}}})
        .section("Returns", {supportedResult})
        .str();
}

// The status codes 0 to 3 come in the first element of the returned pair and the frequency in Hz
// in the second.
std::string externalSyncStatus() {
    return nx4("Get external sync status.(NX-4)")
        .paragraph({"Gets the external sync status and its frequency.",
                    "Status: 0 no sync, 1 synced, 2 no signal,", "3 over sync."})
        .section("Returns", {Entry{"(int, int)", {"(sync status, frequency in Hz)."}}})
        .str();
}

// The six entries carry empty description lists, so only their name and type lines appear; their
// names and order match the six py::arg names given to setEPOCTime.
std::string setEPOCTime() {
    return nx4("Set camera clock by date and time.(NX-4)")
        .section("Parameters",
                 {Entry{"year : int", {}}, Entry{"month : int", {}}, Entry{"day : int", {}},
                  Entry{"hour : int", {}}, Entry{"minute : int", {}}, Entry{"second : int", {}}})
        .str();
}

// setTimeOfDay sets the same clock from a single epochSeconds value, so it fits nx4Setter.
std::string setTimeOfDay() {
    return nx4Setter("Set camera clock by epoch time.(NX-4)",
                     {"epochSeconds : int", {"the epoch time in seconds to set."}});
}

std::string macAddress() {
    return nx4Getter("Get MAC address of the device.(NX-4)",
                     {"str", {"the MAC address. (e.g. \"00:11:22:33:44:55\")"}});
}

std::string ipAddress() {
    return nx4Getter("Get IP address of the device.(NX-4)",
                     {"str", {"the IP address. (e.g. \"192.168.0.10\")"}});
}

// value is bound with py::arg("value") = "", so callers may omit it; the text names the types for
// which an address string applies.
std::string setNetworkInfo() {
    return nx4("Set network information to the device.(NX-4)")
        .section(
            "Parameters",
            {Entry{"type : KSV_NETWORK_INFO_TYPE(enum)",
                   {"the type of the setting:", "IPADDRESS/NETMASK/GATEWAY/DHCP_ON/DHCP_OFF."}},
             Entry{"value : str or int",
                   {"the value to set; an IP address string can be",
                    "used for IPADDRESS, NETMASK and GATEWAY."}}})
        .str();
}

// quantization2 and setQuantization2 are the NX-4 table calls and go through the helpers; the 64
// stated here is the same table length stated for quantization and setQuantization.
std::string quantization2() {
    return nx4Getter("Get quantization table of the device.(NX-4)",
                     {"list of int", {"the quantization table (64 values)."}});
}

std::string setQuantization2() {
    return nx4Setter("Set quantization table to the device.(NX-4)",
                     {"table : list of int", {"the quantization table to set (64 values)."}});
}

// Built without nx4 because this getter is not limited to NX-4; its text points NX-4 users to
// quantization2.
std::string quantization() {
    return Docstring()
        .summary("Get quantization table stored in the device.")
        .paragraph({"The table is read one entry at a time, which",
                    "issues 64 commands to the device; an NX-4 reads",
                    "the whole table at once with quantization2()."})
        .section("Returns", {Entry{"list(int)", {"the quantization table of 64 values."}}})
        .str();
}

std::string setQuantization() {
    return Docstring()
        .summary("Set quantization table to the device.")
        .paragraph({"The table is written one entry at a time, which",
                    "issues 64 commands to the device; an NX-4 writes",
                    "the whole table at once with setQuantization2().",
                    "Restarting the device resets this setting."})
        .section("Parameters",
                 {Entry{"table : list(int)", {"the quantization table of 64 values."}}})
        .str();
}

// xferDataSize reports the current resolution and maxXferDataSize the largest one; the second text
// advises sizing buffers by the maximum so that one buffer serves any resolution.
std::string xferDataSize() {
    return Docstring()
        .summary("Get transfer data size of current resolution.")
        .section("Returns", {Entry{"int", {"the size in bytes of one compressed frame."}}})
        .str();
}

std::string maxXferDataSize() {
    return Docstring()
        .summary("Get transfer data size of max resolution.")
        .paragraph({"Allocate a buffer of this size to hold a frame of",
                    "any resolution the camera supports."})
        .section(
            "Returns",
            {Entry{"int",
                   {"the size in bytes of one compressed frame at", "the maximum resolution."}}})
        .str();
}

}  // namespace cameraSignalDocs
