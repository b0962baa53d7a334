"""The module's clean-up: the _cleanup capsule and the factory at process exit."""

import ctypes
import os

import pytest

import pyksvlib
from pyrun import check_python, run_python

TESTS = os.path.dirname(os.path.abspath(__file__))


def test_cleanup_is_a_capsule_without_a_name():
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]
    assert type(pyksvlib._cleanup).__name__ == "PyCapsule"
    assert get_name(pyksvlib._cleanup) is None


def test_deleting_cleanup_closes_every_camera_and_the_factory_goes_on():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        factory = pyksvlib.CameraFactory()
        usb = factory.create()
        network = factory.create(ip="192.168.10.10")
        idle = factory.create(ip="192.168.10.11", openAuto=False)
        del pyksvlib._cleanup
        print(sim.call_count("KSV_CloseDevice"))
        # Objects of released cameras behave as closed cameras that no longer exist.
        usb.close()
        network.close()
        try:
            idle.open()
        except pyksvlib.KSVException as e:
            print(e.errorCode, e)
        print(sim.call_count("KSV_CloseDevice"), sim.call_count("KSV_OpenDevice"))
        camera = pyksvlib.CameraFactory().create()
        camera.close()
        print(sim.call_count("KSV_CloseDevice"))
        """,
        path_first=TESTS,
    )
    assert out.split("\n") == ["2", "34 couldn't find the camera at 0.0.0.0", "2 1", "3", ""]


@pytest.mark.parametrize("run_cleanup_first", [False, True])
def test_process_exits_cleanly_with_open_cameras(run_cleanup_first):
    result = run_python(
        f"""
        import pyksvlib
        factory = pyksvlib.CameraFactory()
        usb = factory.create()
        network = factory.create(ip="192.168.10.10")
        if {run_cleanup_first}:
            del pyksvlib._cleanup
        """
    )
    assert (result.returncode, result.stderr) == (0, "")


def test_failed_sdk_start_in_cleanup_does_not_escape():
    result = run_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        sim.fail_call("KSV_Initialize", 13, times=-1)
        del pyksvlib._cleanup
        print(sim.call_count("KSV_Initialize"))
        try:
            pyksvlib.CameraFactory()
        except pyksvlib.KSVException as e:
            print(e.errorCode)
        """,
        path_first=TESTS,
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, "1\n13\n", "")
