// Camera methods for signals, exposure, clock, network, quantization and data sizes.
#include "camera_class.h"
#include "docstring.h"

void defineCameraSignalMethods(CameraClass &camera) {
    (void)camera;
}
