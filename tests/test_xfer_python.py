"""Frames in Python: Camera.beginXfer/endXfer/isXferring/grab and the class XferData.

Frames of a transfer are checked two ways: the simulator's own transfer threads, and frames
forced into the module's frame callback (the one that KSVSIM_LastCall shows the module gave
KSV_BeginXferData), whose every field the test chooses. Waits poll for a state with a deadline
that only a hang would reach; tests that could hang for good run in a child process.
"""

import ctypes
import sys
import threading
import time

import numpy as np
import pytest

import pyksvlib
import transfer_docstrings as docs
from factory_docstrings import text
from ksvsim_records import XferData as XferRecord
from pyrun import run_python

XFER_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
DEADLINE = 60.0  # seconds; only a hang takes this long
NO_LONGER_VALID = "this XferData is no longer valid"
XFERDATA_METHODS = ("dataSize", "sequenceNo", "data", "resolution", "isDamaged")


def wait_for(condition, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while not condition():
        assert time.monotonic() < end, "the state was not reached"
        time.sleep(0.002)


def opened_handle(sim):
    """The handle of the camera that the module opened last."""
    return int(sim.last_call("KSV_GetQuantization2").split()[0].split("=")[1])


def call_args(sim, function):
    return {name: int(value) for name, value in
            (pair.split("=") for pair in sim.last_call(function).split())}


class Camera:
    """A camera opened through the module, with its SDK handle."""

    def __init__(self, sim, **create):
        self.sim = sim
        self.camera = pyksvlib.CameraFactory().create(**create)
        self.handle = opened_handle(sim)

    def set(self, function, *values):
        assert self.sim.set(function, self.handle, *values) == 0

    def small_and_fast(self, width=256, height=128, framerate=200):
        self.set("KSV_SetResolution", width, height)
        self.set("KSV_SetFramerateShutter", framerate, framerate)
        return self


@pytest.fixture
def cam(sdk):
    camera = Camera(sdk).small_and_fast()
    yield camera
    camera.camera.close()


class Recorder:
    """A callable that keeps what each frame says, and optionally the frame objects."""

    def __init__(self, keep=False):
        self.frames = []
        self.kept = []
        self.keep = keep

    def __call__(self, frame):
        self.frames.append((frame.sequenceNo(), frame.dataSize(), frame.isDamaged(),
                            frame.resolution(), frame.data()))
        if self.keep:
            self.kept.append(frame)


class ModuleCallback:
    """The frame callback and context that the module gave the SDK, called directly."""

    def __init__(self, sim):
        args = call_args(sim, "KSV_BeginXferData")
        self.callback = XFER_CALLBACK(args["callback"])
        self.context = args["context"]

    def frame(self, payload=b"\x01\x02\x03", size=None, sequence_no=7, damaged=0, context=None):
        buffer = ctypes.create_string_buffer(payload, max(len(payload), 1))
        record = XferRecord(ctypes.cast(buffer, ctypes.c_void_p),
                            len(payload) if size is None else size, sequence_no, damaged, 0)
        self.callback(ctypes.byref(record), self.context if context is None else context)
        return buffer


# ---------------------------------------------------------------------------------------------
# The class XferData and the arguments of beginXfer


def test_xferdata_has_no_constructor():
    with pytest.raises(TypeError) as error:
        pyksvlib.XferData()
    assert str(error.value) == "pyksvlib.XferData: No constructor defined!"


def test_begin_xfer_refuses_none_and_non_callables_without_an_sdk_call(cam, sim):
    with pytest.raises(TypeError) as error:
        cam.camera.beginXfer(None)
    assert str(error.value) == ("beginXfer() needs a callable that takes one XferData; None "
                                "cannot receive the frames.")
    with pytest.raises(TypeError, match="incompatible function arguments"):
        cam.camera.beginXfer(3)
    assert sim.call_count("KSV_BeginXferData") == 0
    assert sim.call_count("KSV_GetResolution") == 0


@pytest.mark.parametrize(
    "method, expected",
    [
        (pyksvlib.Camera.beginXfer, docs.BEGIN_XFER_DOC),
        (pyksvlib.Camera.endXfer, docs.END_XFER_DOC),
        (pyksvlib.Camera.isXferring, docs.IS_XFERRING_DOC),
        (pyksvlib.Camera.grab, docs.GRAB_DOC),
        (pyksvlib.XferData.dataSize, docs.DATA_SIZE_DOC),
        (pyksvlib.XferData.sequenceNo, docs.SEQUENCE_NO_DOC),
        (pyksvlib.XferData.data, docs.DATA_DOC),
        (pyksvlib.XferData.resolution, docs.RESOLUTION_DOC),
        (pyksvlib.XferData.isDamaged, docs.IS_DAMAGED_DOC),
    ],
)
def test_docstrings_follow_the_layout(method, expected):
    signature, rest = method.__doc__.split("\n", 1)
    assert signature.startswith(method.__name__ + "(self")
    assert rest == "\n" + text(expected) + "\n"


def test_xferdata_has_the_five_methods_and_nothing_else_of_its_own():
    assert [name for name in vars(pyksvlib.XferData) if not name.startswith("_")] == list(
        XFERDATA_METHODS)
    assert "__repr__" not in vars(pyksvlib.XferData) and "__eq__" not in vars(pyksvlib.XferData)


# ---------------------------------------------------------------------------------------------
# Frames handed to the callable


def test_a_callback_frame_carries_the_sdk_record_and_the_resolution_begin_read(cam, sim):
    sim.set_output("KSV_GetResolution", "width", 4321)
    recorder = Recorder()
    cam.camera.beginXfer(recorder)
    sim.clear_outputs()
    forced = ModuleCallback(sim)
    buffer = forced.frame(b"\x00\xffabc", sequence_no=65535, damaged=7)
    forced.frame(b"", size=0, sequence_no=0, damaged=0)
    cam.camera.endXfer()
    # The camera's own frames may come before, between or after the two forced ones.
    by_size = {frame[1]: frame for frame in recorder.frames}
    seq, size, damaged, resolution, data = by_size[5]
    assert (seq, size, damaged) == (65535, 5, True)
    assert (resolution.width, resolution.height) == (4321, 128)
    assert data.dtype == np.uint8 and data.tobytes() == b"\x00\xffabc"
    assert buffer.raw == b"\x00\xffabc"  # the SDK's bytes are only read
    seq, size, damaged, _, data = by_size[0]
    assert (seq, size, damaged, data.shape) == (0, 0, False, (0,))


def test_data_gives_independent_writable_copies(cam, sim):
    copies = []

    def on_frame(frame):
        if not copies:
            copies.extend([frame.data(), frame.data()])
            copies[0][:] = 0
            copies.append(frame.data())

    cam.camera.beginXfer(on_frame)
    payload = bytes(range(1, 200))
    ModuleCallback(sim).frame(payload)
    cam.camera.endXfer()
    first, second, again = copies
    assert first.flags.writeable and not first.any()
    assert second.tobytes() == payload and again.tobytes() == payload
    assert first.base is None or first.base is not second.base


def test_a_null_context_reaches_nothing(cam, sim):
    recorder = Recorder()
    cam.camera.beginXfer(recorder)
    forced = ModuleCallback(sim)
    forced.callback(None, None)  # neither record nor camera is touched
    cam.camera.endXfer()
    assert all(seq != 7 for seq, *_ in recorder.frames)


def test_frames_before_the_flag_is_set_never_reach_the_callable(cam, sim):
    recorder = Recorder()
    cam.camera.beginXfer(recorder)
    forced = ModuleCallback(sim)
    cam.camera.endXfer()
    forced.frame(sequence_no=1001)  # idle: dropped
    sim.fail_call("KSV_BeginXferData", 20)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.beginXfer(recorder)
    assert error.value.errorCode == 20
    forced.frame(sequence_no=1002)  # the SDK refused: still idle
    sim.fail_call("KSV_GetResolution", 10)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.beginXfer(recorder)
    assert str(error.value).startswith("KSV_GetResolution:10 ")
    assert sim.call_count("KSV_BeginXferData") == 2
    forced.frame(sequence_no=1003)
    assert not {1001, 1002, 1003} & {seq for seq, *_ in recorder.frames}


@pytest.mark.parametrize("forced_code", [20, None])  # None: the simulator's own refusal, 23
def test_a_failing_begin_keeps_the_running_transfers_callable(cam, sim, forced_code):
    first, second = Recorder(), Recorder()
    cam.camera.beginXfer(first)
    wait_for(lambda: len(first.frames) >= 2)
    if forced_code is not None:
        sim.fail_call("KSV_BeginXferData", forced_code)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.beginXfer(second)
    assert error.value.errorCode == (forced_code or 23)
    assert str(error.value).startswith(f"KSV_BeginXferData:{forced_code or 23} ")
    count = len(first.frames)
    wait_for(lambda: len(first.frames) >= count + 3)
    ModuleCallback(sim).frame(sequence_no=4242)
    assert cam.camera.isXferring()
    cam.camera.endXfer()
    assert second.frames == [] and 4242 in [seq for seq, *_ in first.frames]
    assert not cam.camera.isXferring()


@pytest.mark.parametrize("when", ["next frame", "after endXfer", "after close"])
@pytest.mark.parametrize("where", ["same thread", "other thread"])
def test_a_callback_frame_kept_past_the_call_raises(cam, sim, when, where):
    recorder = Recorder(keep=True)
    cam.camera.beginXfer(recorder)
    wait_for(lambda: len(recorder.kept) >= 2)
    if when == "after endXfer":
        cam.camera.endXfer()
    elif when == "after close":
        cam.camera.close()
    kept = recorder.kept[0]
    errors = []

    def use():
        for name in XFERDATA_METHODS:
            try:
                getattr(kept, name)()
                errors.append(None)
            except RuntimeError as error:
                errors.append(error)

    if where == "other thread":
        thread = threading.Thread(target=use)
        thread.start()
        thread.join(DEADLINE)
    else:
        use()
    if when == "next frame":
        cam.camera.endXfer()
    assert len(errors) == len(XFERDATA_METHODS)
    for error in errors:
        assert isinstance(error, pyksvlib.WrapperException)
        assert str(error).startswith(NO_LONGER_VALID)
    assert recorder.kept[0] is not recorder.kept[1]


def test_the_frames_gaps_match_the_drops_the_simulator_counted(cam, sim):
    sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong
    cam.set("KSV_SetRingBufferCount", 4)
    cam.set("KSV_SetFramerateShutter", 500, 500)
    assert sim.sdk("KSV_ResetSequenceNo", ctypes.c_void_p(cam.handle)) == 0
    seen = []  # (sequence number, drops counted when the frame reached the callable)

    def on_frame(frame):
        seen.append((frame.sequenceNo(), sim.lib.KSVSIM_DroppedFrames()))
        if len(seen) in (3, 20):
            time.sleep(0.05)  # 25 frame periods: more arrive than the ring of 4 holds

    cam.camera.beginXfer(on_frame)
    wait_for(lambda: len(seen) >= 60)
    cam.camera.endXfer()
    sequence = [seq for seq, _ in seen]
    gaps = [0]
    for before, after in zip(sequence, sequence[1:]):
        gaps.append(gaps[-1] + after - before - 1)
    assert gaps[-1] > 0
    for i, (_, dropped) in enumerate(seen):
        # Drops of earlier frames were counted before this one arrived; a drop counted by then
        # shows as a gap at the latest once the ring's four frames have been delivered.
        assert gaps[i] <= dropped
        if i + 4 < len(seen):
            assert dropped <= gaps[i + 4]
    assert gaps[-1] <= sim.lib.KSVSIM_DroppedFrames()


# ---------------------------------------------------------------------------------------------
# The callable's lifetime


class Counted:
    """A callable whose Python references a test can count."""

    def __init__(self, action=None):
        self.action = action
        self.calls = 0
        self.references = []

    def __call__(self, frame):
        self.calls += 1
        if self.action is not None and self.calls == 1:
            before = sys.getrefcount(self)
            self.action()
            # Whatever the camera dropped, this handler still holds its callable.
            self.references.append((before, sys.getrefcount(self)))


def test_the_stored_callable_is_released_once_and_only_after_use(cam):
    callable_ = Counted()
    baseline = sys.getrefcount(callable_)
    cam.camera.beginXfer(callable_)
    assert sys.getrefcount(callable_) == baseline + 1
    wait_for(lambda: callable_.calls >= 2)
    cam.camera.endXfer()
    assert sys.getrefcount(callable_) == baseline


@pytest.mark.parametrize("stop", ["endXfer", "close", "endXfer, then beginXfer"])
def test_stopping_from_inside_the_callable_keeps_it_alive_until_it_returns(cam, sim, stop):
    replacement = Recorder()

    def action():
        if stop == "close":
            cam.camera.close()
        else:
            cam.camera.endXfer()
        if stop.endswith("beginXfer"):
            cam.camera.beginXfer(replacement)

    callable_ = Counted(action)
    baseline = sys.getrefcount(callable_)
    cam.camera.beginXfer(callable_)
    wait_for(lambda: callable_.references)
    before, after = callable_.references[0]
    assert after == before
    if stop.endswith("beginXfer"):
        wait_for(lambda: len(replacement.frames) >= 2)
        cam.camera.endXfer()
    wait_for(lambda: sys.getrefcount(callable_) == baseline)
    assert callable_.calls == 1
    assert cam.camera.isXferring() is False if stop != "close" else True


def test_a_failing_end_drops_the_callable_but_not_while_a_handler_uses_it(cam, sim):
    inside, release = threading.Event(), threading.Event()

    def block():
        inside.set()
        release.wait(DEADLINE)

    callable_ = Counted(block)
    baseline = sys.getrefcount(callable_)
    cam.camera.beginXfer(callable_)
    assert inside.wait(DEADLINE)
    in_call = sys.getrefcount(callable_)
    sim.fail_call("KSV_EndXferData", 5)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.endXfer()
    assert str(error.value).startswith("KSV_EndXferData:5 ")
    assert sys.getrefcount(callable_) == in_call  # the blocked handler still holds it
    assert cam.camera.isXferring()  # the SDK's transfer runs on
    ModuleCallback(sim).frame(sequence_no=31)
    release.set()
    wait_for(lambda: sys.getrefcount(callable_) == baseline)
    assert callable_.calls == 1  # no later frame, forced or the SDK's, reached it
    cam.camera.close()  # asks the SDK, which still transfers, and stops it
    assert sim.call_count("KSV_EndXferData") == 2 and sim.call_count("KSV_CloseDevice") == 1


# ---------------------------------------------------------------------------------------------
# grab


def test_grab_returns_frames_that_python_owns(cam, sim):
    code, (size,) = sim.get("KSV_GetXferDataSize", cam.handle, ctypes.c_uint32)
    first = cam.camera.grab()
    second = cam.camera.grab()
    assert call_args(sim, "KSV_GetSingleXferData")["data"] != 0
    for frame in (first, second):
        assert (frame.dataSize(), len(frame.data())) == (size, size)
        assert (frame.resolution().width, frame.resolution().height) == (256, 128)
        assert frame.isDamaged() is False
    assert second.sequenceNo() == first.sequenceNo() + 1
    assert first.data()[1] == 0xFF  # the device code of a KR5 frame
    changed = first.resolution()
    changed.width = 1
    assert first.resolution().width == 256


def test_grab_lets_other_threads_run_while_the_sdk_waits_for_a_frame(cam, sim):
    cam.set("KSV_SetFramerateShutter", 1, 1)
    cam.set("KSV_SetXferTimeOut", -1, 0)
    assert cam.camera.grab().sequenceNo() >= 0  # the next frame's number is at least 1 now
    started = threading.Event()

    def reset_sequence_no():
        started.wait(DEADLINE)
        assert sim.sdk("KSV_ResetSequenceNo", ctypes.c_void_p(cam.handle)) == 0

    thread = threading.Thread(target=reset_sequence_no)
    thread.start()
    # Frames come on a grid of the one-second period of the monotonic clock: start just after
    # a frame, so that the grab waits for most of a second, in which the other thread runs and
    # resets the number of the frame that the grab then gets.
    time.sleep((1.05 - time.monotonic() % 1.0) % 1.0)
    started.set()
    frame = cam.camera.grab()
    thread.join(DEADLINE)
    assert frame.sequenceNo() == 0


@pytest.mark.parametrize(
    "function, code, later",
    [
        ("KSV_GetResolution", 10, ("KSV_GetXferDataSize", "KSV_GetSingleXferData")),
        ("KSV_GetXferDataSize", 4, ("KSV_GetSingleXferData",)),
        ("KSV_GetSingleXferData", 21, ()),
    ],
)
def test_grab_failures_raise_the_sdk_code_and_stop_there(cam, sim, function, code, later):
    sim.fail_call(function, code)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.grab()
    assert error.value.errorCode == code
    assert str(error.value).startswith(f"{function}:{code} ")
    for name in later:
        assert sim.call_count(name) == 0
    assert cam.camera.grab().dataSize() > 0


def test_grab_refuses_a_frame_larger_than_the_size_it_was_told(cam, sim):
    # The buffer is sized from the size the SDK reported; the frame would not fit in it.
    code, (size,) = sim.get("KSV_GetXferDataSize", cam.handle, ctypes.c_uint32)
    sim.set_output("KSV_GetXferDataSize", "size", size // 2)
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.grab()
    assert str(error.value).startswith("KSV_GetSingleXferData:17 ")
    sim.clear_outputs()
    assert cam.camera.grab().dataSize() == size


def test_grabs_racing_resolution_changes_give_frames_that_agree_with_their_resolution(cam, sim):
    sizes = {}
    for width, height in [(256, 128), (128, 64), (192, 32)]:
        cam.camera.setResolution(width, height)
        sizes[width, height] = cam.camera.xferDataSize()
    sim.lib.KSVSIM_SetFreeRun(1)
    stop = threading.Event()
    frames, refused = [], []

    def grab():
        while not stop.is_set():
            try:
                frame = cam.camera.grab()
                frames.append((frame.resolution(), frame.dataSize(), len(frame.data())))
            except pyksvlib.KSVException as error:
                refused.append(error.errorCode)

    def change():
        while not stop.is_set():
            for resolution in sizes:
                cam.camera.setResolution(*resolution)

    threads = [threading.Thread(target=grab) for _ in range(3)] + [threading.Thread(target=change)]
    for thread in threads:
        thread.start()
    time.sleep(1.0)
    stop.set()
    for thread in threads:
        thread.join(DEADLINE)
    assert frames and set(refused) <= {17}
    for resolution, size, length in frames:
        assert size == length == sizes[resolution.width, resolution.height]


def test_grab_during_a_transfer_gives_the_latest_frame_or_code_21(cam, sim):
    inside, release = threading.Event(), threading.Event()
    first = []

    def on_frame(frame):
        if not first:
            first.append(frame.sequenceNo())
            inside.set()
            release.wait(DEADLINE)  # the SDK's thread takes no frame meanwhile

    cam.camera.beginXfer(on_frame)
    assert inside.wait(DEADLINE)
    latest = cam.camera.grab()
    with pytest.raises(pyksvlib.KSVException) as error:
        cam.camera.grab()
    release.set()
    cam.camera.endXfer()
    assert latest.sequenceNo() >= first[0]
    assert error.value.errorCode == 21
    assert str(error.value).startswith("KSV_GetSingleXferData:21 ")


# ---------------------------------------------------------------------------------------------
# Errors of the callable, printed on the process's standard output


RAISING = """
import os, time
import pyksvlib
calls = []
def callback(frame):
    calls.append(frame.sequenceNo())
    if len(calls) == 1:
        raise {error}
camera = pyksvlib.CameraFactory().create()
camera.beginXfer(callback)
end = time.monotonic() + 60
while len(calls) < 3 and time.monotonic() < end:
    time.sleep(0.005)
camera.endXfer()
os.write(1, b"calls %d\\n" % min(len(calls), 3))
"""


@pytest.mark.parametrize(
    "error, described",
    [
        ('ValueError("100% of %s and %d\\n")', "ValueError: 100% of %s and %d\n"),
        ('KeyboardInterrupt("stop %s")', "KeyboardInterrupt: stop %s"),
        ("SystemExit(3)", "SystemExit: 3"),
        pytest.param('ValueError("x" * 50_000_000)', "ValueError: " + "x" * 50_000_000,
                     id="50 MB message"),
        pytest.param('ValueError("before\\x00after")', "ValueError: before\x00after",
                     id="NUL byte"),
    ],
)
def test_a_raising_callable_prints_its_error_unchanged_and_gets_the_next_frame(error, described):
    script = RAISING.format(error=error)
    line = script.split("\n").index(f"        raise {error}") + 1
    # Standard output buffered, as without PYTHONUNBUFFERED: the text must be flushed at once to
    # come before the line that the script writes past the buffer.
    result = run_python(script, timeout=120, env={"PYTHONUNBUFFERED": ""})
    expected = f"{described}\n\nAt:\n  <string>({line}): callback\n" + "calls 3\n"
    assert (result.returncode, result.stdout, result.stderr) == (0, expected, "")


NOTED = """
import collections.abc
class Notes(collections.abc.Sequence):
    def __init__(self, *notes):
        self.notes = notes
    def __len__(self):
        return len(self.notes)
    def __getitem__(self, index):
        return self.notes[index]
def noted(error, notes):
    error.__notes__ = notes
    return error
"""


@pytest.mark.skipif(sys.version_info < (3, 11), reason="notes are part of the text from 3.11")
@pytest.mark.parametrize(
    "notes",
    ['("first note", "second note")', '["first note", "second note"]',
     'Notes("first note", "second note")'],
    ids=["tuple", "list", "sequence class"],
)
def test_the_notes_of_an_error_follow_its_message_whatever_sequence_holds_them(notes):
    error = f'noted(ValueError("v"), {notes})'
    script = NOTED + RAISING.format(error=error)
    line = script.split("\n").index(f"        raise {error}") + 1
    result = run_python(script, timeout=120)
    name = "ValueError[WITH __notes__]" if sys.version_info >= (3, 12) else "ValueError"
    expected = (f"{name}: v\n__notes__ (len=2):\nfirst note\nsecond note"
                f"\n\nAt:\n  <string>({line}): callback\ncalls 3\n")
    assert (result.returncode, result.stdout, result.stderr) == (0, expected, "")


UNFORMED = "(the exception's message could not be formed)"
ODD = """
class Odd(Exception):
    {body}
"""


@pytest.mark.parametrize(
    "body",
    [
        "def __str__(self): raise Odd()",  # whose own message cannot be made either
        'def __str__(self): raise ValueError("no text")',
        "def __str__(self): return 42",
        pytest.param("__notes__ = [b'not a text']",
                     marks=pytest.mark.skipif(sys.version_info < (3, 11),
                                              reason="notes are part of the text from 3.11")),
        pytest.param("__notes__ = 'a text, not a sequence of notes'",
                     marks=pytest.mark.skipif(sys.version_info < (3, 11),
                                              reason="notes are part of the text from 3.11")),
    ],
)
def test_an_error_whose_text_cannot_be_made_prints_its_type_and_the_transfer_goes_on(body):
    script = ODD.format(body=body) + RAISING.format(error="Odd()")
    for _ in range(3):
        result = run_python(script, timeout=120)
        expected = f"Odd: {UNFORMED}\ncalls 3\n"
        assert (result.returncode, result.stdout, result.stderr) == (0, expected, "")


def test_the_message_of_an_error_is_asked_for_once():
    # Asked again, the message would fail with an error whose own message fails, and so on.
    body = """asked = []
    def __str__(self):
        Odd.asked.append(1)
        if len(Odd.asked) > 1:
            raise Odd()
        return "once"
"""
    script = ODD.format(body=body) + RAISING.format(error="Odd()")
    line = script.split("\n").index("        raise Odd()") + 1  # the callable's raise
    result = run_python(script, timeout=120)
    expected = f"Odd: once\n\nAt:\n  <string>({line}): callback\ncalls 3\n"
    assert (result.returncode, result.stdout, result.stderr) == (0, expected, "")


# ---------------------------------------------------------------------------------------------
# No deadlock, no crash: each in a child process that only a hang keeps beyond its time-out

PRELUDE = """
import os, sys, threading, time
import pyksvlib
from ksvsim import Simulator
sim = Simulator()
factory = pyksvlib.CameraFactory()

def wait_for(condition):
    end = time.monotonic() + 60
    while not condition():
        assert time.monotonic() < end, "the state was not reached"
        time.sleep(0.002)

def opened(**create):
    camera = factory.create(**create)
    handle = int(sim.last_call("KSV_GetQuantization2").split()[0].split("=")[1])
    return camera, handle
"""


def run_child(code, tests_path, before_import=""):
    result = run_python(before_import + PRELUDE + code, path_first=tests_path, timeout=120)
    return result.returncode, result.stdout, result.stderr


@pytest.fixture
def tests_path():
    import os

    return os.path.dirname(os.path.abspath(__file__))


def test_end_from_another_thread_while_the_callable_needs_the_interpreter_lock(tests_path):
    # The callable runs Python code until the stopping thread says it wants to stop, which it
    # can only see while endXfer has let go of the interpreter lock.
    assert run_child(
        """
camera, _ = opened()
stopping = threading.Event()
inside = threading.Event()
def on_frame(frame):
    inside.set()
    while not stopping.is_set():
        sum(range(100))
def stop():
    stopping.set()
    camera.endXfer()
for _ in range(20):
    thread = threading.Thread(target=stop)
    stopping.clear()
    inside.clear()
    camera.beginXfer(on_frame)
    inside.wait(60)
    thread.start()
    thread.join()
print(camera.isXferring())
""", tests_path) == (0, "False\n", "")


def test_frames_that_come_while_end_waits_for_the_sdk_are_dropped(tests_path):
    # endXfer clears the flag before the SDK stops; the SDK waits for a blocked handler, and a
    # frame forced in meanwhile must not reach the callable that is still stored.
    assert run_child(
        """
import ctypes
from test_xfer_python import ModuleCallback
camera, _ = opened()
inside, release = threading.Event(), threading.Event()
sequence = []
def on_frame(frame):
    sequence.append(frame.sequenceNo())
    if len(sequence) == 1:
        inside.set()
        release.wait(60)
camera.beginXfer(on_frame)
forced = ModuleCallback(sim)
inside.wait(60)
stopper = threading.Thread(target=camera.endXfer)
stopper.start()
wait_for(lambda: sim.call_count("KSV_EndXferData") == 1)
forced.frame(sequence_no=999)
release.set()
stopper.join()
print(sequence[1:], camera.isXferring())
""", tests_path) == (0, "[] False\n", "")


def test_a_camera_whose_transfer_did_not_stop_is_not_freed(tests_path):
    # The clean-up closes the camera, but the SDK refuses to stop the transfer: it goes on
    # calling the camera's frame handler, so the camera must outlive the clean-up.
    assert run_child(
        """
sim.lib.KSVSIM_SetFreeRun(1)
camera, handle = opened()
assert sim.set("KSV_SetResolution", handle, 64, 16) == 0
frames = []
camera.beginXfer(lambda frame: frames.append(frame.sequenceNo()))
wait_for(lambda: len(frames) >= 5)
sim.fail_call("KSV_EndXferData", 5, times=-1)
del pyksvlib._cleanup
count = len(frames)
# The SDK still transfers: wait until it has taken two more frames, whose handlers read the
# camera and drop them.
import ctypes
from ksvsim_records import XferData
buffer = ctypes.create_string_buffer(4096)
record = XferData(ctypes.cast(buffer, ctypes.c_void_p))
for _ in range(2):
    wait_for(lambda: sim.sdk("KSV_GetSingleXferData", ctypes.c_void_p(handle),
                             ctypes.byref(record)) == 0)
# At most the one handler that was past its flag test during the clean-up still delivered.
print(len(frames) - count <= 1, sim.call_count("KSV_CloseDevice"))
""", tests_path) == (0, "True 0\n", "")


def test_three_cameras_transfer_into_python_at_once(tests_path):
    assert run_child(
        """
sim.lib.KSVSIM_SetFreeRun(1)
cameras = [opened(), opened(ip="192.168.10.10"), opened(ip="192.168.10.11")]
sizes = [(128, 64), (192, 64), (256, 128)]
seen = [set(), set(), set()]
counts = [0, 0, 0]
def receiver(i):
    def on_frame(frame):
        counts[i] += 1
        seen[i].add((frame.resolution().width, frame.resolution().height, len(frame.data())))
    return on_frame
for (camera, handle), (width, height) in zip(cameras, sizes):
    assert sim.set("KSV_SetResolution", handle, width, height) == 0
for i, (camera, _) in enumerate(cameras):
    camera.beginXfer(receiver(i))
wait_for(lambda: min(counts) >= 50)
for camera, _ in cameras:
    camera.endXfer()
print([sorted((w, h) for w, h, _ in s) for s in seen])
""", tests_path) == (0, "[[(128, 64)], [(192, 64)], [(256, 128)]]\n", "")


def test_two_hundred_begin_end_cycles(tests_path):
    assert run_child(
        """
sim.lib.KSVSIM_SetFreeRun(1)
camera, handle = opened()
assert sim.set("KSV_SetResolution", handle, 64, 16) == 0
frames = []
def on_frame(frame):
    frames.append(frame.dataSize())
baseline = sys.getrefcount(on_frame)
for _ in range(200):
    camera.beginXfer(on_frame)
    camera.endXfer()
print(sim.call_count("KSV_BeginXferData"), sim.call_count("KSV_EndXferData"),
      sys.getrefcount(on_frame) - baseline, camera.isXferring(), len(set(frames)) <= 1)
""", tests_path) == (0, "200 200 0 False True\n", "")


EXITS = {
    "at shutdown": "",
    "clean-up ran before": "del pyksvlib._cleanup",
    "at process exit":
        "import ctypes; ctypes.pythonapi.Py_IncRef(ctypes.py_object(pyksvlib._cleanup))",
    "by sys.exit": "sys.exit(0)",
}


LATE_EXIT_HANDLER = """
import atexit, time
exiting = []
def late_exit_handler():
    exiting.append(True)
    time.sleep(0.1)  # frames keep coming meanwhile
atexit.register(late_exit_handler)  # runs after the handlers registered later
"""


@pytest.mark.parametrize("exit", EXITS)
def test_process_exit_with_transfers_running_into_python(tests_path, exit):
    # An exit handler registered before the module runs after the module's own: from then on
    # no callable may run any more.
    assert run_child(
        f"""
sim.lib.KSVSIM_SetFreeRun(1)
cameras = [opened(), opened(ip="192.168.10.10"), opened(ip="192.168.10.11")]
counts = [0, 0, 0]
def receiver(i):
    def on_frame(frame):
        if exiting:
            os.write(1, b"called during exit\\n")
        counts[i] += 1
        frame.data()
        if i == 2:
            time.sleep(0.01)  # often inside a call when the process exits
    return on_frame
for i, (camera, _) in enumerate(cameras):
    camera.beginXfer(receiver(i))
wait_for(lambda: min(counts) >= 5)
print("leaving", flush=True)
{EXITS[exit]}
""", tests_path, before_import=LATE_EXIT_HANDLER) == (0, "leaving\n", "")
