/*
 * Holds a fixed table of the SDK function names that the control interface accepts, each paired
 * with the names of the outputs that can have a value forced onto them. isSdkFunction and
 * hasOutput both look a name up with a linear search over this table. hasOutput then walks the
 * function's blank-separated output list and looks for an exact match with the field. The table is
 * constant, so these lookups take no lock.
 */
#include "sdk_functions.h"

#include <algorithm>
#include <iterator>

namespace ksvsim {

namespace {

// One row of the table: an SDK function name and its forcible outputs.
struct SdkFunction {
    const char *name;
    // An empty string means the function has no output that can be forced.
    const char *outputs;  // the names of its forcible outputs, separated by one blank
};

// Every function of ksvlib.h; the outputs are those that the function applies a forced value to.
constexpr SdkFunction sdkFunctions[] = {
    {"KSV_Initialize", ""},
    {"KSV_DetectDevice", "count"},
    {"KSV_DetectDevice2", "count"},
    {"KSV_GetAdaptersInfoList", "count"},
    {"KSV_DiscoveryDevice", "count"},
    {"KSV_ForceSetNetworkSetting", "ipAddress subnetMask defaultGateway deviceCode"},
    {"KSV_OpenDevice", "handle"},
    {"KSV_OpenDevice2", "handle"},
    {"KSV_CloseDevice", ""},
    {"KSV_ResetDevice", ""},
    {"KSV_ResetSequenceNo", ""},
    {"KSV_GetResolution", "width height"},
    {"KSV_SetResolution", ""},
    {"KSV_GetMaxResolution", "width height"},
    {"KSV_GetResolutionLimit", "widthMax heightMax widthMin heightMin widthStep heightStep"},
    {"KSV_GetFramerateLimit", "framerateMin framerateMax"},
    {"KSV_GetFramerateShutter", "framerate shutter"},
    {"KSV_SetFramerateShutter", ""},
    {"KSV_GetMaxFramerate", "framerate"},
    {"KSV_GetExposeTime", "expOn expOff"},
    {"KSV_SetExposeTime", ""},
    {"KSV_GetMinExposeTime", "expOn expOff"},
    {"KSV_GetColorType", "colorType"},
    {"KSV_GetRingBufferCount", "count"},
    {"KSV_SetRingBufferCount", ""},
    {"KSV_GetXferTimeOut", "single continuous"},
    {"KSV_SetXferTimeOut", ""},
    {"KSV_GetXferDataSize", "size"},
    {"KSV_GetMaxXferDataSize", "size"},
    {"KSV_GetQuantization2", "table"},
    {"KSV_SetQuantization2", ""},
    {"KSV_GetQuantization", "value"},
    {"KSV_SetQuantization", ""},
    {"KSV_GetFanState", "state"},
    {"KSV_SetFanState", ""},
    {"KSV_GetSensorTemperature", "temperature"},
    {"KSV_GetDeviceName", "name"},
    {"KSV_GetDeviceType", "code"},
    {"KSV_GetDeviceVersion", "version"},
    {"KSV_GetSerialNo", "serialNo"},
    {"KSV_IsSupported", "supported"},
    {"KSV_GetLEDMode", "mode"},
    {"KSV_SetLEDMode", ""},
    {"KSV_GetSyncInMode", "mode signal"},
    {"KSV_SetSyncInMode", ""},
    {"KSV_GetSyncOutSignal", "signal"},
    {"KSV_SetSyncOutSignal", ""},
    {"KSV_GetSyncOutDelay", "delay"},
    {"KSV_SetSyncOutDelay", ""},
    {"KSV_GetSyncOutWidth", "width"},
    {"KSV_SetSyncOutWidth", ""},
    {"KSV_GetSyncOutMagnification", "magnification"},
    {"KSV_SetSyncOutMagnification", ""},
    {"KSV_GetSyncOutTimes", "times"},
    {"KSV_SetSyncOutTimes", ""},
    {"KSV_GetSyncInDelay", "delay"},
    {"KSV_SetSyncInDelay", ""},
    {"KSV_GetTrigInDelay", "delay"},
    {"KSV_SetTrigInDelay", ""},
    {"KSV_GetTrigOutWidth", "width"},
    {"KSV_SetTrigOutWidth", ""},
    {"KSV_GetExposeDelay", "delay"},
    {"KSV_SetExposeDelay", ""},
    {"KSV_GetPPOutWidth", "width"},
    {"KSV_SetPPOutWidth", ""},
    {"KSV_GetPPOutDelay", "delay"},
    {"KSV_SetPPOutDelay", ""},
    {"KSV_GetGeneralOutSignal", "type"},
    {"KSV_SetGeneralOutSignal", ""},
    {"KSV_GetSupportedGeneralOutSignal", "supported"},
    {"KSV_GetGeneralInSignal", "type"},
    {"KSV_SetGeneralInSignal", ""},
    {"KSV_GetSupportedGeneralInSignal", "supported"},
    {"KSV_GetExternalSyncStatus", "status frequency"},
    {"KSV_SetEPOCTime", ""},
    {"KSV_SetTimeOfDay", ""},
    {"KSV_GetMacAddress", "macAddress macAddressBytes"},
    {"KSV_GetIPAddress", "ipAddress"},
    {"KSV_SetNetworkInfo", ""},
    {"KSV_BeginXferData", ""},
    {"KSV_EndXferData", ""},
    {"KSV_IsXferring", "state"},
    {"KSV_GetSingleXferData", ""},
    {"KSV_DecodeData", ""},
    {"KSV_DecodeDataMultiThread", ""},
    {"KSV_DecodeDCTData", ""},
    {"KSV_DecodeDCData", ""},
    {"KSV_ExtractSequenceNo", "sequenceNo"},
    {"KSV_ExtractSequenceNo_NX4", "sequenceNo"},
    {"KSV_ExtractNx4XferHeader",
     "version deviceType imageNo isPacketDropped isNoSync isOverSync isPtp isTrigger epochTime"},
    {"KSV_GetTimeCode2EPOC", "epochSeconds"},
    {"KSV_SetWhiteBalanceGain", ""},
    {"KSV_GetAvailableGPUProcess", ""},
    {"KSV_SetupGPUDecode", ""},
    {"KSV_TeardownGPUDecode", ""},
    {"KSV_IsSetupGPUDecode", "isSetup"},
    {"KSV_GetGPULastError", "error"},
    {"KSV_DecodeGPU", ""},
};

// Linear search with exact, case-sensitive comparison; the first matching row is returned, and
// nullptr when no row matches.
const SdkFunction *find(std::string_view function) {
    const auto found = std::find_if(std::begin(sdkFunctions), std::end(sdkFunctions),
                                    [&](const SdkFunction &f) { return function == f.name; });
    return found == std::end(sdkFunctions) ? nullptr : found;
}

}  // namespace

// True only for an exact match with a name in the table.
bool isSdkFunction(std::string_view function) {
    return find(function) != nullptr;
}

// False for an unknown function, for an empty field and for a function whose output list is empty;
// otherwise true only when field equals one whole word of the list, so "width" does not match
// "widthMax".
bool hasOutput(std::string_view function, std::string_view field) {
    const SdkFunction *found = find(function);
    // An empty field would only match an empty word, so it is refused before the scan.
    if (found == nullptr || field.empty()) {
        return false;
    }
    std::string_view outputs = found->outputs;
    while (!outputs.empty()) {
        // find returns npos once no blank is left, and min turns that into the length of the last
        // word. Example: in "width height" the first word ends at 5 and gives "width".
        const size_t end = std::min(outputs.find(' '), outputs.size());
        if (outputs.substr(0, end) == field) {
            return true;
        }
        // Dropping end + 1 characters removes the word and its blank; at the last word min keeps
        // the count within the view, which then empties and ends the loop. Example: after "width"
        // the view becomes "height".
        outputs.remove_prefix(std::min(end + 1, outputs.size()));
    }
    return false;
}

}  // namespace ksvsim
