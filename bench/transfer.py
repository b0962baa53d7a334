"""Continuous transfer into Python against the simulator alone, in one run.

For each camera of the default rig, at its full and at its smallest resolution, at its own
maximum frame rate and in free-run: frames per second and dropped frames of a transfer into a C
callback (the simulator alone: KSV_BeginXferData through ctypes, with a C function that counts
frames and needs no interpreter lock) and of a transfer into a no-op Python callable through
Camera.beginXfer. The two runs alternate, several times, and the medians are printed.

Then the cost per frame that the module adds, measured directly: a C thread calls the module's
frame callback (the one Camera.beginXfer gave the SDK) back to back with one frame record, and
the C counting callback the same number of times; the difference per call is what the module
adds to every frame over the simulator alone. It checks nothing.

    python bench/transfer.py [seconds per run]

Needs a C compiler (cc) for the small counting library.
"""

import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pyksvlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from ksvsim import Simulator  # noqa: E402
from ksvsim_records import FramerateLimit, ResolutionLimit, XferData  # noqa: E402

REPEATS = 3  # alternating runs of each kind per configuration
DRIVEN_CALLS = 200_000

COUNTER_SOURCE = r"""
#include <pthread.h>
#include <stdint.h>
#include <time.h>

typedef void (*xfer_callback)(const void *info, void *context);

/* A transfer callback that counts frames in the 64-bit counter at `context`. */
void count_frame(const void *info, void *context) {
    (void)info;
    __atomic_fetch_add((unsigned long long *)context, 1, __ATOMIC_RELAXED);
}

struct drive {
    xfer_callback callback;
    void *context;
    const void *record;
    long calls;
    double seconds;
};

static void *drive_thread(void *argument) {
    struct drive *d = argument;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (long i = 0; i < d->calls; ++i) {
        d->callback(d->record, d->context);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    d->seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    return 0;
}

/* Calls `callback` `calls` times on a new thread, as the SDK's transfer thread would; returns
   the seconds taken. */
double drive(xfer_callback callback, void *context, const void *record, long calls) {
    struct drive d = {callback, context, record, calls, 0.0};
    pthread_t thread;
    if (pthread_create(&thread, 0, drive_thread, &d) != 0) {
        return -1.0;
    }
    pthread_join(thread, 0);
    return d.seconds;
}
"""

XFER_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)


def build_counter(folder):
    source = os.path.join(folder, "counter.c")
    library = os.path.join(folder, "libcounter.so")
    with open(source, "w") as file:
        file.write(COUNTER_SOURCE)
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-pthread", source, "-o", library],
                   check=True)
    lib = ctypes.CDLL(library)
    lib.drive.restype = ctypes.c_double
    lib.drive.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_long]
    return lib


def sdk_handle(sim):
    """The handle of the camera that the module opened last."""
    return int(sim.last_call("KSV_GetQuantization2").split()[0].split("=")[1])


def call_field(text, name):
    return int(dict(pair.split("=") for pair in text.split())[name])


class Bench:
    def __init__(self, sim, counter_lib, seconds):
        self.sim = sim
        self.lib = counter_lib
        self.seconds = seconds
        self.count_frame = ctypes.cast(counter_lib.count_frame, ctypes.c_void_p)
        self.sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong

    def dropped(self):
        return self.sim.lib.KSVSIM_DroppedFrames()

    def run_c(self, handle):
        """Frames per second and drops of a transfer into the C counting callback."""
        counter = ctypes.c_ulonglong(0)
        drops = self.dropped()
        start = time.perf_counter()
        code = self.sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), self.count_frame,
                            ctypes.byref(counter))
        assert code == 0, code
        time.sleep(self.seconds)
        frames = counter.value
        elapsed = time.perf_counter() - start
        assert self.sim.sdk("KSV_EndXferData", ctypes.c_void_p(handle)) == 0
        return frames / elapsed, self.dropped() - drops

    def run_python(self, camera):
        """Frames per second and drops of a transfer into a no-op Python callable."""
        frames = 0

        def on_frame(frame):
            nonlocal frames
            frames += 1

        drops = self.dropped()
        start = time.perf_counter()
        camera.beginXfer(on_frame)
        time.sleep(self.seconds)
        delivered = frames
        elapsed = time.perf_counter() - start
        camera.endXfer()
        return delivered / elapsed, self.dropped() - drops

    def configure(self, handle, width, height):
        """That resolution at the highest frame rate it allows; returns the frame rate."""
        assert self.sim.set("KSV_SetResolution", handle, width, height) == 0
        code, (framerate,) = self.sim.get("KSV_GetMaxFramerate", handle, ctypes.c_int32)
        assert code == 0
        assert self.sim.set("KSV_SetFramerateShutter", handle, framerate, framerate) == 0
        return framerate

    def compare(self, camera, handle):
        rows = []
        limit = ResolutionLimit()
        assert self.sim.sdk("KSV_GetResolutionLimit", ctypes.c_void_p(handle),
                            ctypes.byref(limit)) == 0
        for label, width, height in (("full", limit.widthMax, limit.heightMax),
                                     ("smallest", limit.widthMin, limit.heightMin)):
            framerate = self.configure(handle, width, height)
            for free_run in (False, True):
                self.sim.lib.KSVSIM_SetFreeRun(int(free_run))
                c_runs, py_runs = [], []
                for _ in range(REPEATS):
                    c_runs.append(self.run_c(handle))
                    py_runs.append(self.run_python(camera))
                self.sim.lib.KSVSIM_SetFreeRun(0)
                rows.append((f"{width}x{height} ({label})",
                             "free-run" if free_run else f"{framerate} fps",
                             statistics.median(r[0] for r in c_runs),
                             statistics.median(r[1] for r in c_runs),
                             statistics.median(r[0] for r in py_runs),
                             statistics.median(r[1] for r in py_runs)))
        return rows

    def driven_cost(self, camera, handle):
        """Microseconds per frame of the module's callback and of the C callback, called back to
        back from a C thread with the same record (medians of the alternating runs)."""
        limits = FramerateLimit()
        assert self.sim.sdk("KSV_GetFramerateLimit", ctypes.c_void_p(handle),
                            ctypes.byref(limits)) == 0
        # The camera's own frames come rarely meanwhile.
        assert self.sim.set("KSV_SetFramerateShutter", handle, limits.framerateMin,
                            max(limits.framerateMin, 1)) == 0

        def no_op(frame):
            pass

        camera.beginXfer(no_op)
        begun = self.sim.last_call("KSV_BeginXferData")
        module_callback = ctypes.c_void_p(call_field(begun, "callback"))
        module_context = ctypes.c_void_p(call_field(begun, "context"))
        payload = (ctypes.c_uint8 * 64)()
        record = XferData(ctypes.cast(payload, ctypes.c_void_p), 64, 7, 0, 0)
        counter = ctypes.c_ulonglong(0)
        c_times, module_times = [], []
        for _ in range(REPEATS + 2):
            c_times.append(self.lib.drive(self.count_frame, ctypes.byref(counter),
                                          ctypes.byref(record), DRIVEN_CALLS))
            module_times.append(self.lib.drive(module_callback, module_context,
                                               ctypes.byref(record), DRIVEN_CALLS))
        camera.endXfer()
        scale = 1e6 / DRIVEN_CALLS
        return statistics.median(c_times) * scale, statistics.median(module_times) * scale


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    sim = Simulator()
    factory = pyksvlib.CameraFactory()
    cameras = []
    for name, create in (("KR5 (USB)", lambda: factory.create(0)),
                         ("NX-4 mono", lambda: factory.create(ip="192.168.10.10")),
                         ("NX-4 colour", lambda: factory.create(ip="192.168.10.11"))):
        camera = create()
        cameras.append((name, camera, sdk_handle(sim)))

    with tempfile.TemporaryDirectory() as folder:
        bench = Bench(sim, build_counter(folder), seconds)
        print(f"Transfer: {REPEATS} alternating runs of {seconds:g} s each, medians; "
              "C = the simulator alone into a C callback, Py = Camera.beginXfer into a no-op "
              "Python callable")
        header = (f"{'camera':<12} {'resolution':<22} {'pacing':<10} {'C fps':>9} "
                  f"{'C drops':>8} {'Py fps':>9} {'Py drops':>8} {'Py-C us/frame':>14}")
        print(header)
        print("-" * len(header))
        for name, camera, handle in cameras:
            for resolution, pacing, c_fps, c_drops, py_fps, py_drops in bench.compare(camera,
                                                                                      handle):
                # Only free-run rates say what a frame costs; paced ones follow the camera.
                added = "-"
                if pacing == "free-run" and c_fps and py_fps:
                    added = f"{(1 / py_fps - 1 / c_fps) * 1e6:.2f}"
                print(f"{name:<12} {resolution:<22} {pacing:<10} {c_fps:9.1f} {c_drops:8d} "
                      f"{py_fps:9.1f} {py_drops:8d} {added:>14}")
        print()
        print(f"Per-frame cost, {DRIVEN_CALLS} calls back to back from a C thread, medians of "
              f"{REPEATS + 2} alternating runs:")
        for name, camera, handle in cameras[:1]:
            c_us, module_us = bench.driven_cost(camera, handle)
            print(f"  C counting callback:            {c_us:8.3f} us/frame")
            print(f"  module callback, no-op callable: {module_us:7.3f} us/frame")
            print(f"  added by the module:             {module_us - c_us:7.3f} us/frame "
                  "(goal: at most 5)")
    for _, camera, _ in cameras:
        camera.close()


if __name__ == "__main__":
    main()
