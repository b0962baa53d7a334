/*
 * Process-wide owner of the cameras: finds USB and network cameras, reads and writes the network
 * records of adapters and devices, and creates Camera objects that it keeps until releaseCameras.
 * create first checks how its arguments combine, then picks a camera in this order: an explicit
 * ip, then a USB device number, then the first network camera found. The single instance starts
 * the SDK when it is built. releaseCameras closes every camera and frees it only when no other
 * thread is inside one of its calls and no frame handler can still run on it; otherwise the camera
 * is kept alive. An optional observer is shown each camera just before that choice.
 */
#include "camera_factory.h"

#include "address_text.h"
#include "detection.h"
#include "interpreter_lock.h"
#include "ksv_exception.h"
#include "sdk_loader.h"

namespace {

// Caps every list read back from the SDK, whatever count the SDK reports.
constexpr size_t maxDevices = KSV_MAX_DEVICE;

// nullptr means no observer is told about released cameras.
CameraFactory::ReleaseObserver releaseObserver = nullptr;

// An empty list means nothing matched; an SDK failure throws KSVException instead.
std::vector<DeviceInfo> detectDevices(const KSV_DETECT_CONDITION &condition) {
    KSV_DETECT_RESULT result{};
    checkResult("KSV_DetectDevice2", KSV_DetectDevice2(&condition, &result));
    return toDeviceInfoList(result);
}

// direct=1 with a targetIP asks that one address; direct=0 searches on the adapter.
KSV_DETECT_CONDITION detectCondition(uint32_t targetFlags, uint32_t adapterIP, uint32_t targetIP,
                                     uint32_t direct) {
    KSV_DETECT_CONDITION condition{};
    condition.targetFlags = targetFlags;
    condition.adapterIP = adapterIP;
    condition.targetIP = targetIP;
    condition.direct = direct;
    return condition;
}

// The MAC address comes out as uppercase hex, and deviceCode is cast to signed.
NetworkInfo toNetworkInfo(const KSV_NETWORK_RECORD &record) {
    NetworkInfo info;
    info.ipAddress = ipToString(record.ipAddress);
    info.subnetmask = ipToString(record.subnetMask);
    info.defaultGateway = ipToString(record.defaultGateway);
    info.macAddress = macToString(record.macAddress);
    info.deviceCode = static_cast<int32_t>(record.deviceCode);
    return info;
}

// Clamping count keeps the loop inside the maxDevices records the callers hand in.
std::vector<NetworkInfo> toNetworkInfoList(uint32_t count, const KSV_NETWORK_RECORD *records) {
    std::vector<NetworkInfo> list;
    for (uint32_t i = 0; i < count && i < maxDevices; ++i) {
        list.push_back(toNetworkInfo(records[i]));
    }
    return list;
}

// Marked noreturn so that the paths in create that end in it need no return value.
[[noreturn]] void throwNoCamera(KSVRESULT code) {
    throw KSVException(KSVException::Message{"couldn't find any camera"}, code);
}

// A USB camera carries ip 0.
std::unique_ptr<Camera> usbCamera(int32_t deviceNo) {
    return std::make_unique<Camera>(KSV_DEVICE_KR5, deviceNo, 0);
}

// A network camera carries device number -1.
std::unique_ptr<Camera> networkCamera(uint32_t ip) {
    return std::make_unique<Camera>(KSV_DEVICE_NX4, -1, ip);
}

}  // namespace

// If initializeSdk throws, the static is left uninitialised, so the next call tries to build the
// factory again.
CameraFactory &CameraFactory::instance() {
    static CameraFactory factory;
    return factory;
}

CameraFactory::CameraFactory() {
    initializeSdk();
}

// Runs during static destruction, after the interpreter is gone.
CameraFactory::~CameraFactory() {
    // At process exit the interpreter has gone: closing the cameras must not touch it.
    interpreterFinished();
    releaseCameras();
}

std::vector<int32_t> CameraFactory::detect() {
    // Left uninitialised; only the entries below count are read.
    KSV_DEVICE_LIST list;  // the SDK fills it; only count and deviceNo are read
    checkResult("KSV_DetectDevice", KSV_DetectDevice(&list));
    std::vector<int32_t> numbers;
    // With count 3, deviceNo entries 0 to 2 are returned in the SDK's order.
    for (uint32_t i = 0; i < list.count && i < maxDevices; ++i) {
        numbers.push_back(static_cast<int32_t>(list.deviceNo[i]));
    }
    return numbers;
}

std::vector<DeviceInfo> CameraFactory::detect2(uint32_t deviceTypeFlags,
                                               const std::string &adapterIP,
                                               const std::string &targetIP) {
    // The checks run in order. For example, flags KSV_DETECT_TARGET_KR5 with both addresses empty
    // passes all of them and searches with adapter 0.
    if (deviceTypeFlags == KSV_DETECT_TARGET_KR5 && (!adapterIP.empty() || !targetIP.empty())) {
        throw WrapperException(
            "adapterIP and targetIP are for a network device, so they cannot be used with "
            "KSV_DETECT_TARGET_KR5.");
    }
    if (!adapterIP.empty() && !targetIP.empty()) {
        throw WrapperException(
            "adapterIP and targetIP cannot be given together. A target is asked directly, not "
            "searched for on an adapter.");
    }
    // When a target is given, deviceTypeFlags is ignored: the search is always a direct NX4 query.
    if (!targetIP.empty()) {
        const uint32_t target = parseIPAddress(targetIP, "targetIP");
        return detectDevices(detectCondition(KSV_DETECT_TARGET_NX4, 0, target, 1));
    }
    const uint32_t adapter = adapterIP.empty() ? 0 : parseIPAddress(adapterIP, "adapterIP");
    return detectDevices(detectCondition(deviceTypeFlags, adapter, 0, 0));
}

Camera *CameraFactory::create(std::optional<int32_t> deviceNo, bool openAuto,
                              std::optional<KSV_DEVICE_TYPE> deviceType, const std::string &ip) {
    // An empty deviceType passes this check and means either kind of camera.
    if (deviceType && *deviceType != KSV_DEVICE_KR5 && *deviceType != KSV_DEVICE_NX4) {
        throw WrapperException("deviceType must be KSV_DEVICE_KR5 or KSV_DEVICE_NX4.");
    }
    if (!ip.empty() && deviceNo) {
        throw WrapperException(
            "ip and deviceNo cannot be given together. ip picks a network camera and deviceNo a "
            "USB camera.");
    }
    // Comparing an empty optional with a value gives false, so this refuses only an explicit KR5.
    if (!ip.empty() && deviceType == KSV_DEVICE_KR5) {
        throw WrapperException(
            "ip is for a network camera, so it cannot be used with deviceType=KSV_DEVICE_KR5.");
    }
    if (deviceNo && deviceType == KSV_DEVICE_NX4) {
        throw WrapperException(
            "deviceNo is for a USB camera, so it cannot be used with deviceType=KSV_DEVICE_NX4. "
            "Pick a network camera by ip.");
    }

    // The address must answer a direct query before a camera is made for it.
    if (!ip.empty()) {
        const uint32_t address = parseIPAddress(ip, "ip");
        if (detectDevices(detectCondition(KSV_DETECT_TARGET_NX4, 0, address, 1)).empty()) {
            throwNoCamera(KSV_ERROR_DETECT_DEVICE);
        }
        return addCamera(networkCamera(address), openAuto);
    }
    // Runs when deviceType is empty or KR5. For example, deviceNo 3 when USB detection finds {0,
    // 1} throws KSV_ERROR_NOT_EXIST_DEVICE_NO.
    if (deviceType != KSV_DEVICE_NX4) {
        const std::vector<int32_t> numbers = detect();
        if (deviceNo) {
            for (int32_t number : numbers) {
                if (number == *deviceNo) {
                    return addCamera(usbCamera(number), openAuto);
                }
            }
            throwNoCamera(KSV_ERROR_NOT_EXIST_DEVICE_NO);
        }
        if (!numbers.empty()) {
            return addCamera(usbCamera(numbers.front()), openAuto);
        }
        if (deviceType == KSV_DEVICE_KR5) {
            throwNoCamera(KSV_ERROR_DETECT_DEVICE);
        }
    }
    // Reached when deviceType is NX4, or when it is empty and no USB camera was found.
    const std::vector<DeviceInfo> found = detect2(KSV_DETECT_TARGET_NX4, "", "");
    if (found.empty()) {
        throwNoCamera(KSV_ERROR_DETECT_DEVICE);
    }
    return addCamera(networkCamera(ipFromString(found.front().ipAddress)), openAuto);
}

std::vector<NetworkInfo> CameraFactory::adapters() {
    // Starts at the array's capacity; the count that comes back is clamped by toNetworkInfoList.
    uint32_t count = maxDevices;
    KSV_NETWORK_RECORD records[maxDevices] = {};
    checkResult("KSV_GetAdaptersInfoList", KSV_GetAdaptersInfoList(&count, records));
    return toNetworkInfoList(count, records);
}

std::vector<NetworkInfo> CameraFactory::discovery(const std::string &adapterIP) {
    const uint32_t adapter = parseIPAddress(adapterIP, "adapterIP");
    uint32_t count = maxDevices;
    KSV_NETWORK_RECORD records[maxDevices] = {};
    checkResult("KSV_DiscoveryDevice", KSV_DiscoveryDevice(adapter, &count, records));
    return toNetworkInfoList(count, records);
}

NetworkInfo CameraFactory::forceSetNetworkSetting(const std::string &adapterIP,
                                                  const NetworkInfo &target, bool temporary) {
    const uint32_t adapter = parseIPAddress(adapterIP, "adapterIP");
    KSV_NETWORK_RECORD setting{};
    // Unlike adapterIP, a field that does not parse quietly becomes 0 here, and a MAC address that
    // does not parse becomes all zero bytes.
    setting.ipAddress = ipFromString(target.ipAddress);
    setting.subnetMask = ipFromString(target.subnetmask);
    setting.defaultGateway = ipFromString(target.defaultGateway);
    const MacAddress mac = macFromString(target.macAddress);
    std::copy(mac.begin(), mac.end(), setting.macAddress);
    setting.deviceCode = static_cast<uint32_t>(target.deviceCode);
    KSV_NETWORK_RECORD result{};
    checkResult("KSV_ForceSetNetworkSetting",
                KSV_ForceSetNetworkSetting(adapter, &setting, temporary ? 1 : 0, &result));
    return toNetworkInfo(result);
}

// The camera is stored before open, so when open throws, the factory still owns it and
// releaseCameras closes it later.
Camera *CameraFactory::addCamera(std::unique_ptr<Camera> camera, bool openAuto) {
    Camera *added = camera.get();
    cameras.push_back(std::move(camera));
    if (openAuto) {
        added->open();
    }
    return added;
}

void CameraFactory::releaseCameras() {
    // Indexes, not iterators: close can let other threads run, which may register cameras.
    for (size_t i = 0; i < cameras.size(); ++i) {
        // Checked again after close, because close can let other threads run.
        if (cameras[i]) {
            cameras[i]->close();
        }
        if (cameras[i]) {
            if (releaseObserver != nullptr) {
                releaseObserver(cameras[i].get());
            }
            // release() gives up ownership without deleting the camera, so a late caller still
            // finds it valid.
            if (cameras[i]->callsWaiting.any() || cameras[i]->xferMayCallBack) {
                // Another thread is inside a call of this camera that let go of the interpreter
                // lock, and uses the camera again when it takes the lock back; or the SDK did not
                // confirm that its transfer stopped, so a frame handler may still run on the
                // camera. The camera is closed but not freed.
                cameras[i].release();
            } else {
                cameras[i].reset();
            }
        }
    }
    // size() is read again on every pass, so cameras registered during the loop are handled too.
    cameras.clear();
}

void CameraFactory::setReleaseObserver(ReleaseObserver observer) {
    releaseObserver = observer;
}

// instance() throws if it cannot start the SDK, and the catch absorbs that as well.
void cleanupCameras() {
    try {
        CameraFactory::instance().releaseCameras();
    } catch (...) {
        // At interpreter shutdown there is nobody to report to; a factory that could not start
        // the SDK holds no camera anyway.
    }
}
