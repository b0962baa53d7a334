/*
 * Builds one camera in its power-on state and derives the values other code reads from it: the
 * serial number, the fan's target temperature and a copy of the frame settings taken at one
 * moment. The constructor and restart set the same power-on values. Neither touches the handle or
 * the network.
 */
#include "camera.h"

#include <utility>

namespace ksvsim {

Camera::Camera(uint64_t id, const CameraModel &model, int32_t deviceNo,
               std::optional<CameraNetwork> network, uint16_t firstSequenceNo)
    : network(std::move(network)),
      image(model),
      signals(model),
      cameraId(id),
      cameraModel(&model),
      usbDeviceNo(deviceNo),
      firstSequenceNo(firstSequenceNo),
      nextSequenceNo(firstSequenceNo),
      temperature(model.temperatureFanOn) {}

uint64_t Camera::serialNo() const {
    if (network) {
        // The low three bytes of the MAC, which the maker assigns per unit.
        const MacAddress &mac = network->mac;
        // Example: MAC bytes 3 to 5 of 0x00, 0x01, 0x02 give 0x000102 = 258, so an NX4 whose base
        // is 4000000000 reports 4000000258.
        return cameraModel->serialBase + (uint64_t{mac[3]} << 16 | uint64_t{mac[4]} << 8 | mac[5]);
    }
    // A USB camera adds its device number instead: KR5 device 3 gives 5100000 + 3 = 5100003.
    return cameraModel->serialBase + static_cast<uint64_t>(usbDeviceNo);
}

void Camera::setFan(KSV_MODE mode) {
    fanMode = mode;
    // Any mode other than KSV_ON counts as fan off. For a KR5 the target is 41 degrees with the
    // fan on and 56 with it off.
    temperature.settleTowards(mode == KSV_ON ? cameraModel->temperatureFanOn
                                             : cameraModel->temperatureFanOff);
}

FrameSettings Camera::frameSettings() const {
    return {cameraModel->deviceCode,   cameraModel->colorType,  image.resolution(),
            image.framerate(),         image.ringBufferCount(), image.singleTimeout(),
            image.continuousTimeout(), image.quantization(),    clock.epochSeconds()};
}

void Camera::restart() {
    image = ImageSettings(*cameraModel);
    signals = SignalSettings(*cameraModel);
    clock = CameraClock();
    led = KSV_ON;
    fanMode = KSV_ON;
    // The fan is back on, so the temperature starts again at the fan-on value.
    temperature = SensorTemperature(cameraModel->temperatureFanOn);
    // Back to the number given at construction, unlike resetSequenceNo, which sets zero.
    nextSequenceNo = firstSequenceNo;
}

}  // namespace ksvsim
