"""The unit tests of the pure C++ pieces (tests/cpp): each case one test, in a process of its own.

The binary is built once per session, in a lasting folder (a re-run compiles only what changed),
and lists its cases; a build that fails becomes the one failing test.
"""

import os
import subprocess

from build_helpers import build_folder, cmake_build


class BuildFailed(Exception):
    pass


_built = []  # the one outcome of the session's build: (binary, names) or a BuildFailed


def unit_tests():
    """The built binary and the names of its cases; raises BuildFailed with CMake's output."""
    if not _built:
        _built.append(_build())
    if isinstance(_built[0], BuildFailed):
        raise _built[0]
    return _built[0]


def _build():
    build = build_folder("cpp")
    try:
        cmake_build("cpp", build)
    except AssertionError as failure:
        return BuildFailed(str(failure))
    binary = os.path.join(build, "unit_tests")
    listed = subprocess.run([binary, "--list"], capture_output=True, text=True)
    if listed.returncode != 0 or not listed.stdout.split():
        return BuildFailed(f"{binary} --list gave nothing:\n{listed.stdout}{listed.stderr}")
    return binary, tuple(listed.stdout.split())


def pytest_generate_tests(metafunc):
    if "case" in metafunc.fixturenames:
        try:
            names = unit_tests()[1]
        except BuildFailed:
            names = ["build"]  # unit_tests() raises again in the test, with the output
        metafunc.parametrize("case", names)


def test_case(case):
    binary, _ = unit_tests()
    result = subprocess.run([binary, case], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines()[-2:] == [f"ok   {case}", "1 tests, 0 failures"]

