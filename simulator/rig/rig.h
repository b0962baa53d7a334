// The virtual rig: the host's network adapters and the cameras, with their open handles.
#ifndef KSVSIM_RIG_H
#define KSVSIM_RIG_H

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "camera.h"
#include "components/virtual_network.h"
#include "ksvlib.h"
#include "rig_text.h"

namespace ksvsim {

// Network settings forced permanently onto cameras, by MAC.
using KeptSettings = std::map<MacAddress, NetworkSetting>;

class Rig {
  public:
    // The rig at power-on. Settings in `kept` replace those of the cameras with their MACs, and
    // later permanent settings are recorded there; nullptr for a rig that keeps none.
    Rig(const RigDescription &description, KeptSettings *kept);

    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;

    // Unique in the process: tells a rig from the one it replaced.
    const uint64_t generation;
    const std::vector<AdapterItem> adapters;
    const bool gpu;
    const std::chrono::milliseconds discoveryTimeout;

    std::vector<Camera> &cameras() { return all; }

    // The camera open under `handle`: 10 for 0 or a handle that was closed, 4 for a value that
    // was never a handle.
    KSVRESULT cameraFor(KSV_HANDLE handle, Camera *&camera);
    Camera *findUsb(int32_t deviceNo);
    Camera *findById(uint64_t id);

    // A new handle for the camera; 9 when it is open already.
    KSVRESULT open(Camera &camera, KSV_HANDLE *handle);
    void close(Camera &camera) { camera.handle = 0; }

    // The adapters and network cameras as the network sees them; device i is networkCameras()[i].
    NetworkView networkView();
    std::vector<Camera *> networkCameras();

    // A network setting forced onto a camera; kept across resets unless temporary.
    void force(Camera &camera, const NetworkSetting &setting, bool temporary);

  private:
    std::vector<Camera> all;
    KeptSettings *kept;
};

}  // namespace ksvsim

#endif
