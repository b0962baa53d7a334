#include "camera_factory.h"

#include "sdk_loader.h"

CameraFactory &CameraFactory::instance() {
    static CameraFactory factory;
    return factory;
}

CameraFactory::CameraFactory() {
    initializeSdk();
}
