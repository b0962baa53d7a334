#include <memory>

#include "bindings.h"
#include "camera_factory.h"

namespace {

// Python objects refer to the one factory and never delete it.
using FactoryHolder = std::unique_ptr<CameraFactory, py::nodelete>;

}  // namespace

void defineCameraFactory(py::module_ &m) {
    py::class_<CameraFactory, FactoryHolder>(m, "CameraFactory").def(py::init([] {
        return FactoryHolder(&CameraFactory::instance());
    }));
}
