"""First steps with pyksvlib: find the cameras of the rig, open each one and close it again.

Runs against the virtual camera rig that installs with the module (set KSVSIM_RIG to a rig file
of your own to change it), or against a real SDK placed beside the module instead.
"""

import pyksvlib


def describe(device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return f"network camera (NX-4) at {device.ipAddress}"
    return f"USB camera (KR5) number {device.deviceNo}"


def open_camera(factory, device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return factory.create(ip=device.ipAddress)
    return factory.create(device.deviceNo)


def main():
    try:
        factory = pyksvlib.CameraFactory()  # the first factory starts the SDK
    except pyksvlib.KSVException as error:
        print(f"the camera SDK did not start: {error} (errorCode {error.errorCode})")
        return 1

    adapters = factory.adapters()
    print(f"{len(adapters)} network adapter(s):")
    for adapter in adapters:
        print(f"  {adapter.ipAddress}/{adapter.subnetmask}  MAC {adapter.macAddress}")

    devices = factory.detect2()
    print(f"{len(devices)} camera(s):")
    for device in devices:
        print(f"  {describe(device)}")

    for device in devices:
        try:
            camera = open_camera(factory, device)
        except pyksvlib.KSVException as error:
            print(f"could not open the {describe(device)}: {error}")
            continue
        print(f"opened the {describe(device)}")
        camera.close()
        print(f"closed the {describe(device)}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
