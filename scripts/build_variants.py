#!/usr/bin/env python3
"""Builds pyksvlib for every CPython of 3.9 to 3.15 on this machine and checks each build.

Each build must import under its own interpreter and start the SDK, must let the process exit
cleanly while other threads are inside calls that let go of the interpreter lock, must refuse its
own interpreter's sub-interpreters with an ImportError, and must refuse every other interpreter
with the version-mismatch ImportError. Interpreters are looked up on PATH and among pyenv's
installed versions. Exit status 0 when every build passed.

    python3 scripts/build_variants.py [--build-dir build/variants]

With --list it builds nothing and prints the interpreters that it would build for, one a line as
its version and its path.
"""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MINORS = range(9, 16)

# Loads a module file under the running interpreter; prints as JSON the ImportError's text (None
# when it loaded) and sys.version. Functions resolve lazily, so that the refusal comes from the
# module's own version check and not from a symbol that this interpreter lacks.
REFUSAL_PROBE = """
import importlib.util, json, os, sys
sys.setdlopenflags(os.RTLD_LAZY | os.RTLD_LOCAL)
spec = importlib.util.spec_from_file_location("pyksvlib", sys.argv[1])
try:
    importlib.util.module_from_spec(spec)
    message = None
except ImportError as error:
    message = str(error)
print(json.dumps([message, sys.version]))
"""

# Tries the import in sub-interpreters of the running interpreter, twice in each, before and after
# the main interpreter imports the module, then uses the module in the main interpreter. Prints as
# JSON the interpreter's [major, minor], each attempt's [when, kind, interpreter id, [exception
# type, text] or None when it imported] and the main interpreter's error text (None when it
# worked). Since 3.12 an "isolated" sub-interpreter has a lock of its own and refuses modules that
# declare no support for it, a "legacy" one shares the main interpreter's lock and checks nothing.
SUBINTERPRETER_PROBE = """
import json, os, sys
directory = sys.argv[1]
try:
    import _interpreters as interpreters
    kinds = {"isolated": lambda: interpreters.create("isolated"),
             "legacy": lambda: interpreters.create("legacy")}
except ImportError:
    import _xxsubinterpreters as interpreters
    kinds = {"isolated": lambda: interpreters.create(isolated=True),
             "legacy": lambda: interpreters.create(isolated=False)}
read_end, write_end = os.pipe()
attempt = (
    "import json, os, sys\\n"
    f"sys.path.insert(0, {directory!r})\\n"
    "try:\\n"
    "    import pyksvlib\\n"
    "    outcome = None\\n"
    "except BaseException as error:\\n"
    "    outcome = [type(error).__name__, str(error)]\\n"
    f"os.write({write_end}, json.dumps(outcome).encode())\\n"
)
attempts = []

def try_sub_interpreters(when):
    for kind, create in kinds.items():
        sub = create()
        for _ in range(2):
            failure = interpreters.run_string(sub, attempt)
            if failure is not None:
                raise RuntimeError(failure)
            attempts.append([when, kind, int(sub), json.loads(os.read(read_end, 65536))])
        interpreters.destroy(sub)

try_sub_interpreters("before")
sys.path.insert(0, directory)
try:
    import pyksvlib
    pyksvlib.CameraFactory()
    main = None
except Exception as error:
    main = repr(error)
try_sub_interpreters("after")
print(json.dumps([sys.version_info[:2], attempts, main]))
"""

# Daemon threads loop calls that let go of the interpreter lock while the main thread ends: the
# process must exit with 0 and write nothing to standard error. (These interpreters may lack
# NumPy, so the probe uses calls that need none.)
EXIT_PROBE = """
import sys, threading, time
sys.path.insert(0, sys.argv[1])
import pyksvlib as k
factory = k.CameraFactory()
grabbing = factory.create(ip="192.168.10.10")
ending = factory.create(ip="192.168.10.11")
closing = factory.create()

def close():
    closing.beginXfer(lambda frame: None)
    closing.close()
    closing.open()

calls = [grabbing.grab, ending.endXfer, close]
started = [threading.Event() for _ in calls]

def loop(call, event):
    while True:
        call()
        event.set()

for call, event in zip(calls, started):
    threading.Thread(target=loop, args=(call, event), daemon=True).start()
for event in started:
    event.wait(60)
time.sleep(0.1)
"""


def interpreter_version(exe):
    result = subprocess.run(
        [exe, "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
        capture_output=True,
        text=True,
    )
    return result.stdout.strip() if result.returncode == 0 else None


def find_interpreters():
    """{"3.X": path} for each CPython 3.9 to 3.15 that runs on this machine."""
    pyenv_root = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    found = {}
    for minor in MINORS:
        version = f"3.{minor}"
        candidates = [shutil.which(f"python{version}")]
        candidates += sorted(glob.glob(os.path.join(pyenv_root, "versions", f"{version}.*",
                                                    "bin", f"python{version}")), reverse=True)
        for exe in filter(None, candidates):
            if interpreter_version(exe) == version:
                found[version] = exe
                break
    return found


def refusal_message(module_file, interpreter):
    """The ImportError text with which `interpreter` refuses `module_file` (None when it loads
    the file), and that interpreter's version text."""
    result = subprocess.run(
        [interpreter, "-c", REFUSAL_PROBE, module_file], capture_output=True, text=True
    )
    if result.returncode != 0:
        raise RuntimeError(f"{interpreter} failed to run the probe:\n{result.stderr}")
    message, runtime_version = json.loads(result.stdout)
    return message, runtime_version


def expected_refusal(built_for, runtime_version):
    return (
        f"Python version mismatch: module was compiled for Python {built_for}, "
        f"but the interpreter version is incompatible: {runtime_version}."
    )


def expected_subinterpreter_refusal(version, kind, interpreter_id):
    """From 3.13 the interpreter runs the module's entry in the main interpreter and refuses an
    isolated sub-interpreter itself before the module's create step; the module refuses the
    rest."""
    if kind == "isolated" and tuple(version) >= (3, 13):
        return ["ImportError", "module pyksvlib does not support loading in subinterpreters"]
    return [
        "ImportError",
        "pyksvlib runs only in the main interpreter; it cannot be imported into a "
        f"sub-interpreter (interpreter id {interpreter_id}).",
    ]


def subinterpreter_report(module_dir, interpreter, timeout=60):
    """Runs the sub-interpreter probe under `interpreter` and returns its report: the
    interpreter's version, the attempts and the main interpreter's error text. Raises
    subprocess.TimeoutExpired when the probe does not end within `timeout` seconds (it is
    killed), RuntimeError when it fails."""
    result = subprocess.run([interpreter, "-c", SUBINTERPRETER_PROBE, module_dir],
                            capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"the probe ended with status {result.returncode}:\n{result.stderr}")
    version, attempts, main = json.loads(result.stdout)
    return version, attempts, main


def subinterpreter_failures(module_dir, interpreter):
    """What went wrong in one run of the sub-interpreter probe, one text an item; empty when
    every attempt was refused and the main interpreter's import worked."""
    try:
        version, attempts, main = subinterpreter_report(module_dir, interpreter)
    except subprocess.TimeoutExpired as error:
        return [f"the probe did not end within {error.timeout} s"]
    except RuntimeError as error:
        return [str(error)]
    failures = [f"{when} the main import, {kind} sub-interpreter {interpreter_id}: {outcome}"
                for when, kind, interpreter_id, outcome in attempts
                if outcome != expected_subinterpreter_refusal(version, kind, interpreter_id)]
    if main is not None:
        failures.append(f"the main interpreter's import failed: {main}")
    return failures


def build(version, exe, build_dir):
    import pybind11

    out = os.path.join(build_dir, version)
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    subprocess.run(
        ["cmake", "-S", ROOT, "-B", out, *generator, f"-DPython_EXECUTABLE={exe}",
         f"-Dpybind11_DIR={pybind11.get_cmake_dir()}", "-DPYKSVLIB_WARNINGS_AS_ERRORS=ON"],
        check=True,
        stdout=subprocess.DEVNULL,
    )
    subprocess.run(["cmake", "--build", out], check=True, stdout=subprocess.DEVNULL)
    (module_file,) = glob.glob(os.path.join(out, "package", "pyksvlib*.so"))
    return module_file


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "variants"))
    parser.add_argument("--list", action="store_true",
                        help="print the interpreters to build for, as version and path, and stop")
    args = parser.parse_args()

    interpreters = find_interpreters()
    if args.list:
        for version, exe in interpreters.items():
            print(version, exe)
        return 0
    missing = [f"3.{minor}" for minor in MINORS if f"3.{minor}" not in interpreters]
    print("interpreters:", ", ".join(f"{v} ({p})" for v, p in interpreters.items()))
    if missing:
        print("no interpreter, not built:", ", ".join(missing))

    builds = {version: build(version, exe, args.build_dir) for version, exe in interpreters.items()}
    failures = []
    for version, module_file in builds.items():
        own = subprocess.run(
            [interpreters[version], "-c",
             "import sys; sys.path.insert(0, sys.argv[1]); import pyksvlib; "
             "pyksvlib.CameraFactory(); print(pyksvlib.__file__)",
             os.path.dirname(module_file)],
            capture_output=True,
            text=True,
        )
        ok = own.returncode == 0 and own.stdout.strip() == module_file
        print(f"{version}: {os.path.basename(module_file)} imports under {version}:",
              "ok" if ok else "FAILED\n" + own.stdout + own.stderr)
        if not ok:
            failures.append(f"{version} does not import under its own interpreter")
        ends = [subprocess.run([interpreters[version], "-c", EXIT_PROBE,
                                os.path.dirname(module_file)], capture_output=True, text=True)
                for _ in range(3)]
        clean = all(end.returncode == 0 and end.stderr == "" for end in ends)
        print(f"{version}: exits while threads are inside calls without the lock:",
              "ok" if clean else "FAILED\n" + "".join(
                  f"exit status {end.returncode}\n{end.stderr}" for end in ends))
        if not clean:
            failures.append(f"{version} does not exit cleanly while threads are inside calls")
        for _ in range(3):
            refusals = subinterpreter_failures(os.path.dirname(module_file), interpreters[version])
            if refusals:
                break
        print(f"{version}: refuses its sub-interpreters:",
              "FAILED\n" + "\n".join(refusals) if refusals else "ok")
        if refusals:
            failures.append(f"{version} does not refuse its sub-interpreters")
        for other, interpreter in interpreters.items():
            if other == version:
                continue
            message, runtime_version = refusal_message(module_file, interpreter)
            refused = message == expected_refusal(version, runtime_version)
            print(f"{version}: refused by {other}:", "ok" if refused else f"FAILED: {message}")
            if not refused:
                failures.append(f"{version} under {other}: {message}")
    if failures:
        print("\n".join(["FAILED:"] + failures))
        return 1
    print(f"all {len(builds)} builds passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
