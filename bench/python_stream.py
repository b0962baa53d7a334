"""Streaming frames into Python at a camera's full rate, in one run: frames delivered and lost.

1. Copying into a queue: the NX-4 monochrome camera at 320 x 240 and its maximum frame rate,
   with a callable that puts `data()` into a `queue.Queue`: with no other Python thread (the
   frames would be decoded after the capture), with a pool of threads decoding from the queue
   during the capture, with a thread that only runs Python, each at the default and at a lowered
   `sys.setswitchinterval`, and with a larger ring buffer.
2. Decoding inside the callable: every camera of the default rig at its full size and maximum
   frame rate, the callable decoding each frame with `setNumDecodeThread(n)` for several n, at
   the camera's own ring buffer count and at a larger one.

Lost: the frames that the simulator dropped because the camera's ring was full
(KSVSIM_DroppedFrames), as a share of those and the frames delivered. It checks nothing.

    python bench/python_stream.py [seconds per run]
"""

import ctypes
import os
import queue
import sys
import threading
import time

import pyksvlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from ksvsim import Simulator  # noqa: E402

POOL_THREADS = 4
BIG_RING = 8192  # 0.5 s of frames at 320 x 240
DECODE_THREADS = (1, 2, 4, 8)
DECODE_RING = 256  # a quarter of a second at 1000 fps


def at_max_rate(camera, width, height):
    """That size at the highest frame rate it allows; returns the frame rate."""
    slowest = camera.framerateLimit().limitMin  # a rate at which every size can be set
    camera.setFramerateShutter(slowest, slowest)
    camera.setResolution(width, height)
    framerate = camera.framerateMax()
    camera.setFramerateShutter(framerate, framerate)
    return framerate


class Run:
    """One transfer into `callable` for `seconds`: the frames per second delivered meanwhile,
    and the frames the simulator's ring dropped, also as a share of those and the ones
    delivered."""

    def __init__(self, sim, camera, callable_, seconds):
        dropped = sim.lib.KSVSIM_DroppedFrames
        before = dropped()
        self.delivered = 0

        def on_frame(frame):
            self.delivered += 1
            callable_(frame)

        start = time.perf_counter()
        camera.beginXfer(on_frame)
        time.sleep(seconds)
        in_time = self.delivered
        elapsed = time.perf_counter() - start
        camera.endXfer()
        self.fps = in_time / elapsed
        self.lost = dropped() - before

    def __str__(self):
        share = self.lost / max(1, self.lost + self.delivered)
        return f"{self.fps:7.0f} fps delivered, {share:6.1%} lost ({self.lost} frames)"


def decode_from(frames, decoder, resolution):
    """A pool thread: decodes what the callable queued until it meets None."""
    while True:
        data = frames.get()
        if data is None:
            return
        decoder.decode(data, resolution)


def busy_python(running):
    """A thread that only runs Python, as long as running[0] is true."""
    count = 0
    while running[0]:
        count += 1


def queue_runs(sim, camera, seconds):
    framerate = at_max_rate(camera, 320, 240)
    resolution = pyksvlib.Resolution(320, 240)
    default_ring = camera.ringBufferCount()
    default_interval = sys.getswitchinterval()
    print(f"1. NX-4 mono, 320 x 240 at {framerate} fps, callable: queue.put(frame.data()), frames "
          f"decoded after the capture unless a pool decodes them; {seconds:g} s each")

    def capture(threads, work, interval=default_interval, ring=default_ring):
        frames = queue.Queue()
        running = [True]
        if work == "decoding":
            pool = [threading.Thread(target=decode_from,
                                     args=(frames, camera.decoder(), resolution))
                    for _ in range(threads)]
        else:
            pool = [threading.Thread(target=busy_python, args=(running,)) for _ in range(threads)]
        camera.setRingBufferCount(ring)
        sys.setswitchinterval(interval)
        try:
            for thread in pool:
                thread.start()
            run = Run(sim, camera, lambda frame: frames.put(frame.data()), seconds)
        finally:
            sys.setswitchinterval(default_interval)
            running[0] = False
            for _ in pool:
                frames.put(None)
            for thread in pool:
                thread.join()
        others = f"{threads} thread{'s' if threads > 1 else ''} {work}" if threads else "no thread"
        label = f"{others}, switch interval {interval * 1e3:g} ms, ring {ring}"
        print(f"   {label:<56} {run}")

    print(f"   {'callable doing nothing, for comparison':<56} "
          f"{Run(sim, camera, lambda frame: None, seconds)}")
    capture(0, "")
    capture(POOL_THREADS, "decoding")
    capture(POOL_THREADS, "decoding", interval=0.0001)
    capture(1, "decoding")
    capture(1, "running Python")
    capture(1, "running Python", interval=0.0001)
    capture(POOL_THREADS, "decoding", ring=BIG_RING)
    capture(1, "decoding", ring=BIG_RING)
    camera.setRingBufferCount(default_ring)


def decode_runs(sim, cameras, seconds):
    print(f"2. Decoding inside the callable, full size at the maximum frame rate; "
          f"{seconds:g} s each")
    for name, camera in cameras:
        limit = camera.resolutionLimit()
        width, height = limit.limitW.max, limit.limitH.max
        framerate = at_max_rate(camera, width, height)
        megapixels = width * height * framerate / 1e6
        print(f"   {name}, {width} x {height} at {framerate} fps ({megapixels:.0f} MP/s)")
        decoder = camera.decoder()
        default_ring = camera.ringBufferCount()
        for ring in (default_ring, DECODE_RING):
            camera.setRingBufferCount(ring)
            for threads in DECODE_THREADS:
                decoder.setNumDecodeThread(threads)
                run = Run(sim, camera, decoder.decode, seconds)
                print(f"     ring {ring:3d}, setNumDecodeThread({threads}): {run}")
        camera.setRingBufferCount(default_ring)


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 3.0
    sim = Simulator()
    sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong
    factory = pyksvlib.CameraFactory()
    cameras = [("KR5", factory.create(0)),
               ("NX-4 mono", factory.create(ip="192.168.10.10")),
               ("NX-4 colour", factory.create(ip="192.168.10.11"))]
    print(f"{os.cpu_count()} processors, load average {os.getloadavg()[0]:.1f} at the start; "
          f"Python {sys.version.split()[0]}")
    queue_runs(sim, cameras[1][1], seconds)
    decode_runs(sim, cameras, seconds)
    print(f"load average {os.getloadavg()[0]:.1f} at the end")
    for _, camera in cameras:
        camera.close()


if __name__ == "__main__":
    main()
