"""Runs Python code in a fresh interpreter, for behaviour that only a new process shows."""

import os
import subprocess
import sys
import textwrap


def run_python(code, *, path_first=None, timeout=120, env=None):
    """Runs `code` in a new interpreter; `path_first` goes to the front of sys.path, `env` adds
    environment variables."""
    prefix = ""
    if path_first is not None:
        prefix = f"import sys; sys.path.insert(0, {str(path_first)!r})\n"
    return subprocess.run(
        [sys.executable, "-c", prefix + textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=timeout,
        env=None if env is None else {**os.environ, **env},
    )


def check_python(code, **kwargs):
    """As run_python, and fails the test with the child's output when it does not exit with 0."""
    result = run_python(code, **kwargs)
    assert result.returncode == 0, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
    return result.stdout
