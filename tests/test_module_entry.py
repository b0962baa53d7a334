import importlib
import importlib.util
import os
import sys

import pytest

import pyksvlib
from enum_table import CONSTANTS, ENUMERATIONS

# The interpreter search and refusal probe of the build-variants script.
_spec = importlib.util.spec_from_file_location(
    "build_variants",
    os.path.join(os.path.dirname(__file__), os.pardir, "scripts", "build_variants.py"),
)
build_variants = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(build_variants)


def test_namespace_holds_the_registrations_in_order():
    expected = []
    for type_name, members in ENUMERATIONS:
        expected += [type_name] + [name for name, _ in members]
    expected += [name for name, _ in CONSTANTS]
    expected += ["setWhiteBalanceGain", "timeCode2EPOC"]
    expected += ["CameraFactory", "Camera", "Resolution", "Limit", "ResolutionLimit", "FramerateLimit",
                 "GPUSetup", "DeviceInfo", "NetworkInfo", "Nx4XferHeader", "XferData", "Decoder"]
    expected += ["_cleanup", "KSVException", "WrapperException"]
    names = list(vars(pyksvlib))
    registered = [name for name in names if not (name.startswith("__") and name.endswith("__"))]
    assert registered == expected
    # The import machinery's entries come first.
    assert names.index("__spec__") < names.index("KSV_COLOR_TYPE")


def test_constants_are_plain_integers():
    for name, value in CONSTANTS:
        constant = getattr(pyksvlib, name)
        assert type(constant) is int, name
        assert constant == value, name
    assert pyksvlib.KSV_XFER_TIMEOUT_INFINITE == 4294967295


def test_module_docstring_has_three_lines_and_no_final_line_feed():
    lines = pyksvlib.__doc__.split("\n")
    assert len(lines) == 3 and not pyksvlib.__doc__.endswith("\n")
    assert "SDK(KSVLIB)" in lines[0] and "VALDOR" in lines[0] and lines[0].endswith(" ")
    assert lines[1] == "See README to more instruction to control package "
    assert lines[2]


def test_second_import_returns_the_cached_module_without_running_the_body():
    first = sys.modules["pyksvlib"]
    first._marker = "kept"
    factory_type = first.CameraFactory
    del sys.modules["pyksvlib"]
    try:
        second = importlib.import_module("pyksvlib")
        assert second is first
        assert second._marker == "kept"
        assert second.CameraFactory is factory_type
    finally:
        sys.modules["pyksvlib"] = first
        del first._marker


def other_interpreters():
    """Interpreters of 3.9 to 3.15 on this machine other than the one running the tests."""
    own = "%d.%d" % sys.version_info[:2]
    return [exe for version, exe in build_variants.find_interpreters().items() if version != own]


@pytest.mark.parametrize("interpreter", other_interpreters() or [None])
def test_build_refuses_another_interpreter_version(interpreter):
    if interpreter is None:
        pytest.skip("no other interpreter of 3.9 to 3.15 on this machine")
    message, runtime_version = build_variants.refusal_message(pyksvlib.__file__, interpreter)
    built_for = "%d.%d" % sys.version_info[:2]
    assert message == (
        f"Python version mismatch: module was compiled for Python {built_for}, "
        f"but the interpreter version is incompatible: {runtime_version}."
    )


def test_extension_exports_only_its_module_entry():
    import shutil
    import subprocess

    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    listing = subprocess.run([nm, "-D", "--defined-only", pyksvlib.__file__],
                             capture_output=True, text=True, check=True).stdout
    assert [line.split()[-1] for line in listing.splitlines()] == ["PyInit_pyksvlib"]


def expected_sub_interpreter_refusal(kind, interpreter_id):
    """The error of an import into a sub-interpreter of the running interpreter. From 3.13 the
    interpreter itself refuses an isolated sub-interpreter, since the build declares no support
    for one, before the module's create step runs there; the module refuses every other."""
    if kind == "isolated" and sys.version_info >= (3, 13):
        return ["ImportError", "module pyksvlib does not support loading in subinterpreters"]
    return [
        "ImportError",
        "pyksvlib runs only in the main interpreter; it cannot be imported into a "
        f"sub-interpreter (interpreter id {interpreter_id}).",
    ]


@pytest.mark.parametrize("run", range(3))
def test_sub_interpreter_import_is_refused_and_the_main_import_still_works(run):
    # Without the refusal the import waits forever in a sub-interpreter of 3.9 to 3.11: the probe
    # is killed after its time-out and the test fails.
    version, attempts, main = build_variants.subinterpreter_report(
        os.path.dirname(pyksvlib.__file__), sys.executable)
    assert tuple(version) == sys.version_info[:2]
    assert [(when, kind) for when, kind, _, _ in attempts] == [
        (when, kind) for when in ("before", "after") for kind in ("isolated", "legacy")
        for _ in range(2)]
    for _, kind, interpreter_id, outcome in attempts:
        assert interpreter_id > 0
        assert outcome == expected_sub_interpreter_refusal(kind, interpreter_id)
    assert main is None
