// One compressed frame: a grabbed frame that owns its bytes, or a frame of a continuous transfer
// that points into the SDK's buffer for the duration of its callback.
#ifndef PYKSVLIB_XFER_DATA_H
#define PYKSVLIB_XFER_DATA_H

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ksvlib.h"
#include "value_records.h"

class FrameReaders;

class XferData {
  public:
    // A frame for the SDK to fill: a new buffer of `size` bytes, not initialised, that the
    // frame owns; the record's other fields are 0.
    static std::unique_ptr<XferData> owning(Resolution resolution, uint32_t size);
    // A frame of a continuous transfer: the SDK's record copied field by field; the bytes stay
    // the SDK's. Calls that read them without the interpreter lock count themselves in `readers`,
    // which the frame handler waits for.
    XferData(const KSV_XFER_DATA &sdkRecord, Resolution resolution,
             FrameReaders *readers = nullptr);
    // Frees the buffer when the frame owns it.
    ~XferData();

    XferData(const XferData &) = delete;
    XferData &operator=(const XferData &) = delete;

    uint32_t dataSize() const { return record.dataSize; }
    uint16_t sequenceNo() const { return record.sequenceNo; }
    bool isDamaged() const { return record.isDamaged != 0; }
    Resolution resolution() const { return frameResolution; }
    // A new one-dimensional uint8 array holding a copy of the frame's bytes.
    pybind11::array_t<uint8_t> data() const;

    // The frame's compressed bytes in place, for the SDK's decode functions.
    const uint8_t *buffer() const { return record.data; }
    // The readers of a transfer frame's buffer; null for a frame that owns its bytes.
    FrameReaders *frameReaders() const { return readers; }

    // The frame as the SDK's transfer record: the record is the frame's first member.
    KSV_XFER_DATA *xferRecord() { return &record; }

  private:
    XferData(Resolution resolution, bool borrowed);

    KSV_XFER_DATA record{};
    Resolution frameResolution;
    bool borrowed;
    FrameReaders *readers = nullptr;
};

#endif
