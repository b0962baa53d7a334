"""The simulator's folders stay in layers (scripts/check_include_layers.py), and the check bites:
each planted fault in a copy of the simulator fails it, naming the fault."""

import os
import shutil
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "scripts", "check_include_layers.py")


def run_check(repository):
    return subprocess.run([sys.executable, SCRIPT, repository], capture_output=True, text=True)


def test_the_simulator_keeps_its_layers():
    result = run_check(ROOT)
    assert result.returncode == 0, result.stdout + result.stderr


@pytest.fixture
def repository_copy(tmp_path):
    """A copy of the simulator and the SDK header it includes."""
    for folder in ("simulator", "sdk"):
        shutil.copytree(os.path.join(ROOT, folder), tmp_path / folder)
    return tmp_path


def plant(repository, path, line):
    """Adds `line` after the first #include of the file (or as its only line for a new file)."""
    file = repository / "simulator" / path
    file.parent.mkdir(parents=True, exist_ok=True)
    lines = file.read_text().splitlines() if file.exists() else []
    at = next((i + 1 for i, text in enumerate(lines) if text.startswith("#include")), 0)
    file.write_text("\n".join(lines[:at] + [line] + lines[at:]) + "\n")


@pytest.mark.parametrize("path, line, reported", [
    # a helper below components/ that reaches the control interface's functions
    pytest.param("base/little_endian.h", '#include "control_api/rig_control.h"',
                 "upward include base/ -> control_api/", id="upward-from-base"),
    # the rig consulting the transfers, which stand on it
    pytest.param("rig/rig_state.cpp", '#include "transfer/transfer.h"',
                 "upward include rig/ -> transfer/", id="upward-from-rig"),
    # two files of one folder that include each other
    pytest.param("rig/camera_clock.h", '#include "camera.h"',
                 "files that include each other in a cycle: rig/camera.h, rig/camera_clock.h",
                 id="file-cycle"),
    # a helper below components/ that reaches the rig, which stands on components/
    pytest.param("base/net_address.h", '#include "rig/camera_model.h"',
                 "folders that include each other in a cycle: base, components,",
                 id="folder-cycle"),
    pytest.param("frames/frame_format.h", '#include "frames/codec_access.h"',
                 '"frames/codec_access.h" is spelt "codec_access.h"', id="spelling"),
    pytest.param("sdk_api/initialize.cpp", '#include "rig_state.h"',
                 '"rig_state.h" resolves to no file', id="unresolved"),
    pytest.param("helpers/text.h", "// a folder without a layer",
                 "folder helpers/ has no place in LAYERS", id="folder-without-layer"),
    pytest.param("transfer_stats.cpp", "// a source file at the root",
                 "transfer_stats.cpp: only", id="file-at-root"),
])
def test_a_planted_fault_fails_the_check(repository_copy, path, line, reported):
    assert run_check(str(repository_copy)).returncode == 0  # the copy holds as the repository does
    plant(repository_copy, path, line)
    result = run_check(str(repository_copy))
    assert result.returncode == 1
    assert reported in result.stdout
