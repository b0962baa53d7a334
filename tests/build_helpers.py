"""Builds the test-only C++ targets of the suite with CMake."""

import os
import shutil
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))


def cmake_build(source, build, *defines):
    """Configures and builds tests/<source> in `build`; fails the test with CMake's output."""
    cmake = shutil.which("cmake")
    if cmake is None:
        pytest.fail("cmake is needed to build the test targets: pip install '.[test]'")
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    for command in (
        [cmake, "-S", os.path.join(HERE, source), "-B", str(build), *generator, *defines],
        [cmake, "--build", str(build)],
    ):
        result = subprocess.run(command, capture_output=True, text=True)
        assert result.returncode == 0, result.stdout + result.stderr


def build_test_extension(build):
    """Builds ksvtest for the running interpreter and returns the folder that holds it."""
    import pybind11

    cmake_build("pyext", build, f"-DPython_EXECUTABLE={sys.executable}",
                f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
    return str(build)
