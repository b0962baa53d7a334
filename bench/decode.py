"""Decode speed of the simulator's codec against libjpeg-turbo, in one run.

Decodes a 1246 x 1008 monochrome frame and a colour frame of the virtual cameras' scene with
KSV_DecodeData (1 thread) and KSV_DecodeDataMultiThread (2, 4 and 8 threads on one frame),
through ctypes, and decodes the same picture stored as a baseline JPEG of quality 90 with
libjpeg-turbo (through Pillow). Prints megapixels per second and the ratios; it checks nothing.

    pip install '.[bench]' && python bench/decode.py
"""

import ctypes
import io
import os
import sys
import time

import numpy as np
from PIL import Image, features

import pyksvlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from codec_cases import mosaic, scaled_table  # noqa: E402
from ksvsim import NX4_COLOR, NX4_MONO, Simulator, address  # noqa: E402

WIDTH, HEIGHT = 1246, 1008
QUALITY = 90
THREADS = (1, 2, 4, 8)
REPEATS = 7  # the best of these runs is reported


def best_rate(decode, pixels, seconds=0.3):
    """Megapixels per second of the fastest of REPEATS runs of back-to-back decodes."""
    decode()
    start = time.perf_counter()
    count = 0
    while time.perf_counter() - start < seconds / 3:
        decode()
        count += 1
    best = 0.0
    for _ in range(REPEATS):
        start = time.perf_counter()
        for _ in range(count):
            decode()
        best = max(best, pixels * count / (time.perf_counter() - start) / 1e6)
    return best


def sdk_decoder(sim, frame, table, color, threads):
    """A call of the SDK's decode on the whole frame into one reused buffer."""
    out = np.empty((HEIGHT, WIDTH, 3) if color else (HEIGHT, WIDTH), np.uint8)
    args = (address(out), 0, 0, WIDTH, HEIGHT, WIDTH, address(frame), address(table))
    if threads == 1:
        function, call_args = sim.lib.KSV_DecodeData, args
    else:
        function, call_args = sim.lib.KSV_DecodeDataMultiThread, args + (threads,)

    def decode():
        if function(*call_args) != 0:
            raise RuntimeError(f"decode with {threads} threads failed")

    return decode


def jpeg_decoder(picture, mode):
    stream = io.BytesIO()
    Image.fromarray(picture, mode).save(stream, "JPEG", quality=QUALITY)
    data = stream.getvalue()

    def decode():
        with Image.open(io.BytesIO(data)) as image:
            image.load()

    return decode, len(data)


def report(name, sim, frame, table, color, jpeg_picture, jpeg_mode):
    pixels = WIDTH * HEIGHT
    jpeg, jpeg_bytes = jpeg_decoder(jpeg_picture, jpeg_mode)
    jpeg_rate = best_rate(jpeg, pixels)
    cores = os.cpu_count() or 1
    print(f"\n{name}: frame {frame.size} bytes, JPEG {jpeg_bytes} bytes")
    print(f"  libjpeg-turbo {jpeg_mode:>3}     {jpeg_rate:8.0f} MP/s")
    single = None
    for threads in THREADS:
        rate = best_rate(sdk_decoder(sim, frame, table, color, threads), pixels)
        single = single or rate
        line = f"  KSVLIB {threads} thread{'s' if threads > 1 else ' '}  {rate:8.0f} MP/s"
        line += f"   {rate / jpeg_rate:5.2f} x libjpeg-turbo"
        if threads > 1:
            line += (
                f"   {rate / (min(threads, cores) * single):4.2f} of {min(threads, cores)} x single"
            )
        print(line)
    return single / jpeg_rate


def main():
    pyksvlib.CameraFactory()  # starts the SDK in this process
    sim = Simulator()
    table = np.ascontiguousarray(scaled_table(QUALITY))
    print(f"Decode of {WIDTH} x {HEIGHT} frames, camera table and JPEG both quality {QUALITY}")
    print(
        f"libjpeg-turbo in Pillow {Image.__version__}: {features.check_feature('libjpeg_turbo')}; "
        f"{os.cpu_count()} cores"
    )

    scene = sim.render_scene(WIDTH, HEIGHT, False, 1000)
    frame = sim.encode_frame(NX4_MONO, scene, table, 1000)
    mono_ratio = report("monochrome", sim, frame, table, False, scene, "L")

    colour = sim.render_scene(WIDTH, HEIGHT, True, 1000)
    frame = sim.encode_frame(NX4_COLOR, mosaic(colour), table, 1000)
    report(
        "colour (Bayer, demosaiced)",
        sim,
        frame,
        table,
        True,
        np.ascontiguousarray(colour[..., ::-1]),
        "RGB",
    )

    print(
        "\ngoals: monochrome single thread >= 2 x libjpeg-turbo (measured "
        f"{mono_ratio:.2f} x); n threads >= 0.6 of min(n, cores) x single"
    )


if __name__ == "__main__":
    main()
