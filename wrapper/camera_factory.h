// The process-wide camera factory.
#ifndef PYKSVLIB_CAMERA_FACTORY_H
#define PYKSVLIB_CAMERA_FACTORY_H

class CameraFactory {
  public:
    // The one factory, constructed on first use; construction starts the SDK. When that throws,
    // the factory counts as not constructed and the next use tries again.
    static CameraFactory &instance();

    CameraFactory(const CameraFactory &) = delete;
    CameraFactory &operator=(const CameraFactory &) = delete;

  private:
    CameraFactory();
};

#endif
