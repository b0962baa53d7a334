"""The example programs run against the default rig."""

import os
import re

from pyrun import check_python

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "examples")


def test_capture_streams_from_every_camera_of_the_default_rig():
    out = check_python(
        """
        import capture
        capture.STREAM_SECONDS = 0.3
        raise SystemExit(capture.main())
        """,
        path_first=EXAMPLES,
        timeout=120,
    )
    streamed = re.findall(r"streamed [\d.]+ s: (\d+) frames received, (\d+) dropped, [\d.]+ frames "
                          r"per second", out)
    assert len(streamed) == 3, out
    assert all(int(received) > 0 for received, _ in streamed), out
    assert out.count("closed the ") == 3
