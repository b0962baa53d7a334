#include "compressed_data.h"

#include <stdexcept>

#include "ksv_exception.h"

size_t compressedLength(const py::array &array) {
    if (array.ndim() == 0) {
        return 0;
    }
    return static_cast<size_t>(array.size());
}

void checkDataLength(const py::array &array) {
    if (compressedLength(array) < 2) {
        throw WrapperException("compressed data is too short to hold a header.");
    }
}

void checkNx4HeaderLength(const py::array &array) {
    if (compressedLength(array) < nx4XferHeaderBytes) {
        throw WrapperException("compressed data is too short to hold a NX-4 transfer header.");
    }
}

void checkWriteable(const py::array &array) {
    // The array layer's own check: std::domain_error, which Python sees as ValueError.
    if (!array.writeable()) {
        throw std::domain_error("array is not writeable");
    }
}

namespace {

// The array itself when its elements lie contiguously in C order, else a C-ordered copy.
CompressedArray contiguousBytes(const CompressedArray &array) {
    if ((array.flags() & py::array::c_style) != 0) {
        return array;
    }
    auto copy = py::array_t<uint8_t, py::array::c_style>::ensure(array);
    if (!copy) {
        throw py::error_already_set();
    }
    return copy;
}

}  // namespace

CompressedBytes::CompressedBytes(const CompressedArray &array)
    : contiguous(contiguousBytes(array)), bytes(contiguous.data()) {}
