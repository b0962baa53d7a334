"""When the module keeps the interpreter lock and when it lets go of it."""

import contextlib
import ctypes
import functools
import operator
import os
import subprocess
import sys
import threading
import time

import pytest

import pyksvlib
from pyrun import run_python

TESTS = os.path.dirname(os.path.abspath(__file__))
ADAPTER_IP, MONO_IP = "192.168.10.1", "192.168.10.10"

# A discovery waits long enough for any thread that the lock lets run to get its turn.
WAITING_RIG = f"""
adapter {ADAPTER_IP} 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
kr5 0
nx4 mono {MONO_IP} 02:00:00:00:0A:10
nx4 color 192.168.10.11 02:00:00:00:0A:11
discovery-timeout 300
"""


@contextlib.contextmanager
def other_thread_steps():
    """A second Python thread that counts its steps; it takes a step only when it holds the lock."""
    interval = sys.getswitchinterval()
    steps, stop = [0], threading.Event()

    def step():
        while not stop.is_set():
            steps[0] += 1
            time.sleep(0)  # lets go of the lock and asks for it again

    thread = threading.Thread(target=step, daemon=True)
    sys.setswitchinterval(0.005)
    thread.start()
    try:
        while steps[0] == 0:
            time.sleep(0.001)
        yield steps
    finally:
        stop.set()
        thread.join()
        sys.setswitchinterval(interval)


def one_after_another(calls):
    """Makes the calls from C, with no Python instruction in between, and returns their results.

    The interpreter hands the lock to another thread only between Python instructions, or where a
    call lets go of it; between the calls here, only the calls themselves can let it go."""
    return list(map(operator.methodcaller("__call__"), calls))


# Keeps the lock for 100 ms, far longer than the switch interval: the waiting thread then asks
# for the lock, and the next call that lets go of it hands it over at once.
HOLD_THE_LOCK = functools.partial(ctypes.PyDLL(None).usleep, 100_000)


# Factory methods with their arguments and the SDK function each calls. The first four wait for
# the discovery time-out; the others return at once.
FACTORY_CALLS = {
    "discovery": ("discovery", (ADAPTER_IP,), {}, "KSV_DiscoveryDevice"),
    "detect2": ("detect2", (), {}, "KSV_DetectDevice2"),
    "detect2 network": ("detect2", (pyksvlib.KSV_DETECT_TARGET_NX4,), {}, "KSV_DetectDevice2"),
    "create network": ("create", (), {"deviceType": pyksvlib.KSV_DEVICE_NX4, "openAuto": False},
                       "KSV_DetectDevice2"),
    "detect": ("detect", (), {}, "KSV_DetectDevice"),
    "adapters": ("adapters", (), {}, "KSV_GetAdaptersInfoList"),
    "forceSetNetworkSetting": ("forceSetNetworkSetting", (ADAPTER_IP, "target", True), {},
                               "KSV_ForceSetNetworkSetting"),
}


@pytest.mark.parametrize("name", FACTORY_CALLS)
def test_factory_calls_keep_the_lock_while_they_wait(sdk, name):
    method, args, kwargs, function = FACTORY_CALLS[name]
    factory = pyksvlib.CameraFactory()
    assert sdk.load_rig(WAITING_RIG) == 0, sdk.last_error()
    target = pyksvlib.NetworkInfo()
    target.ipAddress, target.subnetmask = "192.168.10.50", "255.255.255.0"
    target.macAddress = "02:00:00:00:0A:10"
    args = tuple(target if a == "target" else a for a in args)
    call = functools.partial(getattr(factory, method), *args, **kwargs)
    with other_thread_steps() as steps:
        read = functools.partial(operator.getitem, steps, 0)
        before, _, _, after = one_after_another([read, HOLD_THE_LOCK, call, read])
        # The other thread still steps: only the lock held it up.
        while steps[0] == after:
            time.sleep(0.001)
    assert sdk.call_count(function) == 1
    assert after == before


def test_close_lets_a_frame_handler_that_needs_the_lock_finish():
    # The frame handler is a Python function called through ctypes, so it needs the interpreter
    # lock to run and to return. It returns only once close is inside KSV_EndXferData: if close
    # kept the lock while the SDK stops the transfer, the two would wait for each other forever.
    code = """
        import ctypes, threading, time
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        camera = pyksvlib.CameraFactory().create()
        handle = int(sim.last_call("KSV_GetQuantization2").split()[0].split("=")[1])
        in_handler = threading.Event()

        @ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
        def handler(info, context):
            in_handler.set()
            while sim.call_count("KSV_EndXferData") == 0:
                time.sleep(0.001)

        assert sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), handler, None) == 0
        assert in_handler.wait(60), "no frame came"
        camera.close()
        print(sim.call_count("KSV_EndXferData"), sim.call_count("KSV_CloseDevice"))
        print(sim.get("KSV_IsXferring", handle, ctypes.c_uint32))
        """
    try:
        result = run_python(code, path_first=TESTS)
    except subprocess.TimeoutExpired:
        pytest.fail("close and the frame handler waited for each other (deadlock)")
    assert result.returncode == 0, result.stderr
    # The transfer stopped and the device closed: its handle is no longer open (10).
    assert result.stdout == "1 1\n(10, [0])\n"
