import faulthandler
import os
import sys

import pytest

# The tests expect the default rig, whatever rig the environment names.
os.environ.pop("KSVSIM_RIG", None)

from ksvsim import Simulator  # noqa: E402


# How long after pytest-timeout's limit the watchdog below ends the run, in seconds (the ini
# option hang_backstop_margin overrides it, for the tests of the watchdog itself).
HANG_BACKSTOP_MARGIN = 60
TERMINAL_STDERR = pytest.StashKey[int]()
BACKSTOP_ARMED = pytest.StashKey[bool]()


def pytest_addoption(parser):
    parser.addini("hang_backstop_margin",
                  "Seconds past pytest-timeout's limit after which a hung test ends the run",
                  default=str(HANG_BACKSTOP_MARGIN))


def terminal_stderr_fileno():
    """The descriptor of the terminal's error stream, found as pytest's faulthandler plugin finds
    it: sys.stderr may be an object without one (a redirected stream, a notebook)."""
    try:
        fileno = sys.stderr.fileno()
        if fileno != -1:
            return fileno
    except (AttributeError, ValueError):  # io.UnsupportedOperation is a ValueError
        pass
    try:
        return sys.__stderr__.fileno()
    except (AttributeError, ValueError):  # no stream at all (sys.__stderr__ is None)
        return None


def pytest_configure(config):
    # Output capture is suspended while plugins are configured: this is the terminal's stream,
    # which the watchdog writes to even while a test's output is captured.
    fileno = terminal_stderr_fileno()
    if fileno is not None:
        config.stash[TERMINAL_STDERR] = os.dup(fileno)


def pytest_unconfigure(config):
    fileno = config.stash.get(TERMINAL_STDERR, None)
    if fileno is not None:
        del config.stash[TERMINAL_STDERR]
        os.close(fileno)


# pytest-timeout calls this hook with the limit in force for the test (its --timeout option,
# PYTEST_TIMEOUT, the ini value or a timeout marker), and only where that limit is above 0.
@pytest.hookimpl(optionalhook=True)
def pytest_timeout_set_timer(item, settings):
    """A test that hangs while its thread holds the interpreter lock never lets pytest-timeout's
    timer thread run. faulthandler's watchdog needs no lock: past the limit it prints every
    thread's stack (the main thread's shows the test) and ends the run with a failure."""
    import pytest_timeout

    config = item.config
    if TERMINAL_STDERR not in config.stash:
        return None
    # pytest-timeout lets a test under a debugger run on: so does the watchdog.
    detect_debugger = not getattr(settings, "disable_debugger_detection", False)
    if detect_debugger and pytest_timeout.is_debugging():
        return None
    # faulthandler has a single watchdog, which pytest's faulthandler plugin arms and cancels
    # around each test when faulthandler_timeout is set: that one is left to guard the test
    # (faulthandler_exit_on_timeout makes it end a hang).
    try:
        if float(config.getini("faulthandler_timeout") or 0) > 0:
            return None
    except ValueError:  # pytest's faulthandler plugin is off
        pass
    margin = float(config.getini("hang_backstop_margin"))
    faulthandler.dump_traceback_later(settings.timeout + margin, exit=True,
                                      file=config.stash[TERMINAL_STDERR])
    config.stash[BACKSTOP_ARMED] = True
    return None  # pytest-timeout's own timer is set as well


def disarm_backstop(config):
    if BACKSTOP_ARMED in config.stash:
        del config.stash[BACKSTOP_ARMED]
        faulthandler.cancel_dump_traceback_later()


@pytest.hookimpl(optionalhook=True)
def pytest_timeout_cancel_timer(item):
    disarm_backstop(item.config)
    return None


def pytest_enter_pdb(config):
    """pytest-timeout stops timing a test that enters the debugger (as does pytest's
    faulthandler plugin, where it is on)."""
    disarm_backstop(config)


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
