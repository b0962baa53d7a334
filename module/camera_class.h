// The Python class Camera as its registration files share it.
#ifndef PYKSVLIB_CAMERA_CLASS_H
#define PYKSVLIB_CAMERA_CLASS_H

#include <memory>

#include "bindings.h"
#include "camera.h"

// Python objects refer to cameras of the factory's registry and never delete them.
using CameraHolder = std::unique_ptr<Camera, py::nodelete>;
using CameraClass = py::class_<Camera, CameraHolder>;

// Registrations 20 to 24 of Camera: starting, stopping and asking about the continuous
// transfer, a decoder with the camera's table, and grabbing single frames.
void defineCameraTransferMethods(CameraClass &camera);

// Registrations 35 to 82 of Camera: signals, exposure, clock, network, quantization and data
// sizes. Called by defineCamera right after registration 34.
void defineCameraSignalMethods(CameraClass &camera);

#endif
