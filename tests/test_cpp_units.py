"""Builds and runs the unit tests of the pure C++ pieces (tests/cpp)."""

import subprocess

from build_helpers import cmake_build


def test_cpp_unit_tests(tmp_path_factory):
    build = tmp_path_factory.mktemp("cpp-units")
    cmake_build("cpp", build)
    result = subprocess.run([str(build / "unit_tests")], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
