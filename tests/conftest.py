import faulthandler
import os
import sys

import pytest

# The tests expect the default rig, whatever rig the environment names.
os.environ.pop("KSVSIM_RIG", None)

from ksvsim import Simulator  # noqa: E402


# How long after pytest-timeout's limit the watchdog below ends the run.
HANG_BACKSTOP_MARGIN = 60
TERMINAL_STDERR = pytest.StashKey[int]()


def pytest_configure(config):
    # Output capture is suspended while plugins are configured: this is the terminal's stream,
    # which the watchdog writes to even while a test's output is captured.
    config.stash[TERMINAL_STDERR] = os.dup(sys.stderr.fileno())


def pytest_unconfigure(config):
    os.close(config.stash[TERMINAL_STDERR])


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    """A test that hangs while its thread holds the interpreter lock never lets pytest-timeout's
    timer thread run. faulthandler's watchdog needs no lock: past the limit it prints every
    thread's stack (the main thread's shows the test) and ends the run with a failure."""
    try:
        limit = float(item.config.getini("timeout") or 0)
    except ValueError:  # pytest-timeout is not installed
        limit = 0
    if limit > 0:
        faulthandler.dump_traceback_later(limit + HANG_BACKSTOP_MARGIN, exit=True,
                                          file=item.config.stash[TERMINAL_STDERR])
    try:
        yield
    finally:
        if limit > 0:
            faulthandler.cancel_dump_traceback_later()


@pytest.fixture(scope="session")
def simulator():
    return Simulator()


@pytest.fixture(autouse=True)
def sim(simulator):
    """The simulator, back in its starting state for each test."""
    simulator.reset()
    yield simulator
    simulator.reset()


@pytest.fixture(scope="session")
def ksvtest():
    """The test-only extension that makes records only a camera hands out (built once, in a
    lasting folder, so that a re-run builds only what changed)."""
    import sys

    from build_helpers import build_test_extension

    sys.path.insert(0, build_test_extension())
    import ksvtest

    return ksvtest


@pytest.fixture
def sdk(sim):
    """The simulator with the SDK started (the first factory starts it)."""
    import pyksvlib

    pyksvlib.CameraFactory()
    return sim
