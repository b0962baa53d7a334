"""The watchdog in conftest.py that ends a run whose test hangs holding the interpreter lock: it
follows the limit pytest-timeout applies to each test, and runs wherever pytest does.

Each case runs pytest in a new interpreter on a small test file beside a copy of conftest.py,
with a short limit and margin: the watchdog, if armed, ends the run 0.3 s into a test."""

import os
import shutil

import pytest

from pyrun import run_python

TESTS = os.path.dirname(os.path.abspath(__file__))

INI = """\
[pytest]
timeout = 0.1
timeout_method = thread
hang_backstop_margin = 0.2
"""


def run_pytest(tmp_path, source, *args, env=None, before=""):
    """Runs pytest on `source` as a test file, after the code `before`; returns the finished
    process."""
    (tmp_path / "test_sample.py").write_text(source)
    (tmp_path / "pytest.ini").write_text(INI)
    shutil.copy(os.path.join(TESTS, "conftest.py"), tmp_path)
    argv = [str(tmp_path), "-c", str(tmp_path / "pytest.ini"), "--rootdir", str(tmp_path),
            "-p", "no:cacheprovider", *args]
    code = f"import io, sys\nimport pytest\n{before}\nsys.exit(int(pytest.main({argv!r})))\n"
    return run_python(code, path_first=TESTS, env=env)


SLEEPS = """
import time
import pytest

{marker}
def test_sleeps():
    time.sleep(0.6)
"""

ENTERS_DEBUGGER = """
import time
import pytest

@pytest.mark.timeout(1)
def test_enters_debugger(request):
    # What pytest signals when a test enters pdb (breakpoint(), pdb.set_trace()).
    request.config.hook.pytest_enter_pdb(config=request.config, pdb=None)
    time.sleep(1.5)

def test_after_debugger():
    time.sleep(0.6)
"""


@pytest.mark.parametrize(
    "source, args, env",
    [
        (SLEEPS.format(marker=""), ["--timeout", "0"], None),
        (SLEEPS.format(marker=""), [], {"PYTEST_TIMEOUT": "0"}),
        (SLEEPS.format(marker="@pytest.mark.timeout(0)"), [], None),
        (SLEEPS.format(marker="@pytest.mark.timeout(30)"), [], None),
        # pytest-timeout times no test once a debugger has been entered (pytest's faulthandler
        # plugin, off here, would stop the watchdog too).
        (ENTERS_DEBUGGER, ["-p", "no:faulthandler"], None),
    ],
    ids=["option-0", "environment-0", "marker-0", "marker-above-limit", "debugger"],
)
def test_backstop_lets_run_on_what_pytest_timeout_lets_run_on(tmp_path, source, args, env):
    result = run_pytest(tmp_path, source, *args, env=env)
    assert result.returncode == 0, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
    assert "Timeout" not in result.stderr


def test_backstop_ends_run_whose_test_holds_interpreter_lock(tmp_path):
    # libc's sleep called through PyDLL keeps the interpreter lock, so pytest-timeout's timer
    # thread cannot run; the watchdog fires at the marker's limit plus the margin.
    source = """
import ctypes
import pytest

@pytest.mark.timeout(1)
def test_holds_lock():
    ctypes.PyDLL(None).sleep(60)
"""
    result = run_pytest(tmp_path, source)
    assert result.returncode == 1, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
    assert "Timeout (0:00:01" in result.stderr
    assert "in test_holds_lock" in result.stderr


@pytest.mark.parametrize(
    "before, args",
    [
        # As contextlib.redirect_stderr(io.StringIO()), a notebook or an IDE's runner leave it.
        ("sys.stderr = io.StringIO()", []),
        # Nowhere to write to at all (pytest's own faulthandler plugin needs sys.__stderr__).
        ("sys.stderr = io.StringIO(); sys.__stderr__ = None", ["-p", "no:faulthandler"]),
    ],
    ids=["redirected", "no-stream"],
)
def test_pytest_runs_with_stderr_without_descriptor(tmp_path, before, args):
    result = run_pytest(tmp_path, "def test_passes():\n    pass\n", *args, before=before)
    assert result.returncode == 0, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
    assert "1 passed" in result.stdout
