/*
 * Implements a frame that either owns a heap buffer it frees on destruction or borrows the SDK's
 * bytes after copying the record's fields. data() copies the bytes into a new NumPy array, so the
 * array can outlive a borrowed buffer.
 */
#include "xfer_data.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout<XferData>::value,
              "an XferData's address must be that of its transfer record");

std::unique_ptr<XferData> XferData::owning(Resolution resolution, uint32_t size) {
    std::unique_ptr<XferData> frame(new XferData(resolution, false));
    // Only the bytes are allocated; dataSize stays 0 here.
    frame->record.data = new uint8_t[size];
    return frame;
}

XferData::XferData(Resolution resolution, bool borrowed)
    : frameResolution(resolution), borrowed(borrowed) {}

XferData::XferData(const KSV_XFER_DATA &sdkRecord, Resolution resolution, FrameReaders *readers)
    : frameResolution(resolution), borrowed(true), readers(readers) {
    record.data = sdkRecord.data;
    record.dataSize = sdkRecord.dataSize;
    record.sequenceNo = sdkRecord.sequenceNo;
    record.isDamaged = sdkRecord.isDamaged;
}

XferData::~XferData() {
    // A borrowed buffer belongs to the SDK and is never deleted here.
    if (!borrowed && record.data != nullptr) {
        delete[] record.data;
        record.data = nullptr;
    }
}

pybind11::array_t<uint8_t> XferData::data() const {
    pybind11::array_t<uint8_t> copy(static_cast<pybind11::ssize_t>(record.dataSize));
    // A zero-size frame yields an empty array without reading the data pointer.
    if (record.dataSize > 0) {
        std::memcpy(copy.mutable_data(), record.data, record.dataSize);
    }
    return copy;
}
