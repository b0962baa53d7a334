"""A transfer used from two threads at once: a callback frame decoded on a thread it was handed
to (also one that expires while the decode's later arguments are converted), beginXfer while
endXfer on another thread waits for the SDK to stop, and a transfer begun again as soon as its
callable has ended it.

Each runs in a child process, several rounds, since the faults these guard against crash the
process or hang it depending on timing.
"""

import os

import pytest

from pyrun import run_python

TESTS = os.path.dirname(os.path.abspath(__file__))

PRELUDE = """
import queue, sys, threading, time
import numpy as np
import pyksvlib
from ksvsim import Simulator

sim = Simulator()
factory = pyksvlib.CameraFactory()

def wait_for(condition):
    end = time.monotonic() + 60
    while not condition():
        assert time.monotonic() < end, "the state was not reached"
        time.sleep(0.001)

# The camera at its maximum frame rate with a ring of 4, so that the SDK reuses a frame's buffer
# soon after its handler has returned; and its decoder.
def fast_camera(ip, gpu):
    camera = factory.create(ip=ip)
    camera.setRingBufferCount(4)
    camera.setFramerate(camera.framerateMax())
    decoder = camera.decoder()
    if gpu:
        decoder.setupGPUDecode(pyksvlib.GPUSetup())
    return camera, decoder

# What decode() gives; None for the expiry WrapperException; any other failure (the SDK refused
# what it read: other bytes than the frame's) as the exception.
def decoded_or_expired(decode):
    try:
        return decode()
    except pyksvlib.WrapperException as error:
        return None if str(error).startswith("this XferData is no longer valid") else error
    except Exception as error:
        return error

# The (result, reference) pairs whose result is a failure, printed, or other pixels.
def count_wrong(outcomes):
    wrong = 0
    for result, reference in outcomes:
        if isinstance(result, Exception):
            print(repr(result), file=sys.stderr)
            wrong += 1
        elif result is not None and not np.array_equal(result, reference):
            wrong += 1
    return wrong
"""

# Each decode of a frame handed to another thread, and the same decode of the bytes that the
# callable copied with data(), the reference.
DECODES = {
    "decode": ("decoder.decode(x)", "decoder.decode(x, pyksvlib.Resolution(1246, 1008))"),
    "decode region": ("decoder.decode(x, 8, 16, 640, 480)",) * 2,
    "decodeDCT": ("decoder.decodeDCT(x, 0, 0, 1246, 1008)",) * 2,
    "decodeDC": ("decoder.decodeDC(x, 0, 0, 155, 126)",) * 2,
    "decodeGPU": ("decoder.decodeGPU(x)",) * 2,
}


def run_child(code, timeout=240):
    result = run_python(PRELUDE + code, path_first=TESTS, timeout=timeout)
    assert result.returncode == 0, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
    return result.stdout


@pytest.mark.parametrize("end", [False, True], ids=["transfer goes on", "callable ends it"])
@pytest.mark.parametrize("method", list(DECODES))
def test_a_frame_decoded_on_another_thread_is_read_before_its_buffer_goes_back(method, end):
    """The callable hands its frame to a decoding thread and returns (having ended the transfer,
    or not) once that decode has started. The decode either gives what the same decode of the
    bytes copied in the callable gives, or, when it began after the call returned, raises
    WrapperException."""
    on_frame, on_copy = DECODES[method]
    out = run_child(
        f"""
camera, decoder = fast_camera("192.168.10.11", {method!r} == "decodeGPU")  # colour
END, ROUNDS = {end!r}, 12
work = queue.Queue()
started = threading.Event()
results = []

def decode_handed_over():
    while (item := work.get()) is not None:
        x, copy = item
        started.set()
        results.append((decoded_or_expired(lambda: {on_frame}), copy))

handed = []
ended = []
def on_frame(frame):
    if len(handed) == ROUNDS:
        return
    handed.append(1)
    started.clear()
    work.put((frame, frame.data()))
    started.wait(60)
    if END:
        camera.endXfer()
        ended.append(1)

decoding = threading.Thread(target=decode_handed_over, daemon=True)
decoding.start()
for _ in range(ROUNDS if END else 1):
    count = len(handed)
    camera.beginXfer(on_frame)
    wait_for(lambda: len(handed) > count and (END or len(handed) == ROUNDS))
    wait_for(lambda: len(results) == len(handed) and (not END or len(ended) == len(handed)))
    # The handler returns once the decode has ended, and the transfer with it.
    wait_for(lambda: not END or not camera.isXferring())
camera.endXfer()
work.put(None)
decoding.join()
wrong = count_wrong((result, {on_copy}) for result, x in results)
print(len(results), sum(result is None for result, _ in results), wrong)
""")
    decoded, expired, wrong = map(int, out.split())
    assert decoded == 12 and wrong == 0, f"{wrong} of {decoded - expired} decodes read other bytes"


# Each decode of a callback frame with a later argument that runs Python code while it is
# converted, and the same decode of the bytes that the callable copied with data(). The frame is
# {frame}, the late argument {late}.
LATE_DECODES = {
    "decode region": "decoder.decode({frame}, {late}, 0, 1246, 1008)",
    "decodeDCT": "decoder.decodeDCT({frame}, {late}, 0, 1246, 1008)",
    "decodeDC": "decoder.decodeDC({frame}, {late}, 0, 155, 126)",
    "decodeGPU": "decoder.decodeGPU({frame}, {late})",
}


@pytest.mark.parametrize("end", ["transfer goes on", "endXfer", "close"])
@pytest.mark.parametrize("method", list(LATE_DECODES))
def test_a_frame_that_expires_while_later_arguments_are_converted_is_not_read(method, end):
    """A decoding thread converts a later argument of the decode, which waits until the callable
    has returned and its frame has gone: the transfer went on past the ring of buffers, or the
    main thread ended it (endXfer or close). The decode then either gives what the same decode
    of the bytes copied in the callable gives, or raises the expiry WrapperException."""
    decode = LATE_DECODES[method]
    late = decode.format(frame="x", late="Late(converting, returned)")
    reference = decode.format(frame="copy", late="True" if method == "decodeGPU" else "0")
    out = run_child(
        f"""
END, ROUNDS = {end!r}, 3

# Converted as a coordinate (0) or as download (True) once the callable has returned.
class Late:
    def __init__(self, converting, returned):
        self.converting, self.returned = converting, returned
    def __index__(self):
        self.converting.set()
        assert self.returned.wait(60)
        return 0
    def __bool__(self):
        self.__index__()
        return True

def decode_late(item, converting, returned, results):
    x, copy = item
    results.append((decoded_or_expired(lambda: {late}), {reference}))

results = []
for round in range(ROUNDS):
    camera, decoder = fast_camera("192.168.10.10", {method!r} == "decodeGPU")  # mono
    converting, returned = threading.Event(), threading.Event()
    frames = []
    def on_frame(frame):
        frames.append(1)
        if len(frames) == 1:
            item = (frame, frame.data())
            threading.Thread(target=decode_late, args=(item, converting, returned, results)).start()
            # Returns while the decode converts its late argument.
            converting.wait(60)
    camera.beginXfer(on_frame)
    wait_for(converting.is_set)
    if END == "transfer goes on":
        count = len(frames)
        wait_for(lambda: len(frames) > count + 8)  # the first frame's buffer has been reused
    elif END == "endXfer":
        camera.endXfer()
    else:
        camera.close()
    returned.set()
    wait_for(lambda: len(results) == round + 1)
    camera.close()
print(len(results), count_wrong(results))
""")
    decoded, wrong = map(int, out.split())
    assert decoded == 3 and wrong == 0, f"{wrong} of {decoded} late decodes read other bytes"


def test_begin_while_end_waits_on_another_thread_keeps_the_new_transfer_and_its_callable():
    """endXfer waits in the SDK for the callable to return; meanwhile beginXfer on another thread
    starts a new transfer, which the SDK accepts. When endXfer returns, it leaves the new
    transfer its callable: the new transfer goes on delivering frames until it is ended."""
    out = run_child(
        """
camera = factory.create()
calls = sim.call_count
for round in range(5):
    inside = threading.Event()
    release = threading.Event()
    def blocking(frame):
        inside.set()
        release.wait(60)
    camera.beginXfer(blocking)
    assert inside.wait(60)
    ends = calls("KSV_EndXferData")
    ender = threading.Thread(target=camera.endXfer)
    ender.start()
    while calls("KSV_EndXferData") == ends:  # endXfer is in the SDK, waiting for the callable
        time.sleep(0.001)
    while camera.isXferring():  # the SDK has marked the stop
        time.sleep(0.001)
    frames = []
    camera.beginXfer(lambda frame: frames.append(frame.sequenceNo()))
    release.set()
    ender.join(60)
    assert not ender.is_alive()
    assert camera.isXferring()
    seen = len(frames)
    deadline = time.monotonic() + 60
    while len(frames) < seen + 3:  # frames that arrive after endXfer has returned
        assert time.monotonic() < deadline, "the new transfer lost its callable"
        time.sleep(0.001)
    camera.endXfer()
    assert not camera.isXferring()
print("ok")
""")
    assert out == "ok\n"


# A transfer whose callable ends it, begun again by the main thread as soon as it has stopped.
RESTARTS = 300


@pytest.mark.parametrize("stopped", ["not camera.isXferring()", "ended.is_set()"],
                         ids=["isXferring says False", "the callable set an event"])
def test_a_transfer_that_its_callable_ended_can_be_begun_again_at_once(stopped):
    """Once the SDK says that the transfer stopped, or the callable's endXfer has returned, a new
    beginXfer is accepted, and the callable's endXfer, still on its way back, leaves the new
    transfer its callable (otherwise that transfer delivers its frames to nobody and never
    stops)."""
    out = run_child(
        f"""
camera = factory.create()  # KR5
camera.setResolution(64, 16)
camera.setFramerate(camera.framerateMax())
ended = threading.Event()
calls = []
def ends_itself(frame):
    calls.append(frame.sequenceNo())
    camera.endXfer()
    ended.set()
refused = []
camera.beginXfer(ends_itself)
for _ in range({RESTARTS}):
    deadline = time.monotonic() + 60
    while not ({stopped}):
        assert time.monotonic() < deadline, f"transfer {{len(calls) + 1}} never stopped"
    ended.clear()
    try:
        camera.beginXfer(ends_itself)
    except Exception as error:
        refused.append(repr(error))
        break
deadline = time.monotonic() + 60
while not ({stopped}):
    assert time.monotonic() < deadline, "the last transfer never stopped"
print(len(refused), len(calls), refused[:1])
""")
    assert out == f"0 {RESTARTS + 1} []\n"
