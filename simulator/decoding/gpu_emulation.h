// The emulated GPU: whether the rig has one, its decode set-up with the "device" memory that the
// simulator keeps for it, and its last error. One for the process; every call may come from any
// thread.
#ifndef KSVSIM_GPU_EMULATION_H
#define KSVSIM_GPU_EMULATION_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "components/codec_interface.h"
#include "ksvlib.h"

namespace ksvsim {

// The GPU's error codes, as KSV_GetGPULastError reports them.
enum GpuError : int32_t {
    gpuErrorNone = 0,
    gpuErrorOutOfMemory = 2,    // the device memory asked for could not be had
    gpuErrorFrameTooLarge = 9,  // a frame larger than the set-up
};

class GpuEmulation {
  public:
    static GpuEmulation &instance();

    void setPresent(bool present);
    bool present();

    KSVRESULT setup(const KSV_GPU_SETUP &setup);
    KSVRESULT teardown();
    KSVRESULT isSetup(bool *setUp);
    KSVRESULT lastError(int32_t *error);
    // download 0: decodes into the device memory at `pitch` and stores its address in *buffer;
    // download 1: decodes into the host memory at *buffer.
    KSVRESULT decode(uint32_t download, const uint8_t *source, void **buffer, int32_t pitch);

    // No set-up, no error; the rig's GPU stays as it is.
    void reset();

    // Around fork(): the forking thread holds the GPU's lock, so that no decode of another
    // thread holds it in the child and the child's copy of the set-up is whole; the parent and
    // the child then let it go.
    void lockForFork() { mutex.lock(); }
    void unlockAfterFork() { mutex.unlock(); }

  private:
    // The set-up's image at the destination: rows of the set-up's width, `pitch` bytes apart.
    struct SetupImage {
        size_t pixelBytes;
        size_t rowBytes;
        size_t pitch;
    };

    GpuEmulation() = default;
    SetupImage setupImage(bool color, int32_t pitch) const;
    // A decode fills the whole set-up image: zeros where the frame does not reach.
    void clearAroundFrame(const SetupImage &image, const ImageInfo &frame,
                          uint8_t *destination) const;

    std::mutex mutex;
    bool gpuPresent = true;
    bool setUp = false;
    KSV_GPU_SETUP size{0, 0};
    std::vector<uint8_t> deviceMemory;
    int32_t error = gpuErrorNone;
};

// Whether the rig has a GPU (the rig's "gpu on|off"); present by default.
void setGpuPresent(bool present);

}  // namespace ksvsim

#endif
