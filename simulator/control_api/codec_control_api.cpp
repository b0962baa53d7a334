// The control interface's codec functions: a camera's coding of a given picture, the scene that
// cameras render, and the codec's worker threads. All work at any time, also before
// KSV_Initialize.
#include <ctime>
#include <string>

#include "control_state/control.h"
#include "frames/codec_access.h"
#include "frames/frame_format.h"
#include "ksvsim_control.h"

using namespace ksvsim;

namespace {

// Stores the reason as the last error and gives the -1 that each codec control function returns on
// failure.
int refuse(const std::string &reason) {
    Control::instance().setLastError(reason);
    return -1;
}

// Null when the codec library cannot be found. The caller's name starts the recorded reason, so
// KSVSIM_LastError shows which function failed.
const CodecInterface *codecFor(const char *function) {
    const CodecInterface *codec = findCodec();
    if (codec == nullptr) {
        Control::instance().setLastError(std::string(function) +
                                         ": the codec library libmerclib.so is not available");
    }
    return codec;
}

}  // namespace

// Checks in order: codec present, known device code, a codable size, all buffers given, out large
// enough. Returns the byte count that frameSize gives for the coded frame, or -1 with the reason
// in KSVSIM_LastError.
KSVSIM_API int KSVSIM_EncodeFrame(int deviceCode, int width, int height,
                                  const unsigned char *pixels, const unsigned short *table,
                                  unsigned short sequenceNo, unsigned char *out, int outSize) {
    const CodecInterface *codec = codecFor("KSVSIM_EncodeFrame");
    if (codec == nullptr) {
        return -1;
    }
    if (!isKnownDeviceCode(deviceCode)) {
        return refuse("KSVSIM_EncodeFrame: unknown device code " + std::to_string(deviceCode));
    }
    // A size of 0 from frameSize means the codec cannot code these dimensions for this device
    // code, so it doubles as the size check.
    const uint32_t size = frameSize(*codec, deviceCode, width, height);
    if (size == 0) {
        return refuse("KSVSIM_EncodeFrame: cannot code a frame of " + std::to_string(width) +
                      " x " + std::to_string(height) + " pixels");
    }
    if (pixels == nullptr || table == nullptr || out == nullptr) {
        return refuse("KSVSIM_EncodeFrame: pixels, table and out must be given");
    }
    // A negative outSize is refused before the cast, so it cannot turn into a large unsigned value
    // and pass the comparison.
    if (outSize < 0 || static_cast<uint32_t>(outSize) < size) {
        return refuse("KSVSIM_EncodeFrame: out holds " + std::to_string(outSize) +
                      " bytes, the frame needs " + std::to_string(size));
    }
    TransferHeader header;
    header.deviceCode = deviceCode;
    // The one sequenceNo argument fills both the image number and the sequence number; the clock
    // stamp is the current wall-clock time in seconds.
    header.stamp.imageNo = sequenceNo;
    header.stamp.sequenceNo = sequenceNo;
    header.stamp.clockSeconds = static_cast<uint64_t>(std::time(nullptr));
    if (encodeFrame(*codec, header, width, height, pixels, table, out) != KSV_SUCCEEDED) {
        return refuse("KSVSIM_EncodeFrame: the codec refused the frame");
    }
    return static_cast<int>(size);
}

KSVSIM_API int KSVSIM_RenderScene(int width, int height, int color, unsigned sequenceNo,
                                  unsigned char *out, int size) {
    const CodecInterface *codec = codecFor("KSVSIM_RenderScene");
    if (codec == nullptr) {
        return -1;
    }
    // Each side must be 1 to 65535 pixels.
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        return refuse("KSVSIM_RenderScene: cannot render " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels");
    }
    // Computed in long long because 65535 x 65535 x 3 does not fit in an int. Example: 640 x 480
    // in colour needs 921600 bytes, and in monochrome 307200.
    const long long needed = static_cast<long long>(width) * height * (color ? 3 : 1);
    if (out == nullptr || size < needed) {
        return refuse("KSVSIM_RenderScene: out holds " + std::to_string(size) +
                      " bytes, the scene needs " + std::to_string(needed));
    }
    codec->renderScene(width, height, color != 0, sequenceNo, out);
    return static_cast<int>(needed);
}

// 0 when the codec library is absent.
KSVSIM_API unsigned KSVSIM_CodecWorkers(void) {
    const CodecInterface *codec = findCodec();
    return codec == nullptr ? 0 : codec->workerThreads();
}
