// The docstrings of Camera's signal, exposure, clock, network, quantization and data-size
// methods, one function per Python method.
#ifndef PYKSVLIB_CAMERA_SIGNAL_DOCSTRINGS_H
#define PYKSVLIB_CAMERA_SIGNAL_DOCSTRINGS_H

#include <string>

namespace cameraSignalDocs {

// The declarations run in getter-then-setter pairs, each function returning its text as a new
// std::string.
std::string syncInMode();
std::string setSyncInMode();
std::string syncOutSignal();
std::string setSyncOutSignal();
std::string syncOutDelay();
std::string setSyncOutDelay();
std::string syncOutWidth();
std::string setSyncOutWidth();
std::string syncOutMagnification();
std::string setSyncOutMagnification();
std::string ledMode();
std::string setLEDMode();
// exposeTime and setExposeTime are split by minExposeTime, a third query on the same setting.
std::string exposeTime();
std::string minExposeTime();
std::string setExposeTime();
// isSupported has no setter partner and sits alone between the exposure and sync-out groups.
std::string isSupported();
std::string syncOutTimes();
std::string setSyncOutTimes();
std::string syncInDelay();
std::string setSyncInDelay();
std::string trigInDelay();
std::string setTrigInDelay();
std::string trigOutWidth();
std::string setTrigOutWidth();
std::string exposeDelay();
std::string setExposeDelay();
std::string ppOutWidth();
std::string setPPOutWidth();
std::string ppOutDelay();
std::string setPPOutDelay();
std::string generalOutSignal();
std::string setGeneralOutSignal();
// Each general signal group ends with a supported-signals query after its getter and setter.
std::string supportedGeneralOutSignal();
std::string generalInSignal();
std::string setGeneralInSignal();
std::string supportedGeneralInSignal();
// externalSyncStatus, macAddress and ipAddress have no setter, while setEPOCTime, setTimeOfDay and
// setNetworkInfo have no getter.
std::string externalSyncStatus();
std::string setEPOCTime();
std::string setTimeOfDay();
std::string macAddress();
std::string ipAddress();
std::string setNetworkInfo();
// The quantization2 pair comes before the plain quantization pair.
std::string quantization2();
std::string setQuantization2();
std::string quantization();
std::string setQuantization();
// The data-size pair is two getters with no setter.
std::string xferDataSize();
std::string maxXferDataSize();

}  // namespace cameraSignalDocs

#endif
