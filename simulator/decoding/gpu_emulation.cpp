/*
 * Emulates a GPU decode path as one process-wide object whose fields are all guarded by a single
 * mutex. setPresent switches the rig's GPU on or off, setup sizes the device memory, and decode
 * checks a frame against that set-up and writes it to host memory or to the device memory;
 * teardown and reset release it. A decode or teardown before setup reports
 * KSV_ERROR_GPU_UNINITIALIZE, and with the GPU absent each KSVRESULT method returns
 * KSV_ERROR_NOTSUPPORT first. The error field keeps the last GPU failure for lastError; a
 * successful setup or decode clears it.
 */
#include "gpu_emulation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "frames/frame_access.h"
#include "white_balance.h"

namespace ksvsim {

namespace {

// Upper bound on either side of a set-up; with both sides at most 65535, width * height stays far
// inside size_t.
constexpr int32_t largestSide = 65535;

// The GPU decodes with every core the machine has.
int gpuThreads() {
    // hardware_concurrency may report 0 when unknown; the clamp turns that into 1 and caps a large
    // machine at KSV_MAX_DECODE_THREAD_COUNT.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                       static_cast<unsigned>(KSV_MAX_DECODE_THREAD_COUNT)));
}

}  // namespace

GpuEmulation &GpuEmulation::instance() {
    // Never destroyed: SDK calls from other threads may still arrive while the process exits.
    static GpuEmulation *gpu = new GpuEmulation();
    return *gpu;
}

void GpuEmulation::setPresent(bool present) {
    std::lock_guard<std::mutex> lock(mutex);
    gpuPresent = present;
    // Switching the GPU off drops the set-up, so after switching it back on a new setup is needed
    // before decode.
    if (!present) {
        setUp = false;
        // Assigning an empty vector releases the capacity, which clear() would keep.
        deviceMemory = std::vector<uint8_t>();
    }
}

bool GpuEmulation::present() {
    std::lock_guard<std::mutex> lock(mutex);
    return gpuPresent;
}

KSVRESULT GpuEmulation::setup(const KSV_GPU_SETUP &setup) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!gpuPresent) {
        return KSV_ERROR_NOTSUPPORT;
    }
    // Width and height must each lie in 1..65535; this refusal leaves the error field and any
    // earlier set-up as they were.
    if (setup.width < 1 || setup.height < 1 || setup.width > largestSide ||
        setup.height > largestSide) {
        return KSV_ERROR_ILLEGAL_RESOLUTION;
    }
    // The memory is built in a temporary and swapped in, so on bad_alloc the earlier set-up and
    // its memory stay in place and only the error changes.
    try {
        // One byte per pixel of the set-up: 640 x 480 gives 307200 bytes.
        std::vector<uint8_t> memory(static_cast<size_t>(setup.width) * setup.height);
        deviceMemory.swap(memory);
    } catch (const std::bad_alloc &) {
        error = gpuErrorOutOfMemory;
        return KSV_ERROR_ALLOCATE_BUFFUER;
    }
    // The set-up is recorded only once its memory exists.
    size = setup;
    setUp = true;
    error = gpuErrorNone;
    return KSV_SUCCEEDED;
}

KSVRESULT GpuEmulation::teardown() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!gpuPresent) {
        return KSV_ERROR_NOTSUPPORT;
    }
    // Tearing down twice gives KSV_ERROR_GPU_UNINITIALIZE the second time; the error field is not
    // touched.
    if (!setUp) {
        return KSV_ERROR_GPU_UNINITIALIZE;
    }
    setUp = false;
    deviceMemory = std::vector<uint8_t>();
    return KSV_SUCCEEDED;
}

KSVRESULT GpuEmulation::isSetup(bool *answer) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!gpuPresent) {
        return KSV_ERROR_NOTSUPPORT;
    }
    *answer = setUp;
    return KSV_SUCCEEDED;
}

KSVRESULT GpuEmulation::lastError(int32_t *answer) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!gpuPresent) {
        return KSV_ERROR_NOTSUPPORT;
    }
    *answer = error;
    return KSV_SUCCEEDED;
}

KSVRESULT GpuEmulation::decode(uint32_t download, const uint8_t *source, void **buffer,
                               int32_t pitch) {
    // Held for the whole decode: a set-up or teardown waits until the GPU is done.
    std::lock_guard<std::mutex> lock(mutex);
    if (!gpuPresent) {
        return KSV_ERROR_NOTSUPPORT;
    }
    if (!setUp) {
        return KSV_ERROR_GPU_UNINITIALIZE;
    }
    // download must be 0 or 1; for a host download *buffer must already point at memory, while for
    // a device download its content is ignored and replaced on success.
    if (buffer == nullptr || download > 1 || (download == 1 && *buffer == nullptr)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    // withFrame checks the source, the codec and the frame headers before the body runs, and the
    // body still runs under the GPU lock.
    return withFrame(source, [&](const CodecInterface &codec, const FrameView &view) {
        // A frame smaller than the set-up is accepted and the rest of the set-up image is zeroed;
        // a larger one in either side is refused and recorded.
        if (view.info.width > size.width || view.info.height > size.height) {
            error = gpuErrorFrameTooLarge;
            return KSV_ERROR_GPU_DECODE_PROCESS;
        }
        const SetupImage image = setupImage(view.info.color, pitch);
        // Example: colour set-up of width 100, frame width 80; a pitch of 100 becomes 300 bytes,
        // which holds 80 * 3 = 240, while a pitch of 200 stays 200 bytes and is refused.
        if (image.pitch < static_cast<size_t>(view.info.width) * image.pixelBytes) {
            return KSV_ERROR_ILLEGAL_ARG;  // lines closer than the frame's width
        }
        PixelRequest request;
        request.width = view.info.width;
        request.height = view.info.height;
        request.lineLength = static_cast<int>(image.pitch);
        request.table = view.info.cameraTable;
        request.threads = gpuThreads();
        request.gains = whiteBalance();
        if (download == 1) {
            request.destination = static_cast<uint8_t *>(*buffer);
        } else {
            // The colour conversion runs on the host only.
            if (view.info.color) {
                return KSV_ERROR_NOTSUPPORT;
            }
            // For monochrome image.pitch equals pitch, so this compares bytes with pixels of one
            // byte each.
            if (pitch < view.info.width) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            // The memory must hold the whole set-up image at this pitch: a 640 x 480 set-up at
            // pitch 1024 needs 491520 bytes, so the 307200 from setup grows; it is never shrunk
            // here.
            const size_t needed = static_cast<size_t>(pitch) * size.height;
            if (deviceMemory.size() < needed) {
                // resize can move the storage, which is why the address is taken from data() only
                // after this point.
                deviceMemory.resize(needed);
            }
            request.destination = deviceMemory.data();
        }
        const KSVRESULT result = codec.decodePixels(view.image, &view.info, &request);
        // On a codec failure nothing is cleared, the error field keeps its earlier value and
        // *buffer is left alone.
        if (result == KSV_SUCCEEDED) {
            clearAroundFrame(image, view.info, request.destination);
            error = gpuErrorNone;
            if (download == 0) {
                *buffer = deviceMemory.data();
            }
        }
        return result;
    });
}

// Only a colour pitch exactly equal to the set-up width is read as pixels: width 640 with pitch
// 640 gives 1920 bytes, while pitch 1920 stays 1920.
GpuEmulation::SetupImage GpuEmulation::setupImage(bool color, int32_t pitch) const {
    const size_t pixelBytes = color ? 3 : 1;
    SetupImage image;
    image.pixelBytes = pixelBytes;
    image.rowBytes = static_cast<size_t>(size.width) * pixelBytes;
    // For colour, a pitch of the set-up's width counts pixels, as a decode's line length does.
    image.pitch = color && pitch == size.width ? image.rowBytes : static_cast<size_t>(pitch);
    return image;
}

// Example: monochrome set-up 640 x 480, pitch 1024, frame 320 x 240: lineBytes is 640, rows 0 to
// 239 are zeroed from byte 320 to 639, rows 240 to 479 from 0 to 639, and bytes 640 to 1023 of
// each line are left as they are.
void GpuEmulation::clearAroundFrame(const SetupImage &image, const ImageInfo &frame,
                                    uint8_t *destination) const {
    // Each line of the image ends at its row's end or at the next line, whichever comes first.
    const size_t lineBytes = std::min(image.pitch, image.rowBytes);
    const size_t frameBytes = static_cast<size_t>(frame.width) * image.pixelBytes;
    for (int32_t row = 0; row < size.height; ++row) {
        const size_t from = row < frame.height ? frameBytes : 0;
        if (from < lineBytes) {
            std::memset(destination + row * image.pitch + from, 0, lineBytes - from);
        }
    }
}

// gpuPresent is not touched here, unlike setPresent(false).
void GpuEmulation::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    setUp = false;
    size = {0, 0};
    deviceMemory = std::vector<uint8_t>();
    error = gpuErrorNone;
}

void setGpuPresent(bool present) {
    GpuEmulation::instance().setPresent(present);
}

}  // namespace ksvsim
