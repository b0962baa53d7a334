// Compressed frame data as the decoder and the module functions take them from Python: a uint8
// array of any shape whose element count is its length in bytes.
#ifndef PYKSVLIB_COMPRESSED_DATA_H
#define PYKSVLIB_COMPRESSED_DATA_H

#include <cstddef>
#include <cstdint>

#include <pybind11/numpy.h>

#include "ksvlib.h"

namespace py = pybind11;

// A uint8 array; other element types and array-likes are cast into a new uint8 array.
using CompressedArray = py::array_t<uint8_t, py::array::forcecast>;

// The bytes that the SDK reads the NX-4 transfer header from.
constexpr size_t nx4XferHeaderBytes = 16;

// The element count of the array; 0 for an array without dimensions.
size_t compressedLength(const py::array &array);
// Throws WrapperException unless the array holds at least two bytes (the device code is byte 1).
void checkDataLength(const py::array &array);
// Throws WrapperException unless the array holds the 16-byte NX-4 transfer header.
void checkNx4HeaderLength(const py::array &array);
// Refuses a read-only array with the array layer's ValueError "array is not writeable".
void checkWriteable(const py::array &array);

// The bytes of an input array from its first element on: the array's own memory when it is
// stored contiguously from that element (in row, column or any other order of its axes), else a
// row-order copy of the strided or reversed view, kept alive as long as this object.
class CompressedBytes {
  public:
    explicit CompressedBytes(const CompressedArray &array);

    const uint8_t *data() const { return bytes; }
    // Byte 1, the device code (KSV_DEVICECODE_*); the array holds at least two bytes.
    uint8_t deviceCode() const { return bytes[1]; }

  private:
    CompressedArray contiguous;
    const uint8_t *bytes;
};

#endif
