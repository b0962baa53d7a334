"""First steps with pyksvlib: find the cameras, stream from each one while decoding, keep a picture.

Lists the network adapters and the cameras, opens every camera, streams two seconds from all of
them at once through a callback that decodes each frame, prints per camera the frames received,
the frames lost and the decode rate, and writes the last decoded frame of each camera as a PNG
(with Pillow installed).

Runs against the virtual camera rig that installs with the module (set KSVSIM_RIG to a rig file
of your own to change it), or against a real SDK placed beside the module instead.

    python3 examples/capture.py [output folder, default: capture-output]
"""

import os
import sys
import threading
import time

import pyksvlib

STREAM_SECONDS = 2.0
DECODE_THREADS = min(4, os.cpu_count() or 1)


def describe(device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return f"network camera (NX-4) at {device.ipAddress}"
    return f"USB camera (KR5) number {device.deviceNo}"


def file_name(device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return f"nx4-{device.ipAddress}.png"
    return f"kr5-{device.deviceNo}.png"


def open_camera(factory, device):
    if device.deviceType == pyksvlib.KSV_DEVICE_NX4:
        return factory.create(ip=device.ipAddress)
    return factory.create(device.deviceNo)


class Stream:
    """One camera's transfer: decodes every frame on the SDK's transfer thread as it arrives.

    The XferData handed to the callback is valid only during the call, so everything kept
    from it (the decoded image, the sequence number) is copied out there."""

    def __init__(self, device, camera):
        self.device = device
        self.camera = camera
        self.decoder = camera.decoder()  # decodes with the camera's own quantization table
        self.decoder.setNumDecodeThread(DECODE_THREADS)
        self.lock = threading.Lock()
        self.frames = 0
        self.lost = 0
        self.damaged = 0
        self.decode_seconds = 0.0
        self.pixels = 0
        self.last_sequence = None
        self.last_image = None
        self.errors = []

    def on_frame(self, xfer):
        try:
            start = time.perf_counter()
            image = self.decoder.decode(xfer)
            elapsed = time.perf_counter() - start
        except pyksvlib.KSVException as error:
            self.errors.append(str(error))
            return
        sequence = xfer.sequenceNo()
        with self.lock:
            if self.last_sequence is not None:
                # Every frame the camera takes uses a number; a gap is frames lost on the way.
                self.lost += (sequence - self.last_sequence - 1) % 65536
            self.last_sequence = sequence
            self.frames += 1
            self.damaged += xfer.isDamaged()
            self.decode_seconds += elapsed
            self.pixels += image.shape[0] * image.shape[1]
            self.last_image = image

    def report(self):
        rate = self.frames / self.decode_seconds if self.decode_seconds else 0.0
        megapixels = self.pixels / self.decode_seconds / 1e6 if self.decode_seconds else 0.0
        size = "no frame" if self.last_image is None else "%d x %d" % self.last_image.shape[1::-1]
        print(
            f"  {describe(self.device)}: {size}, "
            f"{self.frames} frames, {self.lost} lost, {self.damaged} damaged, "
            f"decoding {rate:.0f} frames/s ({megapixels:.0f} MP/s on {DECODE_THREADS} threads)"
        )
        for error in self.errors[:3]:
            print(f"    decode failed: {error}")


def save_png(stream, folder):
    """Writes the last decoded frame; returns the path, or None without Pillow or a frame."""
    if stream.last_image is None:
        return None
    try:
        from PIL import Image
    except ImportError:
        return None
    image = stream.last_image
    if image.ndim == 3:
        picture = Image.fromarray(image[..., ::-1].copy(), "RGB")  # decoded as blue, green, red
    else:
        picture = Image.fromarray(image, "L")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, file_name(stream.device))
    picture.save(path)
    return path


def main(argv):
    folder = argv[1] if len(argv) > 1 else "capture-output"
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

    streams = []
    for device in devices:
        try:
            streams.append(Stream(device, open_camera(factory, device)))
        except pyksvlib.KSVException as error:
            print(f"could not open the {describe(device)}: {error}")

    print(f"streaming {STREAM_SECONDS:.0f} s from {len(streams)} camera(s), decoding every frame")
    started = []
    try:
        for stream in streams:
            try:
                stream.camera.beginXfer(stream.on_frame)
                started.append(stream)
            except pyksvlib.KSVException as error:
                print(f"could not start the {describe(stream.device)}: {error}")
        time.sleep(STREAM_SECONDS)
    finally:
        for stream in started:
            stream.camera.endXfer()  # no callback runs after this returns

    for stream in started:
        stream.report()

    written = [(save_png(stream, folder), stream.last_sequence) for stream in started]
    written = [f"{path} (frame {sequence})" for path, sequence in written if path]
    if written:
        print("last decoded frame of each camera: " + ", ".join(written))
    elif started:
        print("no PNG written: install Pillow (pip install '.[demo]') to save decoded frames")

    for stream in streams:
        stream.camera.close()
        print(f"closed the {describe(stream.device)}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main(sys.argv))
