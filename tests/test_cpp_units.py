"""Builds and runs the unit tests of the pure C++ pieces (tests/cpp)."""

import os
import shutil
import subprocess

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))


def test_cpp_unit_tests(tmp_path_factory):
    cmake = shutil.which("cmake")
    if cmake is None:
        pytest.fail("cmake is needed to build the C++ unit tests: pip install '.[test]'")
    build = tmp_path_factory.mktemp("cpp-units")
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    for command in (
        [cmake, "-S", os.path.join(HERE, "cpp"), "-B", str(build), *generator],
        [cmake, "--build", str(build)],
        [str(build / "unit_tests")],
    ):
        result = subprocess.run(command, capture_output=True, text=True)
        assert result.returncode == 0, result.stdout + result.stderr
