// The XferCallback that hands each frame of a continuous transfer to a Python callable.
#ifndef PYKSVLIB_PYTHON_XFER_CALLBACK_H
#define PYKSVLIB_PYTHON_XFER_CALLBACK_H

#include "bindings.h"
#include "camera.h"

// A callback that, on every call, takes the interpreter lock, calls `callable` with the frame as
// a Python XferData that does not own it and ignores the result. When the callable raises, it
// throws XferCallbackError with the error's description once the lock is released. While the
// interpreter shuts down it calls nothing and the frame is dropped. Copies share the callable,
// which is released under the interpreter lock, and never through an interpreter that has gone.
// Made with the interpreter lock held.
XferCallback pythonXferCallback(py::object callable);

#endif
