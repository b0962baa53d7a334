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

#endif
