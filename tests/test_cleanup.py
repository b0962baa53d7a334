"""The module's clean-up: the _cleanup capsule and the factory at process exit."""

import ctypes
import os
import subprocess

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
        # Objects of released cameras behave as closed cameras that no longer exist: open asks
        # the SDK for a camera without an address, which the simulator refuses.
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
    assert out.split("\n") == [
        "2", "5 KSV_DetectDevice2:5 the specified argument may be null.", "2 1", "3", ""]


# How the process ends: the capsule released at interpreter shutdown, released earlier by hand,
# or never released (a leaked reference), so that the factory closes the cameras at process exit,
# after the interpreter has gone.
CLEANUPS = {
    "at shutdown": "",
    "by hand": "del pyksvlib._cleanup",
    "at process exit": "ctypes.pythonapi.Py_IncRef(ctypes.py_object(pyksvlib._cleanup))",
}


@pytest.mark.parametrize("cleanup", CLEANUPS)
def test_process_exits_cleanly_with_open_cameras_and_a_running_transfer(cleanup):
    result = run_python(
        f"""
        import ctypes
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        factory = pyksvlib.CameraFactory()
        usb = factory.create()
        handle = int(sim.last_call("KSV_GetQuantization2").split()[0].split("=")[1])
        network = factory.create(ip="192.168.10.10")
        # A transfer whose callback touches no Python: bzero(info, 0) does nothing.
        bzero = ctypes.cast(ctypes.CDLL(None).bzero, ctypes.c_void_p)
        assert sim.sdk("KSV_BeginXferData", ctypes.c_void_p(handle), bzero, None) == 0
        assert sim.get("KSV_IsXferring", handle, ctypes.c_uint32) == (0, [1])
        {CLEANUPS[cleanup]}
        print("leaving")
        """,
        path_first=TESTS,
        timeout=60,
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, "leaving\n", "")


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


def test_cameras_whose_open_failed_in_create_stay_registered():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        factory = pyksvlib.CameraFactory()
        sim.fail_call("KSV_GetQuantization2", 11)
        try:
            factory.create()  # opened, but its table could not be read
        except pyksvlib.KSVException as e:
            print(e.errorCode)
        sim.fail_call("KSV_OpenDevice2", 9)
        try:
            factory.create(ip="192.168.10.10")  # not opened: nothing to close
        except pyksvlib.KSVException as e:
            print(e.errorCode)
        print(sim.call_count("KSV_CloseDevice"))
        del pyksvlib._cleanup
        print(sim.call_count("KSV_CloseDevice"))
        """,
        path_first=TESTS,
    )
    # Nothing is closed before the clean-up: both cameras are still registered.
    assert out == "11\n9\n0\n1\n"


def test_a_camera_used_after_the_clean_up_at_shutdown_touches_no_freed_memory():
    # The module's namespace is cleared names with an underscore first, so the holder dies after
    # _cleanup has released the cameras, and its camera is then a released one.
    out = check_python(
        """
        import os
        import pyksvlib

        class Holder:
            refusal = pyksvlib.KSVException  # the module's namespace is empty by then

            def __init__(self, camera):
                self.camera = camera

            def __del__(self):
                try:
                    self.camera.open()
                    os.write(1, b"opened\\n")
                except self.refusal as e:
                    os.write(1, f"refused {e.errorCode}\\n".encode())

        pyksvlib.zz_holder = Holder(pyksvlib.CameraFactory().create())
        """,
        path_first=TESTS,
    )
    assert out == "refused 5\n"


def test_the_release_frees_cameras_whose_close_failed():
    # A camera whose close fails keeps its device open; freeing it closes the device once more,
    # so that it can be opened again.
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        factory = pyksvlib.CameraFactory()
        factory.create()
        factory.create(ip="192.168.10.10")
        sim.fail_call("KSV_CloseDevice", 36)  # the first camera's close
        del pyksvlib._cleanup
        print(sim.call_count("KSV_CloseDevice"))
        factory.create().close()
        factory.create(ip="192.168.10.10").close()
        print("opened again")
        """,
        path_first=TESTS,
    )
    # Two closes of the first camera, one of the second.
    assert out == "3\nopened again\n"


# Calls that let go of the interpreter lock, each looped by a daemon thread while the main thread
# ends: the thread comes back for the lock while the interpreter is being finalized.
LOCK_RELEASING_LOOPS = {
    "decode": "d.decode(b, r)",
    "decodeDCT": "d.decodeDCT(b, 0, 0, 96, 64)",
    "decodeDC": "d.decodeDC(b, 0, 0, 12, 8)",
    "decodeGPU": "d.decodeGPU(b)",
    "grab": "c.grab()",
    "endXfer": "c.endXfer()",
    "close": "c.beginXfer(lambda frame: None); c.close(); c.open()",
}


@pytest.mark.parametrize("call", list(LOCK_RELEASING_LOOPS.values()), ids=list(LOCK_RELEASING_LOOPS))
def test_process_exits_cleanly_while_a_thread_is_inside_a_call_without_the_lock(call):
    result = run_python(
        f"""
        import threading, time
        import pyksvlib as k
        c = k.CameraFactory().create(ip="192.168.10.10")
        c.setResolution(96, 64)
        x = c.grab(); b = x.data(); r = x.resolution(); d = c.decoder()
        d.setupGPUDecode(k.GPUSetup(96, 64))
        looping = threading.Event()

        def loop():
            while True:
                {call}
                looping.set()

        threading.Thread(target=loop, daemon=True).start()
        looping.wait(60)
        time.sleep(0.1)
        print("exiting")
        """
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, "exiting\n", "")


def test_an_exit_handler_may_wait_for_a_thread_coming_back_from_a_call():
    # Registered before the import, the handler runs after the module's own exit handler.
    result = run_python(
        """
        import atexit, threading, time
        stop = threading.Event()

        def finish():
            stop.set()
            worker.join(60)
            print("joined" if not worker.is_alive() else "the thread never came back")

        atexit.register(finish)
        import pyksvlib as k
        c = k.CameraFactory().create()

        def loop():
            while not stop.is_set():
                c.grab()

        worker = threading.Thread(target=loop, daemon=True)
        worker.start()
        time.sleep(0.3)
        """
    )
    assert (result.returncode, result.stdout, result.stderr) == (0, "joined\n", "")


def test_process_exits_cleanly_while_a_thread_makes_the_first_array_of_the_process():
    # Nothing has made an array before the thread's first decode, whose result is one.
    result = run_python(
        """
        import threading, time
        import pyksvlib as k
        c = k.CameraFactory().create(ip="192.168.10.10")
        c.setResolution(96, 64)
        x = c.grab(); d = c.decoder()
        started = threading.Event()

        def loop():
            started.set()
            while True:
                d.decode(x)

        threading.Thread(target=loop, daemon=True).start()
        started.wait(60)
        time.sleep(0.03)
        """
    )
    assert (result.returncode, result.stderr) == (0, "")


# What a child forked during a transfer does with the camera; it has none of the parent's
# threads, so the transfer it inherits has no thread to end.
CHILD_ENDINGS = {
    "endXfer": "c.endXfer(); print(c.isXferring())",
    "close": "c.close(); print(False)",
    "exit": "print(False)",
}


# The start of a program that forks during a transfer into a callable that keeps the frames'
# numbers.
TRANSFERRING = """
        import os, sys, threading, time, warnings
        import pyksvlib as k
        warnings.simplefilter("ignore", DeprecationWarning)  # fork() with threads running
        c = k.CameraFactory().create()
        frames = []
        c.beginXfer(lambda frame: frames.append(frame.sequenceNo()))
        while len(frames) < 3:
            time.sleep(0.01)"""


@pytest.mark.parametrize("ending", list(CHILD_ENDINGS.values()), ids=list(CHILD_ENDINGS))
def test_a_child_forked_during_a_transfer_ends_it_at_once(ending):
    code = TRANSFERRING + f"""
        # At the fork, other threads wait for the interpreter lock that this one keeps: the
        # transfer's frame handler, and a thread coming back from a decode.
        sys.setswitchinterval(0.2)
        other = k.CameraFactory().create(ip="192.168.10.10")
        other.setResolution(96, 64)
        x = other.grab(); d = other.decoder()
        threading.Thread(target=lambda: [d.decode(x) for _ in iter(int, 1)], daemon=True).start()
        time.sleep(0.1)
        busy = time.perf_counter()
        while time.perf_counter() - busy < 0.05:
            pass
        pid = os.fork()
        if pid == 0:
            {ending}
            sys.stdout.flush()
            sys.exit(0)
        _, status = os.waitpid(pid, 0)
        seen = len(frames)
        while len(frames) == seen:  # the parent's transfer goes on
            time.sleep(0.01)
        c.endXfer()
        print(status, c.isXferring())
        """
    try:
        result = run_python(code, timeout=60)
    except subprocess.TimeoutExpired:
        pytest.fail("the child waited for a transfer thread that it does not have")
    assert (result.returncode, result.stdout, result.stderr) == (0, "False\n0 False\n", "")


# ThreadSanitizer does not follow a forked child of a threaded process that starts threads of its
# own (it refuses them, or takes them for the parent's threads whose ids they reuse): tests of
# such children run in the other builds.
children_start_threads = pytest.mark.skipif(
    "libtsan" in os.environ.get("LD_PRELOAD", ""),
    reason="ThreadSanitizer does not follow a threaded process's child that starts threads")


@children_start_threads
def test_a_child_forked_during_a_transfer_transfers_on_its_own():
    # The child's camera is not transferring; a transfer of its own goes on from the camera's
    # frames at the fork, delivered to the child's callable until the child ends it.
    code = TRANSFERRING + """
        pid = os.fork()
        if pid == 0:
            inherited = list(frames)
            print(c.isXferring())
            mine = []
            c.beginXfer(lambda frame: mine.append(frame.sequenceNo()))
            deadline = time.monotonic() + 60
            while len(mine) < 3 and time.monotonic() < deadline:
                time.sleep(0.01)
            c.endXfer()
            print(c.isXferring(), len(mine) >= 3, mine == sorted(set(mine)),
                  min(mine) > max(inherited), frames == inherited)
            sys.stdout.flush()
            sys.exit(0)
        _, status = os.waitpid(pid, 0)
        c.endXfer()
        print(status)
        """
    try:
        result = run_python(code, timeout=120)
    except subprocess.TimeoutExpired:
        pytest.fail("the child's own transfer never ended")
    assert (result.returncode, result.stdout, result.stderr) == (
        0, "False\nFalse True True True True\n0\n", "")


# Children forked while another thread decodes on the GPU, each checked with a time-out of its
# own: a fork lands inside a decode only now and then.
GPU_CHILDREN = 12


@children_start_threads
def test_children_forked_during_gpu_decodes_decode_on_the_gpu():
    # Each child sets up, decodes and tears down GPU decoding of its own, on the monochrome and
    # the colour NX-4's frames; the reference is the processor's decode of the same frames.
    code = f"""
        import os, sys, threading, time, warnings
        import numpy as np
        import pyksvlib as k
        warnings.simplefilter("ignore", DeprecationWarning)  # fork() with threads running
        factory = k.CameraFactory()
        cameras = [factory.create(ip=ip) for ip in ("192.168.10.10", "192.168.10.11")]
        frames = [camera.grab() for camera in cameras]
        expected = [camera.decoder().decode(x) for camera, x in zip(cameras, frames)]
        decoder = k.Decoder()
        decoder.setupGPUDecode(k.GPUSetup())  # the NX-4's 1246 x 1008
        decoding = threading.Barrier(3)

        def decode():
            decoding.wait()
            while True:
                for x in frames:
                    decoder.decodeGPU(x)

        # Two threads: while one decodes, the other waits for the GPU inside a call of the module.
        for _ in range(2):
            threading.Thread(target=decode, daemon=True).start()
        decoding.wait()
        for _ in range({GPU_CHILDREN}):
            pid = os.fork()
            if pid == 0:
                mine = k.Decoder()
                mine.setupGPUDecode(k.GPUSetup())
                same = [np.array_equal(mine.decodeGPU(x), e) for x, e in zip(frames, expected)]
                was_set_up = mine.isSetupGPUDecode()
                mine.teardownGPUDecode()
                sys.exit(0 if all(same) and was_set_up and not mine.isSetupGPUDecode() else 1)
            deadline = time.monotonic() + 60
            ended, status = os.waitpid(pid, os.WNOHANG)
            while not ended and time.monotonic() < deadline:
                time.sleep(0.01)
                ended, status = os.waitpid(pid, os.WNOHANG)
            if not ended:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
                print("hung")
                break
            print(os.waitstatus_to_exitcode(status))
        """
    result = run_python(code, timeout=600)
    assert (result.returncode, result.stderr) == (0, "")
    assert result.stdout.split() == ["0"] * GPU_CHILDREN


@children_start_threads
def test_a_child_forked_while_another_thread_waits_in_endxfer_begins_transfers_of_its_own():
    # The parent's endXfer waits in the SDK for a callable that blocks. A multiprocessing child
    # forked meanwhile has no such call: it begins, ends and begins again transfers of its own.
    code = """
        import multiprocessing, sys, threading, time, warnings
        import pyksvlib as k
        from ksvsim import Simulator
        warnings.simplefilter("ignore", DeprecationWarning)  # fork() with threads running
        sim = Simulator()
        c = k.CameraFactory().create()
        inside, release = threading.Event(), threading.Event()

        def blocking(frame):
            inside.set()
            release.wait(60)

        c.beginXfer(blocking)
        assert inside.wait(60)
        ender = threading.Thread(target=c.endXfer)
        ender.start()
        while sim.call_count("KSV_EndXferData") == 0:
            time.sleep(0.001)

        def child():
            for _ in range(2):
                frames = []
                c.beginXfer(lambda frame: frames.append(frame.sequenceNo()))
                deadline = time.monotonic() + 60
                while len(frames) < 3:
                    assert time.monotonic() < deadline, "the child's transfer delivers nothing"
                    time.sleep(0.001)
                c.endXfer()
            print("child", c.isXferring(), flush=True)

        process = multiprocessing.get_context("fork").Process(target=child)
        process.start()
        process.join(120)
        release.set()
        ender.join(60)
        print(process.exitcode, ender.is_alive(), c.isXferring())
        """
    result = run_python(code, path_first=TESTS, timeout=180)
    assert (result.returncode, result.stdout) == (0, "child False\n0 False False\n"), result.stderr
