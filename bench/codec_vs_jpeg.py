"""The simulator's decoder against libjpeg-turbo, both at the C level, in one run.

The simulator's decode is called through ctypes (KSV_DecodeData, KSV_DecodeDataMultiThread);
libjpeg-turbo's through simplejpeg, which decodes straight into a given buffer and adds no
per-pixel work. Both decode the same stream of distinct 1246 x 1008 pictures of the virtual
cameras' scene (FRAMES of them, so no picture stays in the cache), the simulator's coded with a
JPEG-like camera table of quality 90 and the JPEGs coded at the quality whose PSNR against the
scene is closest to the simulator's (monochrome: greyscale JPEG; colour: 4:4:4 JPEG of the
scene, as the simulator's colour decode gives full-resolution colour). In every repeat the two
run back to back; the minimum and median over REPEATS repeats are printed, with both PSNRs.

Also the codec's worker pool: the cost of a tiny decode (96 x 64) on 1, 2 and 8 threads, and
one monochrome frame on n threads against n x one thread, interleaved in the same way.

    pip install '.[bench]' && python bench/codec_vs_jpeg.py
"""

import ctypes
import os
import statistics
import sys
import time

# NumPy's BLAS threads would spin on the cores that the decoders need.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import numpy as np  # noqa: E402
import simplejpeg  # noqa: E402

import pyksvlib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from codec_cases import mosaic, psnr, scaled_table  # noqa: E402
from ksvsim import NX4_COLOR, NX4_MONO, Simulator, address  # noqa: E402

WIDTH, HEIGHT = 1246, 1008
CAMERA_QUALITY = 90
FRAMES = 16
REPEATS = 9
THREADS = (1, 2, 4, 8)


def libjpeg_turbo_version():
    """The version string compiled into simplejpeg's libjpeg-turbo."""
    import simplejpeg._jpeg as module

    with open(module.__file__, "rb") as library:
        data = library.read()
    start = data.find(b"libjpeg-turbo version")
    return data[start:data.find(b"\0", start)].decode() if start >= 0 else "libjpeg-turbo"


class SimulatorDecoder:
    """Whole-frame decodes of a list of frames into one reused buffer, through ctypes."""

    def __init__(self, sim, frames, table, color, width=WIDTH, height=HEIGHT):
        self.frames, self.table = frames, table  # the calls point into them
        self.out = np.empty((height, width, 3) if color else (height, width), np.uint8)
        self.calls = [
            (address(self.out), 0, 0, width, height, width, address(frame), address(table))
            for frame in frames
        ]
        self.single = sim.lib.KSV_DecodeData
        self.multi = sim.lib.KSV_DecodeDataMultiThread

    def run(self, threads=1, frames=None):
        for args in self.calls[:frames]:
            code = self.single(*args) if threads == 1 else self.multi(*args, threads)
            if code != 0:
                raise RuntimeError(f"decode with {threads} threads returned {code}")


class JpegDecoder:
    def __init__(self, jpegs, color):
        self.jpegs = jpegs
        self.colorspace = "BGR" if color else "GRAY"
        self.out = np.empty((HEIGHT, WIDTH, 3 if color else 1), np.uint8)

    def run(self):
        for data in self.jpegs:
            simplejpeg.decode_jpeg(data, self.colorspace, buffer=self.out)


def timed(function):
    start = time.perf_counter()
    function()
    return time.perf_counter() - start


def interleaved(functions, repeats=REPEATS):
    """Seconds of each function in each repeat, the functions back to back in every repeat."""
    for function in functions:
        function()  # warm up
    seconds = [[] for _ in functions]
    for _ in range(repeats):
        for times, function in zip(seconds, functions):
            times.append(timed(function))
    return seconds


def matched_jpegs(pictures, target_psnr, color):
    """JPEGs of the pictures at the quality whose PSNR is closest to the target, and that PSNR."""
    colorspace = "BGR" if color else "GRAY"
    sampling = "444" if color else "Gray"

    def code(picture, quality):
        image = picture if color else picture[..., None]
        return simplejpeg.encode_jpeg(np.ascontiguousarray(image), quality, colorspace, sampling)

    def quality_psnr(quality):
        data = code(pictures[0], quality)
        decoded = simplejpeg.decode_jpeg(data, colorspace)
        return psnr(decoded.reshape(pictures[0].shape), pictures[0])

    best = min(range(1, 101), key=lambda q: abs(quality_psnr(q) - target_psnr))
    return [code(p, best) for p in pictures], best, quality_psnr(best)


def rate_line(name, seconds, pixels):
    rates = [pixels / s / 1e6 for s in seconds]
    return f"  {name:34} best {max(rates):7.0f} MP/s   median {statistics.median(rates):7.0f} MP/s"


def compare(sim, table, color):
    code = NX4_COLOR if color else NX4_MONO
    sequence = range(1000, 1000 + FRAMES)
    scenes = [sim.render_scene(WIDTH, HEIGHT, color, n) for n in sequence]
    frames = [sim.encode_frame(code, mosaic(s) if color else s, table, n)
              for s, n in zip(scenes, sequence)]
    ours = SimulatorDecoder(sim, frames, table, color)
    ours.run(frames=1)
    our_psnr = psnr(ours.out, scenes[0])
    jpegs, quality, jpeg_psnr = matched_jpegs(scenes, our_psnr, color)
    theirs = JpegDecoder(jpegs, color)
    ours_s, theirs_s = interleaved([ours.run, theirs.run])
    pixels = WIDTH * HEIGHT * FRAMES
    kind = "colour, JPEG 4:4:4" if color else "monochrome, greyscale JPEG"
    print(f"\n{kind}: {FRAMES} distinct frames; simulator {frames[0].size} bytes a frame at "
          f"{our_psnr:.1f} dB, JPEG quality {quality} {np.mean([len(j) for j in jpegs]):.0f} "
          f"bytes at {jpeg_psnr:.1f} dB")
    print(rate_line("simulator, 1 thread", ours_s, pixels))
    print(rate_line("libjpeg-turbo, 1 thread", theirs_s, pixels))
    ratios = [t / o for o, t in zip(ours_s, theirs_s)]
    print(f"  ratio simulator / libjpeg-turbo: min {min(ratios):.2f}  "
          f"median {statistics.median(ratios):.2f}  (per repeat, same repeat)")
    return ours, frames


def worker_pool(sim, table, mono):
    print("\nworker pool")
    tiny_scene = sim.render_scene(96, 64, False, 7)
    tiny = SimulatorDecoder(sim, [sim.encode_frame(NX4_MONO, tiny_scene, table, 7)], table, False,
                            96, 64)
    calls = 2000
    runs = [lambda t=t: [tiny.run(t) for _ in range(calls)] for t in (1, 2, 8)]
    seconds = interleaved(runs)
    one = statistics.median(seconds[0]) / calls * 1e6
    for t, s in zip((1, 2, 8), seconds):
        each = statistics.median(s) / calls * 1e6
        print(f"  96 x 64 decode on {t} thread{'s' if t > 1 else ' '}: median {each:6.2f} us"
              f"  ({each - one:+.2f} us against 1 thread; includes the ctypes call)")
    runs = [lambda t=t: mono.run(t) for t in THREADS]
    seconds = interleaved(runs)
    single = statistics.median(seconds[0])
    for t, s in zip(THREADS, seconds):
        median = statistics.median(s)
        print(f"  1246 x 1008 monochrome on {t} thread{'s' if t > 1 else ' '}: "
              f"{WIDTH * HEIGHT * FRAMES / median / 1e6:6.0f} MP/s, "
              f"{single / median / t:.2f} of {t} x single")


def main():
    pyksvlib.CameraFactory()  # starts the SDK in this process
    sim = Simulator()
    table = np.ascontiguousarray(scaled_table(CAMERA_QUALITY))
    print(f"simplejpeg {simplejpeg.__version__}, {libjpeg_turbo_version()}; "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
    mono, _ = compare(sim, table, False)
    compare(sim, table, True)
    worker_pool(sim, table, mono)
    print(f"\nload average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
