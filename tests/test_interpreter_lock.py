"""When the module keeps the interpreter lock and when it lets go of it."""

import contextlib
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
    """A second Python thread that counts its steps; it takes a step only when it holds the lock.

    The switch interval is made so long that the interpreter never takes the lock away from the
    main thread: the count moves only while the main thread has let go of the lock itself."""
    interval = sys.getswitchinterval()
    steps, stop = [0], threading.Event()

    def step():
        while not stop.is_set():
            steps[0] += 1
            time.sleep(0)  # lets go of the lock and asks for it again

    thread = threading.Thread(target=step, daemon=True)
    sys.setswitchinterval(1000.0)
    thread.start()
    try:
        while steps[0] == 0:
            time.sleep(0.001)
        yield steps
    finally:
        stop.set()
        thread.join()
        sys.setswitchinterval(interval)


def _target():
    target = pyksvlib.NetworkInfo()
    target.ipAddress, target.subnetmask = "192.168.10.50", "255.255.255.0"
    target.macAddress = "02:00:00:00:0A:10"
    return target


# Factory calls and the SDK function each makes; the first four wait for the discovery time-out.
FACTORY_CALLS = {
    "discovery": ("KSV_DiscoveryDevice", lambda f: f.discovery(ADAPTER_IP)),
    "detect2": ("KSV_DetectDevice2", lambda f: f.detect2()),
    "detect2 network": ("KSV_DetectDevice2", lambda f: f.detect2(pyksvlib.KSV_DETECT_TARGET_NX4)),
    "create network": ("KSV_DetectDevice2",
                       lambda f: f.create(deviceType=pyksvlib.KSV_DEVICE_NX4, openAuto=False)),
    "detect": ("KSV_DetectDevice", lambda f: f.detect()),
    "adapters": ("KSV_GetAdaptersInfoList", lambda f: f.adapters()),
    "forceSetNetworkSetting": ("KSV_ForceSetNetworkSetting",
                               lambda f: f.forceSetNetworkSetting(ADAPTER_IP, _target(), True)),
}


@pytest.mark.parametrize("name", FACTORY_CALLS)
def test_factory_calls_keep_the_lock_while_they_wait(sdk, name):
    function, call = FACTORY_CALLS[name]
    factory = pyksvlib.CameraFactory()
    assert sdk.load_rig(WAITING_RIG) == 0, sdk.last_error()
    with other_thread_steps() as steps:
        before = steps[0]
        call(factory)
        after = steps[0]
        # The other thread is still stepping: it was held up by the lock alone.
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
        frames, in_handler = [], threading.Event()

        @ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
        def handler(info, context):
            frames.append(1)
            in_handler.set()
            while sim.call_count("KSV_EndXferData") == 0:
                time.sleep(0.001)

        assert sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), handler, None) == 0
        in_handler.wait()
        camera.close()
        print(len(frames) > 0, sim.call_count("KSV_EndXferData"), sim.call_count("KSV_CloseDevice"))
        print(sim.get("KSV_IsXferring", handle, ctypes.c_uint32))
        """
    try:
        result = run_python(code, path_first=TESTS, timeout=60)
    except subprocess.TimeoutExpired:
        pytest.fail("close and the frame handler waited for each other (deadlock)")
    assert result.returncode == 0, result.stderr
    # The transfer stopped and the device closed: its handle is no longer open (10).
    assert result.stdout == "True 1 1\n(10, [0])\n"
