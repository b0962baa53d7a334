"""Decode speed of pyksvlib's Decoder, every figure a ratio measured in one run.

On a stream of distinct 1246 x 1008 frames of the virtual cameras' scene (monochrome and colour),
interleaved in every repeat:

- overhead: Decoder.decode against the same KSV_DecodeData call made through ctypes on the same
  data, each into a new array (goal: the module adds at most 5 %);
- one frame on n threads: Decoder.setNumDecodeThread(n) against one thread (goal: at least
  0.6 x n up to the core count);
- N Python threads, each with its own Decoder, against one thread (goal: at least 0.8 x N up to
  the core count; only possible because a decode lets the interpreter lock go);
- libjpeg-turbo (through Pillow) decoding the same pictures as baseline JPEGs whose PSNR matches
  the camera codec's (4:4:4 for colour), against Decoder.decode on one thread.

Rates are megapixels per second; each figure gives the best and the median of the repeats, and
ratios are taken between medians. It checks nothing.

    pip install '.[bench]' && python bench/decode.py
"""

import ctypes
import io
import os
import statistics
import sys
import threading
import time

import numpy as np
from PIL import Image, features

import pyksvlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from codec_cases import mosaic, psnr, scaled_table  # noqa: E402
from ksvsim import NX4_COLOR, NX4_MONO, Simulator, address  # noqa: E402

WIDTH, HEIGHT = 1246, 1008
QUALITY = 90  # of the camera's quantization table
FRAMES = 6  # distinct frames in the stream
LOOPS = 4  # passes over the stream in one timed run, so thread start-up costs little
REPEATS = 5
CORES = os.cpu_count() or 1
THREADS = [n for n in (2, 4, 8) if n <= CORES] or [1]


class Stream:
    """Distinct coded frames of one model and the scenes they show."""

    def __init__(self, sim, color, table):
        self.color = color
        numbers = [1000 + 37 * i for i in range(FRAMES)]  # the moving disc differs frame to frame
        self.scenes = [sim.render_scene(WIDTH, HEIGHT, color, n) for n in numbers]
        code = NX4_COLOR if color else NX4_MONO
        self.frames = [
            sim.encode_frame(code, mosaic(s) if color else s, table, n)
            for n, s in zip(numbers, self.scenes)
        ]
        self.resolution = pyksvlib.Resolution(WIDTH, HEIGHT)


def decoder_pass(stream, table, threads=1):
    decoder = pyksvlib.Decoder([int(v) for v in table])
    decoder.setNumDecodeThread(threads)

    def run():
        for _ in range(LOOPS):
            for frame in stream.frames:
                decoder.decode(frame, stream.resolution)

    return run


def ctypes_pass(sim, stream, table):
    """The module's single-thread call made directly: a new array, then KSV_DecodeData."""
    function = sim.lib.KSV_DecodeData
    function.restype = ctypes.c_int32
    table_address = address(table)
    shape = (HEIGHT, WIDTH, 3) if stream.color else (HEIGHT, WIDTH)
    sources = [address(frame) for frame in stream.frames]

    def run():
        for _ in range(LOOPS):
            for source in sources:
                out = np.empty(shape, np.uint8)
                if function(address(out), 0, 0, WIDTH, HEIGHT, WIDTH, source, table_address):
                    raise RuntimeError("KSV_DecodeData failed")

    return run


def python_threads_pass(stream, table, count):
    """`count` Python threads, each decoding the whole stream with a decoder of its own."""
    decoders = [decoder_pass(stream, table) for _ in range(count)]

    def run():
        threads = [threading.Thread(target=decode) for decode in decoders]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    return run, count


def jpeg_quality_matching(picture, mode, target_psnr, subsampling):
    """The lowest JPEG quality whose PSNR reaches the target, and its PSNR."""
    for quality in range(1, 101):
        data = jpeg_bytes(picture, mode, quality, subsampling)
        with Image.open(io.BytesIO(data)) as image:
            decoded = np.asarray(image)
        achieved = psnr(decoded, picture)
        if achieved >= target_psnr:
            return quality, achieved
    return 100, achieved


def jpeg_bytes(picture, mode, quality, subsampling):
    out = io.BytesIO()
    Image.fromarray(picture, mode).save(out, "JPEG", quality=quality, subsampling=subsampling)
    return out.getvalue()


def jpeg_pass(jpegs):
    def run():
        for _ in range(LOOPS):
            for data in jpegs:
                with Image.open(io.BytesIO(data)) as image:
                    image.load()

    return run


def measure(contenders, pixels_per_pass):
    """Runs every contender once per repeat, interleaved; returns {name: [MP/s per repeat]}."""
    rates = {name: [] for name in contenders}
    for run, _ in contenders.values():
        run()  # warm up
    for _ in range(REPEATS):
        for name, (run, passes) in contenders.items():
            start = time.perf_counter()
            run()
            elapsed = time.perf_counter() - start
            rates[name].append(pixels_per_pass * passes / elapsed / 1e6)
    return rates


def line(name, rates, against=None, goal=""):
    best, median = max(rates), statistics.median(rates)
    text = f"  {name:<34} best {best:7.0f}  median {median:7.0f} MP/s"
    if against is not None:
        ratio = median / statistics.median(against)
        text += f"   ratio {ratio:5.2f}"
    return text + (f"   {goal}" if goal else "")


def run_model(sim, color, table):
    stream = Stream(sim, color, table)
    pixels = WIDTH * HEIGHT * FRAMES * LOOPS
    reference = stream.scenes
    check = pyksvlib.Decoder([int(v) for v in table])
    decoded = [check.decode(frame, stream.resolution) for frame in stream.frames]
    codec_psnr = min(psnr(d, s) for d, s in zip(decoded, reference))
    if color:
        pictures = [np.ascontiguousarray(s[..., ::-1]) for s in reference]  # RGB for Pillow
        mode, subsampling = "RGB", 0  # 4:4:4
    else:
        pictures, mode, subsampling = reference, "L", 0
    quality, jpeg_psnr = jpeg_quality_matching(pictures[0], mode, codec_psnr, subsampling)
    jpegs = [jpeg_bytes(p, mode, quality, subsampling) for p in pictures]

    contenders = {
        "Decoder.decode, 1 thread": (decoder_pass(stream, table), 1),
        "KSV_DecodeData through ctypes": (ctypes_pass(sim, stream, table), 1),
        "libjpeg-turbo (Pillow)": (jpeg_pass(jpegs), 1),
    }
    for n in THREADS:
        contenders[f"setNumDecodeThread({n})"] = (decoder_pass(stream, table, n), 1)
    for n in THREADS:
        contenders[f"{n} Python threads, own Decoder"] = python_threads_pass(stream, table, n)
    rates = measure(contenders, pixels)

    name = "colour (Bayer, demosaiced, BGR)" if color else "monochrome"
    print(f"\n{name}: codec PSNR {codec_psnr:.1f} dB, JPEG quality {quality}: {jpeg_psnr:.1f} dB")
    single = rates["Decoder.decode, 1 thread"]
    print(line("Decoder.decode, 1 thread", single))
    print(line("KSV_DecodeData through ctypes", rates["KSV_DecodeData through ctypes"]))
    direct = rates["KSV_DecodeData through ctypes"]
    median_overhead = statistics.median(direct) / statistics.median(single)
    best_overhead = max(direct) / max(single)
    print(
        f"  {'module overhead':<34} Decoder.decode takes {median_overhead:.3f} x (medians), "
        f"{best_overhead:.3f} x (bests) the time of ctypes (goal <= 1.05)"
    )
    jpeg = rates["libjpeg-turbo (Pillow)"]
    print(line("libjpeg-turbo (Pillow)", jpeg))
    versus_jpeg = statistics.median(single) / statistics.median(jpeg)
    print(f"  {'Decoder.decode / libjpeg-turbo':<34} {versus_jpeg:.2f}")
    for label, goal in (("setNumDecodeThread({})", 0.6), ("{} Python threads, own Decoder", 0.8)):
        for n in THREADS:
            r = rates[label.format(n)]
            share = statistics.median(r) / statistics.median(single) / n
            print(line(label.format(n), r, single, f"/ {n} = {share:.2f} (goal >= {goal})"))


def main():
    pyksvlib.CameraFactory()  # starts the SDK in this process
    sim = Simulator()
    table = np.ascontiguousarray(scaled_table(QUALITY))
    print(
        f"Decode of streams of {FRAMES} distinct {WIDTH} x {HEIGHT} frames, camera table "
        f"quality {QUALITY}; {REPEATS} interleaved repeats; {CORES} cores"
    )
    print(
        f"libjpeg-turbo {features.version_feature('libjpeg_turbo')} in Pillow {Image.__version__}"
    )
    run_model(sim, False, table)
    run_model(sim, True, table)


if __name__ == "__main__":
    main()
