"""First steps with pyksvlib: find the cameras of the rig, open each one, stream two seconds of
frames from it into a Python callback, and close it again.

Runs against the virtual camera rig that installs with the module (set KSVSIM_RIG to a rig file
of your own to change it), or against a real SDK placed beside the module instead.
"""

import time

import pyksvlib

STREAM_SECONDS = 2.0


def describe(device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return f"network camera (NX-4) at {device.ipAddress}"
    return f"USB camera (KR5) number {device.deviceNo}"


def open_camera(factory, device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return factory.create(ip=device.ipAddress)
    return factory.create(device.deviceNo)


class FrameCounter:
    """A transfer callback: counts the frames that arrive and, from the gaps in their sequence
    numbers (which count up by one per frame the camera takes, modulo 65536), the frames that
    were dropped before they reached Python."""

    def __init__(self):
        self.received = 0
        self.dropped = 0
        self.last_sequence_no = None

    def __call__(self, frame):
        # The frame is valid only during this call: copy what you need (frame.data()) here.
        sequence_no = frame.sequenceNo()
        if self.last_sequence_no is not None:
            self.dropped += (sequence_no - self.last_sequence_no - 1) % 65536
        self.last_sequence_no = sequence_no
        self.received += 1


def stream(camera, seconds):
    """Streams `seconds` of frames from the camera into a FrameCounter."""
    counter = FrameCounter()
    start = time.perf_counter()
    camera.beginXfer(counter)
    try:
        time.sleep(seconds)
    finally:
        camera.endXfer()
    elapsed = time.perf_counter() - start
    return counter, elapsed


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
        try:
            counter, elapsed = stream(camera, STREAM_SECONDS)
            print(f"  streamed {elapsed:.1f} s: {counter.received} frames received, "
                  f"{counter.dropped} dropped, {counter.received / elapsed:.1f} frames per second")
        except pyksvlib.KSVException as error:
            print(f"  could not stream: {error}")
        camera.close()
        print(f"closed the {describe(device)}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
