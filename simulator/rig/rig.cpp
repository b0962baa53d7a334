/*
 * Builds a rig's cameras from a description and maps device handles back to cameras. Rig
 * generations, camera ids and handles come from process-wide counters, so a later rig never reuses
 * any of them. Network settings that force makes permanent go into the shared kept map, and
 * makeCameras applies them when a later rig is built with that map.
 */
#include "rig.h"

#include <atomic>

namespace ksvsim {

namespace {

// Both are pre-incremented, so the first value is 1 and 0 is never issued.
std::atomic<uint64_t> lastGeneration{0};
std::atomic<uint64_t> lastCameraId{0};

// Handles come from one sequence for the whole process and are never reused, so the handle of a
// closed device, also one of a rig that has been replaced, is told from any other value.
constexpr uintptr_t firstHandle = 0x5000;
constexpr uintptr_t handleStride = 0x10;
std::atomic<uintptr_t> nextHandle{firstHandle};

// Issued handles are 0x5000, 0x5010 and so on, up to just below nextHandle. A value such as 0x5008
// fails the stride test.
bool wasIssued(uintptr_t value) {
    return value >= firstHandle && value < nextHandle.load() &&
           (value - firstHandle) % handleStride == 0;
}

std::vector<Camera> makeCameras(const RigDescription &description, const KeptSettings *kept) {
    std::vector<Camera> cameras;
    cameras.reserve(description.kr5Cameras.size() + description.nx4Cameras.size());
    for (const Kr5Item &item : description.kr5Cameras) {
        // KR5 cameras take ids first, then NX4 cameras, each in description order.
        cameras.emplace_back(++lastCameraId, kr5Model(), item.deviceNo, std::nullopt,
                             item.firstSequenceNo);
    }
    for (const Nx4Item &item : description.nx4Cameras) {
        // Mask and gateway start at 0 and come from the adapter whose IP matches. With no match
        // they stay 0, and when several adapters match, the last one wins.
        CameraNetwork network{item.mac, item.adapterIP, {item.ip, 0, 0}};
        for (const AdapterItem &adapter : description.adapters) {
            if (adapter.ip == item.adapterIP) {
                network.setting.mask = adapter.mask;
                network.setting.gateway = adapter.gateway;
            }
        }
        // A kept entry for this MAC replaces the whole setting, including the IP from the
        // description.
        if (kept != nullptr) {
            if (const auto found = kept->find(item.mac); found != kept->end()) {
                network.setting = found->second;
            }
        }
        // Network cameras have no USB device number, so they get -1.
        cameras.emplace_back(++lastCameraId, nx4Model(item.colorType), -1, network,
                             item.firstSequenceNo);
    }
    return cameras;
}

}  // namespace

// The kept pointer is stored as given and force writes through it later, so the map must outlive
// the rig.
Rig::Rig(const RigDescription &description, KeptSettings *kept)
    : generation(++lastGeneration),
      adapters(description.adapters),
      gpu(description.gpu),
      discoveryTimeout(description.discoveryTimeoutMs),
      all(makeCameras(description, kept)),
      kept(kept) {}

KSVRESULT Rig::cameraFor(KSV_HANDLE handle, Camera *&camera) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // Open cameras always hold a non-zero handle, so 0 never matches and skips the search.
    if (value != 0) {
        for (Camera &candidate : all) {
            if (candidate.handle == value) {
                camera = &candidate;
                return KSV_SUCCEEDED;
            }
        }
    }
    // Zero, or a handle that was issued but is no longer held by any camera (closed, or from a
    // replaced rig), reports not-open. Any other value is an illegal handle.
    return value == 0 || wasIssued(value) ? KSV_ERROR_DEVICE_NOTOPEN
                                          : KSV_ERROR_ILLEGAL_DEVICE_HANDLE;
}

Camera *Rig::findUsb(int32_t deviceNo) {
    for (Camera &camera : all) {
        // Network cameras are skipped whatever their device number.
        if (!camera.network && camera.deviceNo() == deviceNo) {
            return &camera;
        }
    }
    return nullptr;
}

Camera *Rig::findById(uint64_t id) {
    for (Camera &camera : all) {
        if (camera.id() == id) {
            return &camera;
        }
    }
    return nullptr;
}

KSVRESULT Rig::open(Camera &camera, KSV_HANDLE *handle) {
    // A camera that is already open keeps its handle and is refused.
    if (camera.handle != 0) {
        return KSV_ERROR_DEVICE_OPEN;
    }
    // fetch_add returns the old value, so the first open in the process gets 0x5000 and the next
    // gets 0x5010.
    camera.handle = nextHandle.fetch_add(handleStride);
    *handle = reinterpret_cast<KSV_HANDLE>(camera.handle);
    return KSV_SUCCEEDED;
}

std::vector<Camera *> Rig::networkCameras() {
    std::vector<Camera *> cameras;
    for (Camera &camera : all) {
        if (camera.network) {
            cameras.push_back(&camera);
        }
    }
    return cameras;
}

NetworkView Rig::networkView() {
    NetworkView view{{}, {}, discoveryTimeout};
    for (const AdapterItem &adapter : adapters) {
        view.adapters.push_back({adapter.ip, adapter.mask, adapter.gateway, adapter.mac});
    }
    for (const Camera *camera : networkCameras()) {
        const CameraNetwork &network = *camera->network;
        view.devices.push_back({network.setting.ip, network.setting.mask, network.setting.gateway,
                                network.mac, network.adapterIP, camera->handle != 0});
    }
    return view;
}

void Rig::force(Camera &camera, const NetworkSetting &setting, bool temporary) {
    // The camera must have a network.
    camera.network->setting = setting;
    // A temporary setting lives only as long as this rig. A permanent one is stored under the
    // camera's MAC, replacing any earlier entry.
    if (!temporary && kept != nullptr) {
        (*kept)[camera.network->mac] = setting;
    }
}

}  // namespace ksvsim
