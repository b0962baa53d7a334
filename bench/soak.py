"""Soak run against the simulator: does the module keep its memory and threads flat?

First CYCLES cycles of: create and open the NX-4 camera, a continuous transfer into a Python
callable that decodes each frame, end, close. Then one free-run transfer of FRAMES frames from
the KR5 into a Python callable. Resident memory (VmRSS) and thread count come from
/proc/self/status after a short warm-up, after the cycles and after the long transfer; the time
per cycle and the frame rate of the long transfer are printed too. The codec's worker threads
(KSVSIM_CodecWorkers) are left out of the thread count: the codec starts one whenever a job
finds every worker busy, up to a fixed number, and keeps it for later jobs, so their number grows
with the work that overlaps, not with cycles or frames.

    python bench/soak.py [--cycles N] [--frames N]

Exits with 1 when the resident memory grows by more than MEMORY_ALLOWANCE (2 MiB) over the run
or the thread count is not back to where it was before the first transfer, and with 2 when a
cycle saw no good frame or the long transfer ended early.
"""

import argparse
import ctypes
import os
import sys
import time

import pyksvlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from ksvsim import Simulator  # noqa: E402

NETWORK_CAMERA = "192.168.10.10"
WIDTH, HEIGHT = 96, 64  # the NX-4's smallest frame
USB_WIDTH, USB_HEIGHT = 64, 16  # the KR5's smallest frame: the simulator's fastest
WARM_UP_CYCLES = 20
# Room for the allocator's and the interpreter's own variation; a per-cycle leak of a frame
# (about 3 KB) over 2,000 cycles, or of a camera's transfer state, exceeds it.
MEMORY_ALLOWANCE = 2 * 1024 * 1024
DEADLINE = 60.0  # seconds for a cycle's first frame; only a hang takes this long


def process_status():
    """(resident memory in bytes, threads) of this process."""
    fields = {}
    with open("/proc/self/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.split()
    return int(fields["VmRSS"][0]) * 1024, int(fields["Threads"][0])


def status(sim):
    """(resident memory in bytes, threads other than the codec's workers, codec workers)."""
    while True:
        workers = sim.codec_workers()
        memory, threads = process_status()
        if sim.codec_workers() == workers:  # else a worker started meanwhile: read again
            return memory, threads - workers, workers


def settled_status(sim, threads_before):
    """status() once the threads of transfers that just ended have left (or the deadline)."""
    wait_for(lambda: status(sim)[1] <= threads_before)
    return status(sim)


def wait_for(condition):
    end = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.0005)
    return True


class DecodingReceiver:
    """A transfer callable that decodes every frame it gets."""

    def __init__(self, decoder):
        self.decoder = decoder
        self.frames = 0
        self.failures = 0

    def __call__(self, frame):
        image = self.decoder.decode(frame)
        if image.shape != (HEIGHT, WIDTH):
            self.failures += 1
        self.frames += 1


def cycle(factory):
    """One create/open, transfer, end, close; False when no frame came."""
    camera = factory.create(ip=NETWORK_CAMERA)
    receiver = DecodingReceiver(camera.decoder())
    camera.beginXfer(receiver)
    arrived = wait_for(lambda: receiver.frames >= 1)
    camera.endXfer()
    camera.close()
    return arrived and receiver.failures == 0


def long_transfer(factory, frames):
    """One transfer of at least `frames` frames from the KR5; (frames seen, seconds)."""
    camera = factory.create(deviceNo=0)
    camera.setResolution(USB_WIDTH, USB_HEIGHT)
    count = [0]

    def on_frame(frame):
        count[0] += 1

    started = time.monotonic()
    camera.beginXfer(on_frame)
    while count[0] < frames and camera.isXferring():
        time.sleep(0.05)
    camera.endXfer()
    seconds = time.monotonic() - started
    camera.close()
    return count[0], seconds


def megabytes(size):
    return f"{size / (1024 * 1024):.1f} MiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cycles", type=int, default=2000)
    parser.add_argument("--frames", type=int, default=1_000_000)
    args = parser.parse_args()

    sim = Simulator()
    sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong
    sim.lib.KSVSIM_SetFreeRun(1)
    factory = pyksvlib.CameraFactory()
    camera = factory.create(ip=NETWORK_CAMERA)
    camera.setResolution(WIDTH, HEIGHT)  # the camera keeps it for every later open
    camera.decoder().decode(camera.grab())
    camera.close()
    threads_idle = status(sim)[1]  # no transfer thread yet

    failed = 0
    for _ in range(min(WARM_UP_CYCLES, args.cycles)):
        failed += not cycle(factory)
    memory_start, threads_start, workers = settled_status(sim, threads_idle)
    print(f"start: {megabytes(memory_start)} resident, {threads_start} threads "
          f"and {workers} codec workers", flush=True)

    started = time.monotonic()
    for _ in range(args.cycles):
        failed += not cycle(factory)
    per_cycle = (time.monotonic() - started) / max(args.cycles, 1)
    memory_cycles, threads_cycles, workers = settled_status(sim, threads_idle)
    print(f"after {args.cycles} cycles: {megabytes(memory_cycles)} resident, "
          f"{threads_cycles} threads and {workers} codec workers, "
          f"{per_cycle * 1000:.2f} ms per cycle, "
          f"{failed} cycles without a good frame", flush=True)

    dropped_before = sim.lib.KSVSIM_DroppedFrames()
    frames, seconds = long_transfer(factory, args.frames)
    memory_end, threads_end, workers = settled_status(sim, threads_idle)
    print(f"after a transfer of {frames} frames ({frames / seconds:.0f} frames/s, "
          f"{sim.lib.KSVSIM_DroppedFrames() - dropped_before} dropped in the ring): "
          f"{megabytes(memory_end)} resident, {threads_end} threads and {workers} codec workers",
          flush=True)

    growth = memory_end - memory_start
    print(f"growth: {growth / 1024:+.0f} KiB of {MEMORY_ALLOWANCE // 1024} KiB allowed, "
          f"{threads_end - threads_start:+d} threads of 0 allowed")
    if failed or frames < args.frames:
        return 2
    if growth > MEMORY_ALLOWANCE or threads_end != threads_start or threads_end != threads_idle:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
