import os
from ctypes import c_int32, c_uint64

import pytest

import pyksvlib  # noqa: F401  (loads the SDK library that the helper drives)
from ksvsim import UNKNOWN_FUNCTION_COUNT, ControlError, sdk_functions
from pyrun import check_python

TESTS = os.path.dirname(os.path.abspath(__file__))

# These run after the SDK has started in this process, where KSV_Initialize answers 2.


def start_sdk():
    pyksvlib.CameraFactory()


def test_fail_call_skips_then_fails_the_given_number_of_calls(sim):
    start_sdk()
    sim.fail_call("KSV_Initialize", 7, skip=1, times=2)
    assert [sim.sdk("KSV_Initialize") for _ in range(4)] == [2, 7, 7, 2]


def test_fail_call_without_end_and_reset_clears_it(sim):
    start_sdk()
    sim.fail_call("KSV_Initialize", -5, times=-1)
    assert [sim.sdk("KSV_Initialize") for _ in range(3)] == [-5, -5, -5]
    sim.reset()
    assert sim.sdk("KSV_Initialize") == 2


def test_call_records_count_every_call_and_clear_on_reset(sim):
    start_sdk()
    assert sim.call_count("KSV_Initialize") == 0
    assert sim.last_call("KSV_Initialize") is None
    sim.fail_call("KSV_Initialize", 9)
    sim.sdk("KSV_Initialize")
    sim.sdk("KSV_Initialize")
    assert sim.call_count("KSV_Initialize") == 2
    assert sim.last_call("KSV_Initialize") == ""
    sim.reset()
    assert sim.call_count("KSV_Initialize") == 0
    assert sim.last_call("KSV_Initialize") is None
    assert sim.last_error() == ""


# Names misspelt in a test must not pass silently: every request that names a function or an
# output refuses a name the SDK does not have.

def test_every_function_of_the_sdk_header_is_known(sim):
    names = sdk_functions()
    assert len(names) > 90
    for name in names:
        assert sim.lib.KSVSIM_FailCall(name.encode(), 5, 0, 0) == 0, sim.last_error()
        assert sim.call_count(name) == 0
        assert sim.last_call(name) is None


@pytest.mark.parametrize(
    "request_, args, refused, reason",
    [
        ("KSVSIM_FailCall", (b"KSV_Bogus", 5, 0, 1), 1,
         'KSVSIM_FailCall: no SDK function is named "KSV_Bogus"'),
        ("KSVSIM_FailCall", (b"ksv_getresolution", 5, 0, 1), 1,
         'KSVSIM_FailCall: no SDK function is named "ksv_getresolution"'),
        ("KSVSIM_SetOutput", (b"KSV_GetResolutions", b"width", 7), 1,
         'KSVSIM_SetOutput: no SDK function is named "KSV_GetResolutions"'),
        ("KSVSIM_SetOutput", (b"KSV_GetResolution", b"widht", 7), 1,
         'KSVSIM_SetOutput: KSV_GetResolution has no output named "widht"'),
        ("KSVSIM_SetOutput", (b"KSV_GetResolution", b"state", 7), 1,
         'KSVSIM_SetOutput: KSV_GetResolution has no output named "state"'),
        ("KSVSIM_SetOutput", (b"KSV_SetResolution", b"width", 7), 1,
         'KSVSIM_SetOutput: KSV_SetResolution has no output named "width"'),
        ("KSVSIM_CallCount", (b"KSV_Bogus",), UNKNOWN_FUNCTION_COUNT,
         'KSVSIM_CallCount: no SDK function is named "KSV_Bogus"'),
        ("KSVSIM_LastCall", (b"KSV_Bogus", None, 0), -2,
         'KSVSIM_LastCall: no SDK function is named "KSV_Bogus"'),
    ],
    ids=["fail-call-unknown", "fail-call-wrong-case", "set-output-unknown-function",
         "set-output-misspelt-field", "set-output-another-function-s-field",
         "set-output-setter-has-no-output", "call-count-unknown", "last-call-unknown"],
)
def test_unknown_function_or_output_is_refused_and_changes_nothing(sim, request_, args, refused,
                                                                   reason):
    start_sdk()
    assert getattr(sim.lib, request_)(*args) == refused
    assert sim.last_error() == reason
    handle = sim.open_usb(0)
    assert sim.get("KSV_GetResolution", handle, c_int32, c_int32) == (0, [1280, 1024])


@pytest.mark.parametrize(
    "call",
    [
        lambda sim: sim.fail_call("KSV_Bogus", 5),
        lambda sim: sim.set_output("KSV_IsXferring", "status", 1),
        lambda sim: sim.call_count("KSV_Bogus"),
        lambda sim: sim.last_call("KSV_Bogus"),
    ],
    ids=["fail_call", "set_output", "call_count", "last_call"],
)
def test_helper_raises_on_a_refused_name(sim, call):
    with pytest.raises(ControlError, match="KSV_Bogus|status"):
        call(sim)


def test_known_names_are_taken(sim):
    start_sdk()
    sim.set_output("KSV_GetResolution", "height", 8)
    sim.fail_call("KSV_GetSerialNo", 6)
    handle = sim.open_usb(0)
    assert sim.get("KSV_GetResolution", handle, c_int32, c_int32) == (0, [1280, 8])
    assert sim.get("KSV_GetSerialNo", handle, c_uint64)[0] == 6
    assert sim.call_count("KSV_GetSerialNo") == 1


def test_codec_workers_are_the_threads_that_parallel_decodes_add():
    # A fresh process, whose codec has started no worker yet. The process's own thread list is
    # the reference: apart from the decoding threads, which are gone when it is read, every thread
    # that appears is one of the codec's workers.
    out = check_python(
        """
        import os, threading, time
        import pyksvlib
        from codec_cases import LUMINANCE_TABLE
        from ksvsim import NX4_MONO, Simulator

        def threads():
            return len(os.listdir("/proc/self/task"))

        sim = Simulator()
        pyksvlib.CameraFactory()
        print(sim.codec_workers())
        picture = sim.render_scene(1246, 1008, False, 1)
        frame = sim.encode_frame(NX4_MONO, picture, LUMINANCE_TABLE)
        workers = sim.codec_workers()
        others = threads() - workers

        def decode():
            for _ in range(10):
                sim.decode(frame, 0, 0, 1246, 1008, LUMINANCE_TABLE, threads=32)

        callers = [threading.Thread(target=decode) for _ in range(6)]
        for caller in callers:
            caller.start()
        for caller in callers:
            caller.join()
        deadline = time.monotonic() + 60  # the joined threads leave the list; only a fault waits
        while threads() - sim.codec_workers() != others and time.monotonic() < deadline:
            time.sleep(0.01)
        print(workers, sim.codec_workers(), threads() - sim.codec_workers() - others)
        """,
        path_first=TESTS,
    )
    fresh, before, after, unexplained = map(int, out.split())
    assert fresh == 0
    assert before < after <= 31
    assert unexplained == 0
