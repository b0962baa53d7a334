// The process-wide camera factory: finds cameras and adapters and owns every camera it creates.
#ifndef PYKSVLIB_CAMERA_FACTORY_H
#define PYKSVLIB_CAMERA_FACTORY_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera.h"
#include "value_records.h"

class CameraFactory {
  public:
    // The one factory, constructed on first use; construction starts the SDK. When that throws,
    // the factory counts as not constructed and the next use tries again.
    static CameraFactory &instance();

    // Closes and frees the cameras that are still registered.
    ~CameraFactory();

    CameraFactory(const CameraFactory &) = delete;
    CameraFactory &operator=(const CameraFactory &) = delete;

    // Device numbers of the connected USB cameras.
    std::vector<int32_t> detect();
    // Cameras matching the search conditions; a target address is asked directly.
    std::vector<DeviceInfo> detect2(uint32_t deviceTypeFlags, const std::string &adapterIP,
                                    const std::string &targetIP);
    // Finds a camera as the arguments pick it, registers it and opens it when openAuto is set.
    // The camera stays owned by the factory, also when its open fails.
    Camera *create(std::optional<int32_t> deviceNo, bool openAuto,
                   std::optional<KSV_DEVICE_TYPE> deviceType, const std::string &ip);
    // The host's network adapters.
    std::vector<NetworkInfo> adapters();
    // The network devices that answer a discovery on one adapter.
    std::vector<NetworkInfo> discovery(const std::string &adapterIP);
    // Forces the network setting of the device that target.macAddress names.
    NetworkInfo forceSetNetworkSetting(const std::string &adapterIP, const NetworkInfo &target,
                                       bool temporary);

    // Registers the camera, then opens it when openAuto is set.
    Camera *addCamera(std::unique_ptr<Camera> camera, bool openAuto);
    // Closes and frees every registered camera; the factory stays usable.
    void releaseCameras();

    // Called for each camera right before it is freed, so that whoever refers to it can let go.
    // Set once, when the Python module is defined.
    using ReleaseObserver = void (*)(Camera *);
    static void setReleaseObserver(ReleaseObserver observer);

  private:
    CameraFactory();

    std::vector<std::unique_ptr<Camera>> cameras;
};

// Releases the registry of the one factory, constructing it first when nothing did. The
// destruction of the module's _cleanup capsule calls it; it lets no failure escape.
void cleanupCameras();

#endif
