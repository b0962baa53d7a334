// The GPU members of Decoder: availability, the process-wide set-up and GPU decoding.
#include <cstring>
#include <optional>
#include <string>

#include "decoder.h"
#include "frame_readers.h"
#include "gpu_setup_in_force.h"
#include "interpreter_lock.h"
#include "ksv_exception.h"
#include "xfer_data.h"

bool Decoder::getAvailableGPUProcess() {
    return KSV_GetAvailableGPUProcess() == KSV_SUCCEEDED;
}

void Decoder::setupGPUDecode(GPUSetup param) {
    checkResult("KSV_SetupGPUDecode", setUpGpuDecoding(param));
    gpuSetup = param;
}

void Decoder::teardownGPUDecode() {
    checkResult("KSV_TeardownGPUDecode", tearDownGpuDecoding());
}

bool Decoder::isSetupGPUDecode() {
    uint8_t isSetup = 0;
    const KSVRESULT result = KSV_IsSetupGPUDecode(&isSetup);
    if (result == KSV_ERROR_NOTSUPPORT) {
        return false;  // no GPU processing on this machine: nothing can be set up
    }
    checkResult("KSV_IsSetupGPUDecode", result);
    return isSetup != 0;
}

int32_t Decoder::getGPULastError() {
    int32_t error = 0;
    checkResult("KSV_GetGPULastError", KSV_GetGPULastError(&error));
    return error;
}

py::object Decoder::decodeGPU(const CompressedArray &array, bool download, int32_t lineBytes) {
    checkDataLength(array);
    checkWriteable(array);
    const CompressedBytes bytes(array);
    FrameRead read(bytes.data());
    return decodeGPUData(read, download, lineBytes);
}

py::object Decoder::decodeGPU(const XferData &data, bool download, int32_t lineBytes) {
    FrameRead read(data);
    return decodeGPUData(read, download, lineBytes);
}

py::object Decoder::decodeGPUData(FrameRead &read, bool download, int32_t lineBytes) {
    const uint8_t *data = read.bytes();
    const bool color = data != nullptr && data[1] == KSV_DEVICECODE_NX4_COLOR;
    if (!download && color) {
        // The Bayer conversion of colour data runs on the processor, so it needs a download.
        throw KSVException("KSV_DecodeGPU", KSV_ERROR_NOTSUPPORT);
    }
    // The set-up that shapes this decode, read once: another thread may set this decoder up anew
    // while the SDK works.
    const GPUSetup shape = gpuSetup;
    if (shape.width == 0 || shape.height == 0) {
        throw KSVException("KSV_DecodeGPU", KSV_ERROR_GPU_UNINITIALIZE);
    }
    const int32_t pitch = lineBytes > 0 ? lineBytes : shape.width;
    if (!download) {
        void *deviceAddress = nullptr;
        decodeGPUImpl(shape, 0, read, &deviceAddress, pitch);
        return py::int_(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(deviceAddress)));
    }
    const int64_t rowBytes = int64_t{shape.width} * (color ? 3 : 1);
    if (lineBytes > rowBytes) {
        // The SDK would write each line that far apart, beyond the end of the array.
        throw WrapperException("lineBytes " + std::to_string(lineBytes) +
                               " is wider than a row of the decoded image (" +
                               std::to_string(rowBytes) + " bytes).");
    }
    py::array_t<uint8_t> image =
        color ? py::array_t<uint8_t>(
                    {py::ssize_t{shape.height}, py::ssize_t{shape.width}, py::ssize_t{3}})
              : py::array_t<uint8_t>({py::ssize_t{shape.height}, py::ssize_t{shape.width}});
    void *host = image.mutable_data();
    if (lineBytes > 0 && lineBytes < rowBytes) {
        // The SDK fills the set-up's image line by line at the pitch; with lines closer than the
        // array's rows, the end of the array lies beyond its last line.
        std::memset(host, 0, static_cast<size_t>(image.nbytes()));
    }
    decodeGPUImpl(shape, 1, read, &host, pitch);
    return std::move(image);
}

void Decoder::decodeGPUImpl(const GPUSetup &shape, uint32_t download, FrameRead &read,
                            void **buffer, int32_t pitch) {
    KSVRESULT result = KSV_SUCCEEDED;
    std::optional<GPUSetup> otherSetup;
    {
        InterpreterLockRelease unlocked;
        const GpuDecodeScope scope;
        const std::optional<GPUSetup> inForce = scope.setupInForce();
        if (inForce && (inForce->width != shape.width || inForce->height != shape.height)) {
            // The SDK would decode for another decoder's size, beyond this decoder's array.
            otherSetup = inForce;
        } else {
            result = KSV_DecodeGPU(download, read.bytes(), buffer, pitch);
        }
        read.end();
    }
    if (otherSetup) {
        throw WrapperException("GPU decoding is set up for " + std::to_string(otherSetup->width) +
                               " x " + std::to_string(otherSetup->height) +
                               " frames, not for this decoder's " + std::to_string(shape.width) +
                               " x " + std::to_string(shape.height) +
                               ": another decoder set it up since. Call setupGPUDecode on this "
                               "decoder again.");
    }
    if (result != KSV_SUCCEEDED) {
        int32_t gpuError = 0;
        KSV_GetGPULastError(&gpuError);  // its own result is ignored: the decode failed anyway
        throw KSVException("KSV_DecodeGPU(GPU error=" + std::to_string(gpuError) + ")", result);
    }
}
