"""Exit stress: processes that exit while three cameras transfer into Python callables.

Each child opens the three cameras of the default rig at a small resolution in free-run, starts
a transfer of each into a Python callable that reads and decodes its frames, waits until every
callable has had frames, and exits: once the plain way (the module's clean-up runs at
interpreter shutdown) and once after `del pyksvlib._cleanup` (the clean-up ran before, with the
transfers running). Every run must exit with 0 and write nothing to standard error.

    python bench/exit_stress.py [--runs N]      (N runs of each way, default 100)

Prints the tally and exits with 1 when any run failed.
"""

import argparse
import os
import subprocess
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests")

CHILD = """
import sys, time
sys.path.insert(0, {tests!r})
import pyksvlib
from ksvsim import Simulator
Simulator().lib.KSVSIM_SetFreeRun(1)
factory = pyksvlib.CameraFactory()
cameras = [factory.create(), factory.create(ip="192.168.10.10"),
           factory.create(ip="192.168.10.11")]
counts = [0, 0, 0]
def receiver(i, decoder):
    def on_frame(frame):
        decoder.decode(frame)
        counts[i] += 1
    return on_frame
for i, (camera, size) in enumerate(zip(cameras, [(64, 16), (96, 64), (96, 64)])):
    camera.setResolution(*size)
    camera.beginXfer(receiver(i, camera.decoder()))
end = time.monotonic() + 60
while min(counts) < 3 and time.monotonic() < end:
    time.sleep(0.001)
assert min(counts) >= 3, counts
{exit}
"""

WAYS = {"clean-up at shutdown": "", "clean-up ran before": "del pyksvlib._cleanup"}


def run(way):
    code = textwrap.dedent(CHILD).format(tests=TESTS, exit=WAYS[way])
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=120)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=100)
    args = parser.parse_args()
    failed = 0
    for way in WAYS:
        clean = 0
        for _ in range(args.runs):
            result = run(way)
            if result.returncode == 0 and result.stderr == "":
                clean += 1
            else:
                print(f"{way}: exit code {result.returncode}, standard error:\n{result.stderr}")
        print(f"{way}: {clean} of {args.runs} runs exited with 0 and nothing on standard error",
              flush=True)
        failed += args.runs - clean
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
