"""Closing a camera during its transfer: once KSV_CloseDevice has returned, no callback of that
transfer may start, since its context may be freed by then.

The callback and the close are stamped in C (tests/xfer_stamps) on the monotonic clock, so the
order is measured without an interpreter lock or a grace period in the way."""

import ctypes
import time

import pytest

from build_helpers import cmake_build

# Trials a size. A close that looks at the stop request too early lets a callback start after it
# in nearly every trial at either size.
TRIALS = {(1280, 1024): 30, (256, 128): 60}

# Late trials that a sound close may still show: the transfer thread can look at the stop request
# before the close and then be preempted before the callback stamps its start (once in 60 trials
# under ThreadSanitizer, 14 us late). That callback was in progress when the close came.
PREEMPTED_TRIALS = 10  # percent


class StampLog(ctypes.Structure):
    _fields_ = [("calls", ctypes.c_uint64), ("lastStartNs", ctypes.c_int64)]


class CloseFromCallback(ctypes.Structure):
    _fields_ = [
        ("closeDevice", ctypes.c_void_p),
        ("handle", ctypes.c_void_p),
        ("calls", ctypes.c_uint64),
        ("result", ctypes.c_int32),
        ("returned", ctypes.c_int32),
    ]


@pytest.fixture(scope="session")
def stamps(tmp_path_factory):
    build = tmp_path_factory.mktemp("xfer-stamps")
    cmake_build("xfer_stamps", build)
    lib = ctypes.CDLL(str(build / "libxfer_stamps.so"))
    lib.close_stamped.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_int64)]
    lib.close_stamped.restype = ctypes.c_int32
    return lib


def address_of(function):
    return ctypes.cast(function, ctypes.c_void_p)


def wait_until(condition, timeout=30.0):
    """Polls for a state; the deadline is only there to turn a hang into a failure."""
    deadline = time.monotonic() + timeout
    while not condition():
        assert time.monotonic() < deadline, "timed out"
        time.sleep(0.001)


@pytest.mark.parametrize("width, height", [(1280, 1024), (256, 128)], ids=["full", "256x128"])
def test_no_callback_starts_once_close_has_returned(sdk, stamps, width, height):
    close = address_of(sdk.lib.KSV_CloseDevice)
    late = []
    trials = TRIALS[width, height]
    for trial in range(trials):
        log = StampLog()
        handle = sdk.open_usb(0)
        try:
            assert sdk.set("KSV_SetResolution", handle, width, height) == 0
            sdk.lib.KSVSIM_SetFreeRun(1)  # frames back to back: the close lands anywhere
            assert sdk.sdk("KSV_BeginXferData", ctypes.c_void_p(handle),
                           address_of(stamps.stamp_frame), ctypes.byref(log)) == 0
            wait_until(lambda: log.calls > 0)
            returned = ctypes.c_int64()
            assert stamps.close_stamped(close, ctypes.c_void_p(handle),
                                        ctypes.byref(returned)) == 0
        finally:
            # The reset returns once every stopped transfer's thread has ended: every callback
            # that was ever going to start has started, and `log` may go.
            sdk.reset()
        if log.lastStartNs > returned.value:
            late.append((trial, log.lastStartNs - returned.value))
    assert len(late) <= trials * PREEMPTED_TRIALS // 100, (
        f"{len(late)} of {trials} trials had a callback start after the close returned; "
        f"(trial, ns late): {late[:5]}"
    )


def test_a_callback_may_close_its_own_camera_and_is_the_last(sdk, stamps):
    handle = sdk.open_usb(0)
    assert sdk.set("KSV_SetResolution", handle, 256, 128) == 0
    sdk.lib.KSVSIM_SetFreeRun(1)
    log = CloseFromCallback(address_of(sdk.lib.KSV_CloseDevice).value, handle)
    try:
        assert sdk.sdk("KSV_BeginXferData", ctypes.c_void_p(handle),
                       address_of(stamps.closing_frame), ctypes.byref(log)) == 0
        wait_until(lambda: log.returned)
        assert sdk.sdk("KSV_EndXferData", ctypes.c_void_p(handle)) == 10  # closed
    finally:
        sdk.reset()  # once the transfer's thread has ended
    assert (log.result, log.calls) == (0, 1)
