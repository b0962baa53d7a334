// What the SDK last told the calling thread about a camera's frames: the resolution from
// KSV_GetResolution and the frame size from KSV_GetXferDataSize. A caller sizes its buffer for
// KSV_GetSingleXferData from them, so that grab checks the frame it is about to write against
// them: a resolution changed by another thread in between must not overrun the buffer, nor
// deliver a frame of a size other than the caller believes.
#ifndef KSVSIM_REPORTED_FORMAT_H
#define KSVSIM_REPORTED_FORMAT_H

#include <cstdint>
#include <optional>

#include "ksvlib.h"
#include "rig/image_settings.h"

namespace ksvsim {

struct ReportedFormat {
    std::optional<Size> resolution;
    std::optional<uint32_t> frameSize;
};

// Notes, for the calling thread, what it was told (or set itself) about the camera `cameraId`
// that it reaches through `handle`.
void noteReportedResolution(KSV_HANDLE handle, uint64_t cameraId, Size resolution);
void noteReportedFrameSize(KSV_HANDLE handle, uint64_t cameraId, uint32_t size);

// What the calling thread was told about that camera since its last call of this function for
// it; the notes are used up.
ReportedFormat takeReportedFormat(KSV_HANDLE handle, uint64_t cameraId);

}  // namespace ksvsim

#endif
