import glob
import os
import shutil

import pytest

import pyksvlib
from pyrun import check_python

TESTS = os.path.dirname(os.path.abspath(__file__))
COMPONENTS = ["libkolusb.so", "libdravnet.so", "libmerclib.so"]


def test_failed_start_is_retried_once_then_never_again():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        sim.fail_call("KSV_Initialize", 10)
        try:
            pyksvlib.CameraFactory()
        except pyksvlib.KSVException as e:
            print(e.errorCode, sim.call_count("KSV_Initialize"))
        first = pyksvlib.CameraFactory()
        second = pyksvlib.CameraFactory()
        print(first is second, sim.call_count("KSV_Initialize"))
        # The SDK counts as started: a further start is refused with 2.
        print(sim.sdk("KSV_Initialize"))
        """,
        path_first=TESTS,
    )
    assert out.split("\n") == ["10 1", "False 2", "2", ""]


def test_factory_objects_are_distinct_views_of_one_started_sdk(sim):
    pyksvlib.CameraFactory()
    sim.reset()
    first = pyksvlib.CameraFactory()
    second = pyksvlib.CameraFactory()
    assert first is not second
    assert type(first) is pyksvlib.CameraFactory
    assert sim.call_count("KSV_Initialize") == 0


@pytest.fixture
def module_copy(tmp_path):
    """A folder holding the installed extension and SDK library, without component libraries."""
    folder = os.path.dirname(pyksvlib.__file__)
    shutil.copy(pyksvlib.__file__, tmp_path)
    shutil.copy(os.path.join(folder, "libksvlib.so"), tmp_path)
    return folder, tmp_path


@pytest.mark.parametrize("loader_path", [False, True], ids=["alone", "LD_LIBRARY_PATH"])
@pytest.mark.parametrize("missing", COMPONENTS)
def test_start_fails_without_a_component_library_and_retries_with_it(module_copy, missing,
                                                                      loader_path):
    installed, folder = module_copy
    # The installed folder holds every library; with it on the loader's search path, a library
    # missing beside the module must still count as missing.
    env = {"LD_LIBRARY_PATH": installed} if loader_path else None
    for name in COMPONENTS:
        if name != missing:
            shutil.copy(os.path.join(installed, name), folder)
    out = check_python(
        f"""
        import os, shutil
        import pyksvlib
        assert os.path.dirname(pyksvlib.__file__) == {str(folder)!r}, pyksvlib.__file__
        try:
            pyksvlib.CameraFactory()
        except pyksvlib.KSVException as e:
            print(e.errorCode, str(e))
        # Once the library is in the folder, the next construction loads it and starts the SDK.
        shutil.copy(os.path.join({installed!r}, {missing!r}), {str(folder)!r})
        pyksvlib.CameraFactory()
        print("started")
        """,
        path_first=folder,
        env=env,
    )
    assert out == "13 KSV_Initialize:13 couldn't load sdk modules.\nstarted\n"


def test_components_are_loaded_from_the_module_folder_only(module_copy):
    installed, folder = module_copy
    # Component libraries elsewhere on the loader's path do not count: only the module's folder.
    out = check_python(
        f"""
        import ctypes, os
        import pyksvlib
        try:
            pyksvlib.CameraFactory()
        except pyksvlib.KSVException as e:
            print(e.errorCode)
        maps = open("/proc/self/maps").read()
        print(sorted(n for n in {COMPONENTS!r} if n in maps))
        """,
        path_first=folder,
        env={"LD_LIBRARY_PATH": installed},
    )
    assert out == "13\n[]\n"
    assert sorted(os.path.basename(p) for p in glob.glob(str(folder / "*.so"))) == sorted(
        [os.path.basename(pyksvlib.__file__), "libksvlib.so"]
    )
