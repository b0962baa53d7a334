// The Python class Camera: a view of a camera that the factory owns.
#include <memory>

#include "camera_class.h"
#include "camera_factory.h"
#include "docstring.h"
#include "instance_retarget.h"
#include "interpreter_lock.h"

namespace {

// What a Python Camera refers to once the registry has freed its camera: a network camera
// without an address that is never open, so every call reaches the SDK with no handle (and
// open finds no camera) instead of touching freed memory.
Camera &releasedCamera() {
    static Camera *released = new Camera(KSV_DEVICE_NX4, -1, 0);
    return *released;
}

// Points the Python objects of a camera that is about to be freed at releasedCamera.
void detachPythonCameras(Camera *camera) {
    if (!interpreterRunning() || !PyGILState_Check()) {
        return;  // at process exit, after the interpreter has gone: no Python object is used
    }
    const py::detail::type_info *type = py::detail::get_type_info(typeid(Camera));
    if (type == nullptr) {
        return;
    }
    while (py::handle object = py::detail::get_object_handle(camera, type)) {
        retargetInstance<CameraHolder>(object, type, camera, &releasedCamera());
    }
}

std::string openDoc() {
    return Docstring()
        .summary("This opens camera and initialization.")
        .paragraph({"See CameraFactory to instance camera object."})
        .line("")
        .str();
}

std::string closeDoc() {
    return Docstring()
        .summary("This closes camera.")
        .paragraph({"Close camera using this when no longer need it."})
        .line("")
        .str();
}

}  // namespace

void defineCamera(py::module_ &m) {
    CameraFactory::setReleaseObserver(&detachPythonCameras);
    CameraClass camera(m, "Camera");
    camera.def("open", &Camera::open, openDoc().c_str())
        .def("close", &Camera::close, closeDoc().c_str());
    // Registrations 3 to 34 follow here, in order; 20 to 24 (transfer, decoder, grab) slot in
    // between 19 and 25.
    defineCameraTransferMethods(camera);
    defineCameraSignalMethods(camera);
}
