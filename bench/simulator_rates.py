"""Frames per second that the simulator's transfers deliver into a C callback.

Each camera of the default rig at its full and its smallest resolution, at the camera's maximum
frame rate for that resolution (free-run off) and as fast as frames can be made (free-run on),
into the transfer callback of the test-only C library tests/xfer_stamps (built here with CMake),
which only counts calls: no interpreter lock is involved. Each run lasts RUN_SECONDS with a ring
of RING frames; it prints frames per second and the share of frames dropped (the ring was full).
It checks nothing.

    pip install '.[test]' && python bench/simulator_rates.py
"""

import ctypes
import os
import sys
import tempfile
import time

# NumPy's BLAS threads would spin on the cores that the simulator's threads need.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import pyksvlib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from build_helpers import cmake_build  # noqa: E402
from ksvsim import Simulator  # noqa: E402

RUN_SECONDS = 2.0
RING = 16
CAMERAS = [  # name, how to open, full and smallest resolution
    ("KR5", ("usb", 0), (1280, 1024), (64, 16)),
    ("NX-4 mono", ("net", "192.168.10.10"), (1246, 1008), (96, 64)),
    ("NX-4 colour", ("net", "192.168.10.11"), (1246, 1008), (96, 64)),
]


class StampLog(ctypes.Structure):
    _fields_ = [("calls", ctypes.c_uint64), ("lastStartNs", ctypes.c_int64)]


def open_camera(sim, how):
    kind, where = how
    return sim.open_usb(where) if kind == "usb" else sim.open_network(where)


def run(sim, callback, handle, free_run):
    """(frames per second, dropped share) of one transfer of RUN_SECONDS."""
    sim.lib.KSVSIM_SetFreeRun(1 if free_run else 0)
    log = StampLog()
    dropped_before = sim.lib.KSVSIM_DroppedFrames()
    start = time.perf_counter()
    assert sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), callback, ctypes.byref(log)) == 0
    time.sleep(RUN_SECONDS)
    assert sim.sdk("KSV_EndXferData", ctypes.c_void_p(handle)) == 0
    elapsed = time.perf_counter() - start
    sim.lib.KSVSIM_SetFreeRun(0)
    dropped = sim.lib.KSVSIM_DroppedFrames() - dropped_before
    delivered = log.calls
    return delivered / elapsed, dropped / max(1, delivered + dropped)


def main():
    with tempfile.TemporaryDirectory() as build:
        cmake_build("xfer_stamps", build)
        stamps = ctypes.CDLL(os.path.join(build, "libxfer_stamps.so"))
        callback = ctypes.cast(stamps.stamp_frame, ctypes.c_void_p)
        sim = Simulator()
        sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong
        sim.reset()
        pyksvlib.CameraFactory()  # starts the SDK
        print(f"load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
              f"C callback, ring {RING}, {RUN_SECONDS:g} s a run")
        print(f"{'camera':12} {'resolution':>11} {'max fps':>8} | {'paced fps':>10} {'dropped':>8}"
              f" | {'free-run fps':>13} {'dropped':>8}")
        for name, how, *sizes in CAMERAS:
            handle = open_camera(sim, how)
            for width, height in sizes:
                assert sim.set("KSV_SetResolution", handle, width, height) == 0
                code, (rate,) = sim.get("KSV_GetMaxFramerate", handle, ctypes.c_int32)
                assert code == 0
                assert sim.set("KSV_SetFramerateShutter", handle, rate, rate) == 0, rate
                assert sim.set("KSV_SetRingBufferCount", handle, RING) == 0
                paced, paced_drop = run(sim, callback, handle, False)
                free, free_drop = run(sim, callback, handle, True)
                print(f"{name:12} {f'{width}x{height}':>11} {rate:>8} | {paced:>10,.0f} "
                      f"{paced_drop:>8.2%} | {free:>13,.0f} {free_drop:>8.2%}")
            assert sim.sdk("KSV_CloseDevice", ctypes.c_void_p(handle)) == 0
        sim.reset()
        print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
