"""Continuous transfers and single grabs of the simulator, driven through ctypes."""

import ctypes
import threading
import time

import pytest

from ksvsim_records import XferData, c_uint32

XFER_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)


class Recorder:
    """A transfer callback that records each frame's sequence number, size and thread as it
    starts, and counts the callbacks that have returned."""

    def __init__(self, delay=0.0):
        self.delay = delay
        self.frames = []
        self.finished = 0
        self.threads = set()
        self.callback = XFER_CALLBACK(self.on_frame)

    def on_frame(self, info, context):
        record = ctypes.cast(info, ctypes.POINTER(XferData)).contents
        self.frames.append((record.sequenceNo, record.dataSize, record.data is not None))
        self.threads.add(threading.get_ident())
        if self.delay:
            time.sleep(self.delay)
        self.finished += 1

    def running(self):
        """Whether a callback has started and not returned."""
        return self.finished != len(self.frames)

    def sequence(self):
        return [seq for seq, _, _ in self.frames]


def wait_for(condition, timeout=10.0):
    end = time.monotonic() + timeout
    while not condition() and time.monotonic() < end:
        time.sleep(0.005)
    assert condition()


def let_frames_pass(sim, handle, count=3):
    """Takes the next `count` frames of the open camera `handle`, which has no transfer running,
    one by one on its frame grid: a transfer that still ran would deliver frames meanwhile."""
    size = frame_size(sim, handle)
    for _ in range(count):
        assert grab(sim, handle, size)[0] == 0


def settle(sim, recorder, handle):
    """Waits until no callback of `recorder` runs and none starts while frames of `handle` pass;
    fails only when the transfer does not stop."""
    end = time.monotonic() + 10.0
    while True:
        seen = len(recorder.frames)
        if not recorder.running():
            let_frames_pass(sim, handle)
            if len(recorder.frames) == seen:
                return
        assert time.monotonic() < end, "the transfer goes on delivering"
        time.sleep(0.005)


def open_small_usb(sim):
    """The USB camera, opened and set small and fast."""
    handle = sim.open_usb(0)
    assert sim.set("KSV_SetResolution", handle, 256, 128) == 0
    assert sim.set("KSV_SetFramerateShutter", handle, 200, 200) == 0
    return handle


# Every callback handed to the simulator, held until its transfer has surely stopped: ctypes frees
# a callback that nothing references any more, while the transfer's thread may still call it.
HANDED_OVER = []


@pytest.fixture(autouse=True)
def handed_over(sim):
    yield
    sim.reset()  # returns once every transfer's thread has ended
    HANDED_OVER.clear()


@pytest.fixture
def camera(sdk):
    """A USB camera open through the simulator, small and fast."""
    handle = open_small_usb(sdk)
    yield handle
    sdk.sdk("KSV_EndXferData", ctypes.c_void_p(handle))


def begin(sim, handle, recorder):
    return begin_with(sim, handle, recorder.callback)


def begin_with(sim, handle, callback):
    HANDED_OVER.append(callback)
    return sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), callback, None)


def end(sim, handle):
    return sim.sdk("KSV_EndXferData", ctypes.c_void_p(handle))


def frame_size(sim, handle):
    code, (size,) = sim.get("KSV_GetXferDataSize", handle, c_uint32)
    assert code == 0
    return size


def gaps(sequence):
    """How many numbers are missing between the first and the last of `sequence`."""
    return sum(b - a - 1 for a, b in zip(sequence, sequence[1:]))


def dropped_frames(sim):
    sim.lib.KSVSIM_DroppedFrames.restype = ctypes.c_ulonglong
    return sim.lib.KSVSIM_DroppedFrames()


def test_frames_arrive_in_order_on_the_sdk_thread(sim, camera):
    recorder = Recorder()
    assert begin(sim, camera, recorder) == 0
    assert sim.get("KSV_IsXferring", camera, c_uint32) == (0, [1])
    wait_for(lambda: len(recorder.frames) >= 10)
    assert end(sim, camera) == 0
    assert sim.get("KSV_IsXferring", camera, c_uint32) == (0, [0])
    sequence = recorder.sequence()
    assert sequence == sorted(set(sequence))
    # A slow machine may drop frames; each missing number must be one that was counted.
    assert gaps(sequence) <= dropped_frames(sim)
    assert {size for _, size, _ in recorder.frames} == {frame_size(sim, camera)}
    assert threading.get_ident() not in recorder.threads and len(recorder.threads) == 1


def test_nothing_is_delivered_after_end_even_from_a_slow_callback(sim, camera):
    recorder = Recorder(delay=0.05)
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: len(recorder.frames) >= 1)
    assert end(sim, camera) == 0
    assert not recorder.running()
    delivered = len(recorder.frames)
    let_frames_pass(sim, camera)
    assert len(recorder.frames) == delivered


def test_a_full_ring_drops_the_newest_frames_and_counts_them(sim, camera):
    # Each callback is slow (at least 10 frame periods) and notes the drop count as it starts.
    # The first drop is counted while the frames after the last delivered one fill the ring:
    # those come next, in order, and the frame after them is the first taken after the drops.
    # A starved machine only moves that moment, so the test waits for the drops it counted.
    ring = 4
    assert sim.set("KSV_SetRingBufferCount", camera, ring) == 0
    before = grab(sim, camera, frame_size(sim, camera))[1].sequenceNo  # the transfer's is next
    frames = []  # (sequence number, frames dropped when its callback started)

    def on_frame(info, context):
        sequence_no = ctypes.cast(info, ctypes.POINTER(XferData)).contents.sequenceNo
        frames.append((sequence_no, dropped_frames(sim)))
        time.sleep(0.05)

    def first_counted():
        return next((i for i, (_, drops) in enumerate(frames) if drops), None)

    def shown():
        """The ring's frames after the first drop delivered, and the next; or a gap that no
        drop was counted for."""
        first = first_counted()
        if first is None:
            return gaps([before] + [seq for seq, _ in frames]) > 0
        return len(frames) > first + ring

    assert begin_with(sim, camera, XFER_CALLBACK(on_frame)) == 0
    wait_for(shown)
    assert end(sim, camera) == 0
    first = first_counted()
    assert first is not None, "frames were missed but no drop was counted"
    sequence = [seq for seq, _ in frames]
    # Nothing missing up to the frames that were in the full ring: the newest were dropped.
    assert sequence[: first + ring] == list(range(before + 1, before + 1 + first + ring))
    # The next frame comes after exactly the frames that the first drops counted.
    assert sequence[first + ring] - sequence[first + ring - 1] - 1 == frames[first][1]
    assert gaps([before] + sequence) <= dropped_frames(sim)


def test_every_counted_drop_shows_as_a_gap_in_the_sequence(sim, camera):
    # The first two callbacks are slow, so the ring fills and frames are dropped; the rest keep
    # up. Each callback notes the drop count as it starts.
    ring = 4
    assert sim.set("KSV_SetRingBufferCount", camera, ring) == 0
    assert sim.set("KSV_SetFramerateShutter", camera, 100, 100) == 0
    sequence, drops = [], []

    def on_frame(info, context):
        drops.append(dropped_frames(sim))
        sequence.append(ctypes.cast(info, ctypes.POINTER(XferData)).contents.sequenceNo)
        if len(sequence) <= 2:
            time.sleep(0.2)

    assert begin_with(sim, camera, XFER_CALLBACK(on_frame)) == 0
    wait_for(lambda: len(sequence) >= 2 + 3 * ring)
    assert end(sim, camera) == 0
    dropped = dropped_frames(sim)
    assert dropped > 0
    if set(drops[-(ring + 2) :]) == {dropped}:
        # Nothing was dropped while the last frames waited in the ring, so no drop lies behind
        # the last delivered frame: the gaps are exactly the drops.
        assert gaps(sequence) == dropped
    else:
        # The machine stalled at the end: frames dropped behind the last one leave no gap.
        assert gaps(sequence) <= dropped


def test_transfer_state_refuses_a_second_begin_and_settings_it_depends_on(sim, camera):
    recorder = Recorder()
    assert begin(sim, camera, recorder) == 0
    assert begin(sim, camera, Recorder()) == 23
    assert sim.set("KSV_SetResolution", camera, 128, 64) == 23
    assert sim.set("KSV_SetRingBufferCount", camera, 8) == 23
    assert begin_with(sim, 0, recorder.callback) == 10
    assert end(sim, camera) == 0
    assert end(sim, camera) == 0  # nothing left to stop
    assert sim.set("KSV_SetResolution", camera, 128, 64) == 0


def test_close_and_reset_stop_a_running_transfer(sim, camera):
    recorder = Recorder()
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: recorder.frames)
    assert sim.sdk("KSV_CloseDevice", ctypes.c_void_p(camera)) == 0
    # Close does not wait for a callback in progress; the transfer stops.
    handle = sim.open_usb(0)
    settle(sim, recorder, handle)

    assert begin(sim, handle, recorder) == 0
    sim.reset()  # stops the transfer as End does
    assert not recorder.running()
    delivered = len(recorder.frames)
    let_frames_pass(sim, open_small_usb(sim))
    assert len(recorder.frames) == delivered


def grab(sim, handle, size, canary=64):
    buffer = (ctypes.c_uint8 * (size + canary))(*([0xEE] * (size + canary)))
    record = XferData(ctypes.cast(buffer, ctypes.c_void_p).value, 0, 0, 0, 0)
    code = sim.sdk("KSV_GetSingleXferData", ctypes.c_void_p(handle), ctypes.byref(record))
    assert bytes(buffer[size:]) == b"\xee" * canary, "wrote past the frame size"
    return code, record


def test_single_grab_outside_a_transfer_takes_the_next_frame(sim, camera):
    size = frame_size(sim, camera)
    code, first = grab(sim, camera, size)
    assert (code, first.dataSize, first.isDamaged) == (0, size, 0)
    code, second = grab(sim, camera, size)
    assert code == 0 and second.sequenceNo == (first.sequenceNo + 1) % 65536


def test_single_grab_times_out_before_a_slow_camera_takes_a_frame(sim, camera):
    assert sim.set("KSV_SetFramerateShutter", camera, 2, 2) == 0
    size = frame_size(sim, camera)
    # Just after a frame, the next is half a second away: a grab with a time-out of 1 ms finds
    # none, unless this thread was held up for that long in between (a busy machine), when the
    # attempt is made again.
    codes = []
    while len(codes) < 5 and 21 not in codes:
        assert sim.set("KSV_SetXferTimeOut", camera, 0, 0) == 0  # chosen from the frame rate
        assert grab(sim, camera, size)[0] == 0
        assert sim.set("KSV_SetXferTimeOut", camera, 1, 0) == 0  # 1 ms
        codes.append(grab(sim, camera, size)[0])
    assert codes[-1] == 21, codes


def test_single_grab_during_a_transfer_gives_the_latest_frame_once(sim, camera):
    # Grabbed in the first callback: the transfer takes no frame while its callback runs.
    assert sim.set("KSV_SetFramerateShutter", camera, 2, 2) == 0
    size = frame_size(sim, camera)
    grabs = []

    class Grabbing(Recorder):
        def on_frame(self, info, context):
            super().on_frame(info, context)
            if len(self.frames) == 1:
                grabs.append(grab(sim, camera, size))
                grabs.append(grab(sim, camera, size))

    recorder = Grabbing()
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: len(grabs) == 2)
    assert end(sim, camera) == 0
    (code, latest), (again, _) = grabs
    assert (code, latest.dataSize, latest.sequenceNo) == (0, size, recorder.sequence()[0])
    assert again == 21


def test_sequence_numbers_wrap_at_65536(sdk):
    sim = sdk
    sim.load_rig("kr5 0 sequence 65534\n")
    handle = sim.open_usb(0)
    assert sim.set("KSV_SetResolution", handle, 64, 16) == 0
    sim.lib.KSVSIM_SetFreeRun(1)
    recorder = Recorder()
    assert begin(sim, handle, recorder) == 0
    wait_for(lambda: len(recorder.frames) >= 4)
    assert end(sim, handle) == 0
    assert recorder.sequence()[:4] == [65534, 65535, 0, 1]


def test_free_run_delivers_without_waiting_for_the_frame_rate(sim, camera):
    assert sim.set("KSV_SetFramerateShutter", camera, 1, 1) == 0
    sim.lib.KSVSIM_SetFreeRun(1)
    recorder = Recorder()
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: len(recorder.frames) >= 20)  # 20 s of camera time at 1 fps
    assert end(sim, camera) == 0


def test_a_callback_may_end_its_own_transfer(sim, camera):
    results = []

    class Ending(Recorder):
        def on_frame(self, info, context):
            super().on_frame(info, context)
            if len(self.frames) == 3:
                results.append(end(sim, camera))

    recorder = Ending()
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: results)
    let_frames_pass(sim, camera)
    assert results == [0] and len(recorder.frames) == 3
    assert sim.get("KSV_IsXferring", camera, c_uint32) == (0, [0])
    assert begin(sim, camera, Recorder()) == 0  # the camera can transfer again


def test_concurrent_ends_both_return_after_the_last_callback(sim, camera):
    recorder = Recorder(delay=0.05)
    assert begin(sim, camera, recorder) == 0
    wait_for(lambda: recorder.frames)
    counts, results = [], []

    def stop():
        results.append(end(sim, camera))
        counts.append((len(recorder.frames), recorder.finished))

    threads = [threading.Thread(target=stop) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    let_frames_pass(sim, camera)
    assert results == [0, 0]
    assert counts == [(len(recorder.frames),) * 2] * 2


def test_a_callback_may_end_another_camera_s_transfer(sim, camera):
    other = sim.open_network("192.168.10.10")
    assert sim.set("KSV_SetResolution", other, 256, 128) == 0
    others = Recorder()
    ended = []

    class Ending(Recorder):
        def on_frame(self, info, context):
            super().on_frame(info, context)
            if others.frames and not ended:
                ended.append(end(sim, other))

    assert begin(sim, other, others) == 0
    assert begin(sim, camera, Ending()) == 0
    wait_for(lambda: ended)
    assert ended == [0]
    assert sim.get("KSV_IsXferring", other, c_uint32) == (0, [0])
    # Ended from a callback, the transfer stops without the caller waiting for it.
    settle(sim, others, other)


def test_begin_and_end_repeated_leave_no_transfer_behind(sim, camera):
    recorder = Recorder()
    for _ in range(30):
        assert begin(sim, camera, recorder) == 0
        assert end(sim, camera) == 0
        assert sim.get("KSV_IsXferring", camera, c_uint32) == (0, [0])
        assert not recorder.running()
    delivered = len(recorder.frames)
    let_frames_pass(sim, camera)
    assert len(recorder.frames) == delivered
    assert sim.set("KSV_SetResolution", camera, 128, 64) == 0


def set_resolution_elsewhere(sim, handle, width, height):
    """Another thread's resolution change, as a program with several threads makes it."""
    results = []
    thread = threading.Thread(
        target=lambda: results.append(sim.set("KSV_SetResolution", handle, width, height)))
    thread.start()
    thread.join()
    assert results == [0]


# When another thread changes the camera's resolution, relative to this thread's questions before
# its grab; the camera starts at 256 x 128. Each change makes the frame differ from what this
# thread sized its buffer and its idea of the frame for.
@pytest.mark.parametrize(
    "changes",
    [
        {"after size": (512, 128)},  # larger than the buffer
        {"after resolution": (512, 128)},  # the buffer fits, the resolution read is stale
        {"after size": (128, 64)},  # smaller: fits, but is not the frame the caller expects
        {"after size": (128, 256)},  # the same size, another shape
        {"after resolution": (128, 64), "after size": (256, 128)},  # back, over a small buffer
        {"after resolution": (256, 64)},  # the buffer is sized for it, only the height is stale
    ],
    ids=["larger", "before-size", "smaller", "same-size", "there-and-back", "height-only"],
)
def test_a_grab_refuses_a_frame_other_than_the_thread_was_told_of(sim, camera, changes):
    width, height = ctypes.c_int32(), ctypes.c_int32()
    assert sim.sdk("KSV_GetResolution", ctypes.c_void_p(camera), ctypes.byref(width),
                   ctypes.byref(height)) == 0
    if "after resolution" in changes:
        set_resolution_elsewhere(sim, camera, *changes["after resolution"])
    size = frame_size(sim, camera)
    if "after size" in changes:
        set_resolution_elsewhere(sim, camera, *changes["after size"])
    assert grab(sim, camera, size)[0] == 17  # and nothing written past the buffer
    # Asked again, the thread is told of the change and the grab succeeds.
    assert grab(sim, camera, frame_size(sim, camera))[0] == 0


def test_a_grab_after_the_thread_s_own_resolution_change_is_not_refused(sim, camera):
    assert sim.get("KSV_GetResolution", camera, ctypes.c_int32, ctypes.c_int32)[0] == 0
    assert sim.set("KSV_SetResolution", camera, 512, 128) == 0
    size = frame_size(sim, camera)
    code, record = grab(sim, camera, size)
    assert (code, record.dataSize) == (0, size)
