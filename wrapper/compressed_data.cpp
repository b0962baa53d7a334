#include "compressed_data.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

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

// True when the elements fill the bytes from the first element's address on without a gap: row
// order, column order or any other order of the axes. Axes of extent 1 take no room.
bool storedFromFirstElement(const CompressedArray &array) {
    std::vector<std::pair<py::ssize_t, py::ssize_t>> axes;  // stride and extent
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
        if (array.shape(axis) != 1) {
            axes.emplace_back(array.strides(axis), array.shape(axis));
        }
    }
    std::sort(axes.begin(), axes.end());
    py::ssize_t nextStride = 1;  // one byte an element
    for (const auto &[stride, extent] : axes) {
        if (stride != nextStride) {
            return false;
        }
        nextStride *= extent;
    }
    return true;
}

// The array itself when its bytes lie in memory from its first element on, so that they are read
// as they lie; else (a strided or reversed view) a row-order copy.
CompressedArray contiguousBytes(const CompressedArray &array) {
    if (storedFromFirstElement(array)) {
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
