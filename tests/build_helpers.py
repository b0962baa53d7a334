"""Builds the test-only C++ targets of the suite with CMake.

The suite builds them into lasting folders under the repository's build/ (see `build_folder`), so
that a re-run leaves the work to CMake's own incremental build: nothing is compiled again unless
a source changed. A fresh clone has no build/ and builds everything once.
"""

import fcntl
import hashlib
import json
import os
import shutil
import subprocess
import sys
import sysconfig

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Settings in the environment that CMake takes into a build folder when it first configures it:
# a folder made with other ones is another folder.
COMPILER_ENVIRONMENT = ("CC", "CXX", "CFLAGS", "CXXFLAGS", "LDFLAGS", "CMAKE_GENERATOR")


# The interpreter's own file: `python` and `python3` of one environment build the same.
INTERPRETER = os.path.realpath(sys.executable)


def _generator():
    return ["-G", "Ninja"] if shutil.which("ninja") else []


def build_folder(source, *defines):
    """A lasting build folder for tests/<source>, under build/tests/ of the repository.

    Its name holds the interpreter's tag and a digest of what else makes a build differ: the
    interpreter itself, the defines, the generator and the compiler settings of the
    environment."""
    settings = {
        "interpreter": INTERPRETER,
        "version": sys.version,
        "defines": list(defines),
        "generator": _generator(),
        "environment": {name: os.environ.get(name) for name in COMPILER_ENVIRONMENT},
    }
    digest = hashlib.sha256(json.dumps(settings, sort_keys=True).encode()).hexdigest()[:12]
    tag = sysconfig.get_config_var("SOABI") or sys.implementation.cache_tag
    return os.path.join(ROOT, "build", "tests", f"{source}-{tag}-{digest}")


def cmake_build(source, build, *defines):
    """Configures and builds tests/<source> in `build`; fails the test with CMake's output.

    A folder configured before with the same command is only built again, which CMake does
    incrementally; it re-configures by itself when a CMakeLists.txt changed. One suite at a time
    builds in a folder."""
    cmake = shutil.which("cmake")
    if cmake is None:
        pytest.fail("cmake is needed to build the test targets: pip install '.[test]'")
    build = str(build)
    os.makedirs(build, exist_ok=True)
    configure = [cmake, "-S", os.path.join(HERE, source), "-B", build, *_generator(), *defines]
    stamp = os.path.join(build, "configured-with.json")
    with open(os.path.join(build, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        commands = [[cmake, "--build", build]]
        if _read(stamp) != configure or not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            commands.insert(0, configure)
        for command in commands:
            result = subprocess.run(command, capture_output=True, text=True)
            assert result.returncode == 0, result.stdout + result.stderr
            if command is configure:
                with open(stamp, "w") as out:
                    json.dump(configure, out)


def _read(path):
    try:
        with open(path) as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def _extension_defines():
    import pybind11

    return (f"-DPython_EXECUTABLE={INTERPRETER}", f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")


def build_test_extension(build=None):
    """Builds ksvtest for the running interpreter and returns the folder that holds it; without
    `build`, in its lasting folder."""
    defines = _extension_defines()
    if build is None:
        build = build_folder("pyext", *defines)
    cmake_build("pyext", build, *defines)
    return str(build)
