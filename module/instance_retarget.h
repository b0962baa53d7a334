// Points a Python object at another C++ object than the one it views.
#ifndef PYKSVLIB_INSTANCE_RETARGET_H
#define PYKSVLIB_INSTANCE_RETARGET_H

#include "bindings.h"

// `object`, a Python object of the bound type `type` that views `from` without owning it, views
// `to` from now on. It is unregistered, so a later cast of `from` makes a new Python object, and
// `to` is never registered, so no cast finds the object through it either.
template <typename Holder>
void retargetInstance(py::handle object, const py::detail::type_info *type, void *from, void *to) {
    auto *instance = reinterpret_cast<py::detail::instance *>(object.ptr());
    py::detail::value_and_holder view = instance->get_value_and_holder(type);
    if (view.instance_registered()) {
        py::detail::deregister_instance(instance, from, type);
        view.set_instance_registered(false);
    }
    view.value_ptr() = to;
    if (view.holder_constructed()) {
        view.holder<Holder>() = Holder(static_cast<typename Holder::element_type *>(to));
    }
}

#endif
