// A list of integers as the module's methods take it from Python (the quantization tables): any
// object of the sequence protocol but text and bytes, holding integers.
#ifndef PYKSVLIB_INT_LIST_H
#define PYKSVLIB_INT_LIST_H

#include <cstdint>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

// The values of a list-of-int argument, in the order of the sequence.
struct IntList {
    std::vector<int32_t> values;
};

namespace pybind11 {
namespace detail {

// The binding's list conversion also takes sets, dict views, generators and other iterables, and
// a set comes in whatever order it iterates. This one lets only sequences through to it (which
// itself refuses text and bytes); anything else does not load, so the call fails with the
// binding's usual TypeError. The signature shows the same type as the list conversion.
template <>
struct type_caster<IntList> {
    using ListCaster = make_caster<std::vector<int32_t>>;

    PYBIND11_TYPE_CASTER(IntList, ListCaster::name);

    bool load(handle src, bool convert) {
        if (PySequence_Check(src.ptr()) == 0) {
            return false;
        }
        ListCaster list;
        if (!list.load(src, convert)) {
            return false;
        }
        value.values = cast_op<std::vector<int32_t> &&>(std::move(list));
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11

#endif
