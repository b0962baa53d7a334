// The Python class XferData as the transfer callback and the decoder bindings use it.
#ifndef PYKSVLIB_XFER_DATA_CLASS_H
#define PYKSVLIB_XFER_DATA_CLASS_H

#include "bindings.h"
#include "xfer_data.h"

// The Python object that a transfer callback receives for `frame`; it does not own the frame.
py::object callbackFrameObject(XferData *frame);
// Called when the callback has returned, before `frame` goes away: whoever kept the object now
// holds a frame that is no longer valid, whose every method raises instead of reading `frame`.
void expireCallbackFrame(py::handle object, XferData *frame);
// `frame`, unless it is a callback frame whose call has returned, which raises
// WrapperException.
const XferData &validFrame(const XferData &frame);

// An XferData argument of a call that reads the frame's bytes, as its Python object. Converting
// the call's later arguments can run Python code and let go of the interpreter lock, meanwhile
// the callback may return and its frame go away; the frame is therefore looked up only in the
// call's body, once every argument has been converted.
struct FrameArgument {
    py::object object;
};

// The frame that `argument` views now, checked as validFrame does. Runs no Python code: the
// caller counts itself among the frame's readers (FrameRead) before the lock can be let go.
const XferData &validFrame(const FrameArgument &argument);

namespace pybind11 {
namespace detail {

// Takes what an XferData reference argument takes (not None), but keeps the object and not the
// frame it views at conversion.
template <>
struct type_caster<FrameArgument> {
    PYBIND11_TYPE_CASTER(FrameArgument, make_caster<XferData>::name);

    bool load(handle source, bool convert) {
        make_caster<XferData> frame;
        if (source.is_none() || !frame.load(source, convert)) {
            return false;
        }
        value.object = reinterpret_borrow<object>(source);
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11

#endif
