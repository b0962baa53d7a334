// The module's entry point: the interpreter-version check and the multi-phase definition whose
// exec step runs defineModule once per interpreter.
#include "bindings.h"

PYBIND11_MODULE(pyksvlib, m) {
    defineModule(m);
}
