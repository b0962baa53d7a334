// Detection, the adapter list, discovery and forced network settings.
#include <set>
#include <utility>

#include "control_state/call_args.h"
#include "control_state/reported_list.h"
#include "ksvlib.h"
#include "rig/detect_result.h"
#include "rig/rig_state.h"
#include "rig/transports.h"
#include "sdk_call/sdk_call.h"

using namespace ksvsim;

namespace {

// What a search sees of the rig, taken in one go so that the search can wait without the lock.
struct RigSnapshot {
    // The rig generation at snapshot time. detect hands it to rememberDetected together with the
    // ids it found.
    uint64_t generation;
    std::vector<std::pair<int32_t, uint64_t>> usbCameras;  // device number, camera id
    NetworkView network;
    std::vector<uint64_t> networkIds;          // camera id of network.devices[i]
    std::vector<uint32_t> networkDeviceCodes;  // device code of network.devices[i]
};

// Everything is copied in one pass under RigState's with(), so all fields describe the same state
// of the rig. Searches then run on the copy without holding the lock. Cameras with a network part
// go to the two network lists, and every other camera goes to usbCameras with its device number.
RigSnapshot snapshot() {
    return RigState::instance().with([](Rig &rig) {
        RigSnapshot taken{rig.generation, {}, rig.networkView(), {}, {}};
        for (Camera &camera : rig.cameras()) {
            if (camera.network) {
                taken.networkIds.push_back(camera.id());
                taken.networkDeviceCodes.push_back(
                    static_cast<uint32_t>(camera.model().deviceCode));
            } else {
                taken.usbCameras.emplace_back(camera.deviceNo(), camera.id());
            }
        }
        return taken;
    });
}

// The USB cameras that the bus enumerates, as device number and camera id.
std::vector<std::pair<int32_t, uint64_t>> enumerateUsb(const UsbBus &bus, const RigSnapshot &rig) {
    // Only device numbers are handed to the bus; its answer is mapped back to cameras below.
    std::vector<int32_t> pluggedIn;
    for (const auto &camera : rig.usbCameras) {
        pluggedIn.push_back(camera.first);
    }
    std::vector<std::pair<int32_t, uint64_t>> found;
    // The result follows the bus's order. A device number shared by two cameras yields both of
    // them, and a number the bus returns that no camera has is dropped.
    for (const int32_t deviceNo : bus.enumerate(pluggedIn)) {
        for (const auto &camera : rig.usbCameras) {
            if (camera.first == deviceNo) {
                found.push_back(camera);
            }
        }
    }
    return found;
}

// The smallest device number that none of `used` has, for made-up list entries.
template <typename Entries, typename DeviceNoOf>
uint32_t unusedDeviceNo(const Entries &used, DeviceNoOf &&deviceNoOf) {
    // For example, used numbers {0, 1, 3} give 2, and an empty list gives 0.
    std::set<uint32_t> taken;
    for (const auto &entry : used) {
        taken.insert(deviceNoOf(entry));
    }
    uint32_t deviceNo = 0;
    while (taken.count(deviceNo) != 0) {
        ++deviceNo;
    }
    return deviceNo;
}

KSV_NETWORK_RECORD networkRecord(uint32_t ip, uint32_t mask, uint32_t gateway,
                                 const MacAddress &mac, uint32_t deviceCode) {
    KSV_NETWORK_RECORD record{};
    record.ipAddress = ip;
    record.subnetMask = mask;
    record.defaultGateway = gateway;
    std::copy(mac.begin(), mac.end(), record.macAddress);
    record.deviceCode = deviceCode;
    return record;
}

// Writes a list of records to the caller's count and array; *count holds the capacity.
KSVRESULT reportRecords(const char *function, std::vector<KSV_NETWORK_RECORD> records,
                        uint32_t *count, KSV_NETWORK_RECORD *out) {
    *count = reportedList(function, records, *count);
    // *count is set from reportedList with the caller's capacity, and then every record left in
    // `records` is copied to out.
    std::copy(records.begin(), records.end(), out);
    return KSV_SUCCEEDED;
}

// One detection entry, kept until it is copied into the caller's three parallel arrays.
struct Detected {
    uint32_t deviceNo;
    uint32_t deviceType;
    uint32_t ipAddress;
};

// The arguments of a list's call, ending in the capacity that the caller passes in *count: its
// value, or the null pointer.
template <typename... NamesAndValues>
std::string listArgs(const uint32_t *count, NamesAndValues... namesAndValues) noexcept {
    // *count is read only when the pointer is non-null, so the call record can be built before the
    // null check inside the call.
    return count == nullptr ? callArgs(namesAndValues..., "count", count)
                            : callArgs(namesAndValues..., "count", *count);
}

// When condition is null, the record shows the null pointer instead of reading its fields.
std::string conditionArgs(const KSV_DETECT_CONDITION *condition) {
    if (condition == nullptr) {
        return callArgs("condition", condition);
    }
    return callArgs("targetFlags", condition->targetFlags, "adapterIP", condition->adapterIP,
                    "targetIP", condition->targetIP, "direct", condition->direct);
}

// 5 for a condition that asks for something impossible: unknown model bits, a direct ask without
// a target, or network fields on a search of USB cameras only.
KSVRESULT checkCondition(const KSV_DETECT_CONDITION &condition) {
    // KSV_DETECT_TARGET_ALL is matched by equality as well as through the NX4 bit. For example,
    // flags holding KR5 alone make network false, and then a nonzero adapterIP gives
    // KSV_ERROR_ILLEGAL_ARG.
    const uint32_t flags = condition.targetFlags;
    const bool network = flags == KSV_DETECT_TARGET_ALL || (flags & KSV_DETECT_TARGET_NX4) != 0;
    // direct may only be 0 or 1, and a direct ask needs a nonzero targetIP.
    if ((flags & ~(KSV_DETECT_TARGET_KR5 | KSV_DETECT_TARGET_NX4)) != 0 || condition.direct > 1 ||
        (condition.direct == 1 && condition.targetIP == 0) ||
        (!network && (condition.adapterIP != 0 || condition.targetIP != 0 || condition.direct))) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    return KSV_SUCCEEDED;
}

// The network cameras that answer a condition: a direct ask of targetIP, or a discovery on the
// adapter (or all of them) that keeps only targetIP's answer when one is given. Indexes into
// rig.network.devices.
KSVRESULT searchNetwork(const VirtualNetwork &network, const RigSnapshot &rig,
                        const KSV_DETECT_CONDITION &condition, std::vector<size_t> &answers) {
    // A direct ask yields at most one answer. answers is cleared and filled even when the ask
    // fails, and the ask's result is returned as it is.
    if (condition.direct == 1) {
        std::optional<size_t> answer;
        const KSVRESULT result =
            network.ask(rig.network, condition.adapterIP, condition.targetIP, answer);
        answers.clear();
        if (answer) {
            answers.push_back(*answer);
        }
        return result;
    }
    // A failed discovery returns its own result; the targetIP filter is applied only after a
    // successful one.
    if (const KSVRESULT result = network.discover(rig.network, condition.adapterIP, answers)) {
        return result;
    }
    // For example, answers {0, 2, 3} where only device 2 has targetIP become {2}. No match leaves
    // an empty list and still succeeds.
    if (condition.targetIP != 0) {
        std::vector<size_t> matching;
        for (const size_t i : answers) {
            if (rig.network.devices[i].ip == condition.targetIP) {
                matching.push_back(i);
            }
        }
        answers = std::move(matching);
    }
    return KSV_SUCCEEDED;
}

}  // namespace

// This lists USB cameras only. A missing bus library gives KSV_ERROR_MODULE_LOAD before list is
// checked.
KSVLIB_API KSVRESULT KSV_DetectDevice(KSV_DEVICE_LIST *list) {
    return sdkCall("KSV_DetectDevice", "", Availability::afterStart, [&]() -> KSVRESULT {
        const UsbBus *bus = usbBus();
        if (bus == nullptr) {
            return KSV_ERROR_MODULE_LOAD;
        }
        if (list == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        std::vector<uint32_t> deviceNos;
        for (const auto &camera : enumerateUsb(*bus, snapshot())) {
            deviceNos.push_back(static_cast<uint32_t>(camera.first));
        }
        // reportedList gets KSV_MAX_DEVICE as its capacity, plus a maker of made-up entries that
        // picks an unused device number. The count is what reportedList returns, and the copy
        // writes every number left in deviceNos.
        list->count = reportedList(
            "KSV_DetectDevice", deviceNos, KSV_MAX_DEVICE, [](const std::vector<uint32_t> &used) {
                return unusedDeviceNo(used, [](uint32_t deviceNo) { return deviceNo; });
            });
        std::copy(deviceNos.begin(), deviceNos.end(), list->deviceNo);
        return KSV_SUCCEEDED;
    });
}

namespace {

// Both component libraries must be loaded, even when the condition asks for only one kind of
// camera.
KSVRESULT detect(const KSV_DETECT_CONDITION *condition, KSV_DETECT_RESULT *result) {
    const UsbBus *bus = usbBus();
    const VirtualNetwork *network = virtualNetwork();
    if (bus == nullptr || network == nullptr) {
        return KSV_ERROR_MODULE_LOAD;
    }
    if (condition == nullptr || result == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    if (const KSVRESULT check = checkCondition(*condition)) {
        return check;
    }
    const uint32_t flags = condition->targetFlags;
    // One snapshot serves both searches, so the USB list, the network list and the remembered
    // generation all match.
    const RigSnapshot rig = snapshot();
    std::vector<Detected> detected;
    std::vector<uint64_t> cameraIds;
    // USB entries come first in the result, followed by network entries.
    if (flags == KSV_DETECT_TARGET_ALL || (flags & KSV_DETECT_TARGET_KR5) != 0) {
        for (const auto &camera : enumerateUsb(*bus, rig)) {
            detected.push_back({static_cast<uint32_t>(camera.first), KSV_DEVICE_KR5, 0});
            cameraIds.push_back(camera.second);
        }
    }
    if (flags == KSV_DETECT_TARGET_ALL || (flags & KSV_DETECT_TARGET_NX4) != 0) {
        std::vector<size_t> answers;
        // A failed network search returns without writing *result and without remembering any ids.
        if (const KSVRESULT searched = searchNetwork(*network, rig, *condition, answers)) {
            return searched;
        }
        for (const size_t i : answers) {
            // A network camera has no device number.
            detected.push_back({0xFFFFFFFFu, KSV_DEVICE_NX4, rig.network.devices[i].ip});
            cameraIds.push_back(rig.networkIds[i]);
        }
    }
    *result = KSV_DETECT_RESULT{};
    // Made-up entries are KR5 cameras with an unused device number and IP 0.
    result->count = reportedList(
        "KSV_DetectDevice2", detected, KSV_MAX_DEVICE, [](const std::vector<Detected> &used) {
            const uint32_t deviceNo =
                unusedDeviceNo(used, [](const Detected &entry) { return entry.deviceNo; });
            return Detected{deviceNo, KSV_DEVICE_KR5, 0};
        });
    for (size_t i = 0; i < detected.size(); ++i) {
        result->deviceNo[i] = detected[i].deviceNo;
        result->deviceType[i] = detected[i].deviceType;
        result->ipAddress[i] = detected[i].ipAddress;
    }
    // The camera ids are remembered in the order of the listed entries, together with the
    // snapshot's generation.
    rememberDetected(rig.generation, std::move(cameraIds));
    return KSV_SUCCEEDED;
}

}  // namespace

KSVLIB_API KSVRESULT KSV_DetectDevice2(const KSV_DETECT_CONDITION *condition,
                                       KSV_DETECT_RESULT *result) {
    return sdkCall("KSV_DetectDevice2", conditionArgs(condition), Availability::afterStart,
                   [&] { return detect(condition, result); });
}

// Only the network library is needed here. Adapter records carry device code 0.
KSVLIB_API KSVRESULT KSV_GetAdaptersInfoList(uint32_t *count, KSV_NETWORK_RECORD *adapters) {
    return sdkCall(
        "KSV_GetAdaptersInfoList", listArgs(count), Availability::afterStart, [&]() -> KSVRESULT {
            if (virtualNetwork() == nullptr) {
                return KSV_ERROR_MODULE_LOAD;
            }
            if (count == nullptr || adapters == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            std::vector<KSV_NETWORK_RECORD> records;
            for (const NetAdapter &adapter : snapshot().network.adapters) {
                records.push_back(
                    networkRecord(adapter.ip, adapter.mask, adapter.gateway, adapter.mac, 0));
            }
            return reportRecords("KSV_GetAdaptersInfoList", std::move(records), count, adapters);
        });
}

KSVLIB_API KSVRESULT KSV_DiscoveryDevice(uint32_t adapterIP, uint32_t *count,
                                         KSV_NETWORK_RECORD *devices) {
    return sdkCall(
        "KSV_DiscoveryDevice", listArgs(count, "adapterIP", adapterIP), Availability::afterStart,
        [&]() -> KSVRESULT {
            const VirtualNetwork *network = virtualNetwork();
            if (network == nullptr) {
                return KSV_ERROR_MODULE_LOAD;
            }
            if (count == nullptr || devices == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            const RigSnapshot rig = snapshot();
            std::vector<size_t> answers;
            // adapterIP is passed to discover as given, with no check here.
            if (const KSVRESULT result = network->discover(rig.network, adapterIP, answers)) {
                return result;
            }
            std::vector<KSV_NETWORK_RECORD> records;
            for (const size_t i : answers) {
                const NetDevice &device = rig.network.devices[i];
                // The device code comes from the snapshot's list at the same index as the device.
                records.push_back(networkRecord(device.ip, device.mask, device.gateway, device.mac,
                                                rig.networkDeviceCodes[i]));
            }
            return reportRecords("KSV_DiscoveryDevice", std::move(records), count, devices);
        });
}

namespace {

// Builds the call record and catches any exception, because the function is noexcept. The MAC is
// copied into a MacAddress so formatMac can format it.
std::string forceArgs(uint32_t adapterIP, const KSV_NETWORK_RECORD *setting,
                      uint32_t temporary) noexcept {
    if (setting == nullptr) {
        return callArgs("adapterIP", adapterIP, "setting", setting, "temporary", temporary);
    }
    MacAddress mac{};
    std::copy(std::begin(setting->macAddress), std::end(setting->macAddress), mac.begin());
    try {
        return callArgs("adapterIP", adapterIP, "ipAddress", setting->ipAddress, "subnetMask",
                        setting->subnetMask, "defaultGateway", setting->defaultGateway,
                        "macAddress", formatMac(mac), "deviceCode", setting->deviceCode,
                        "temporary", temporary);
    } catch (...) {
        return std::string();  // without memory the call record stays empty
    }
}

}  // namespace

KSVLIB_API KSVRESULT KSV_ForceSetNetworkSetting(uint32_t adapterIP,
                                                const KSV_NETWORK_RECORD *setting,
                                                uint32_t temporary, KSV_NETWORK_RECORD *result) {
    return sdkCall(
        "KSV_ForceSetNetworkSetting", forceArgs(adapterIP, setting, temporary),
        Availability::afterStart, [&]() -> KSVRESULT {
            const VirtualNetwork *network = virtualNetwork();
            if (network == nullptr) {
                return KSV_ERROR_MODULE_LOAD;
            }
            // temporary must be 0 or 1; it is passed on to rig.force as a bool.
            if (setting == nullptr || result == nullptr || temporary > 1) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            MacAddress mac{};
            std::copy(std::begin(setting->macAddress), std::end(setting->macAddress), mac.begin());
            // The device code of the setting is not sent: the camera keeps its own.
            return RigState::instance().with([&](Rig &rig) -> KSVRESULT {
                size_t device = 0;
                // The whole force runs under one lock. forceTarget searches a networkView taken
                // inside that lock, and the index it returns is then used on networkCameras() of
                // the same rig state.
                if (const KSVRESULT found = network->forceTarget(
                        rig.networkView(), adapterIP, mac, setting->ipAddress, setting->subnetMask,
                        setting->defaultGateway, device)) {
                    return found;
                }
                Camera &camera = *rig.networkCameras()[device];
                rig.force(camera,
                          {setting->ipAddress, setting->subnetMask, setting->defaultGateway},
                          temporary == 1);
                // The result is read back from the camera after the force, so it shows the setting
                // the camera now holds.
                const NetworkSetting &now = camera.network->setting;
                *result = networkRecord(now.ip, now.mask, now.gateway, camera.network->mac,
                                        static_cast<uint32_t>(camera.model().deviceCode));
                // Forced outputs can change four fields of the result; the MAC is always the
                // camera's own.
                const char *function = "KSV_ForceSetNetworkSetting";
                applyForcedOutput(function, "ipAddress", &result->ipAddress);
                applyForcedOutput(function, "subnetMask", &result->subnetMask);
                applyForcedOutput(function, "defaultGateway", &result->defaultGateway);
                applyForcedOutput(function, "deviceCode", &result->deviceCode);
                return KSV_SUCCEEDED;
            });
        });
}
