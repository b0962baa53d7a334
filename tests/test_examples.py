"""The example programs run against the default rig."""

import os
import re

import numpy as np

from codec_cases import psnr
from pyrun import check_python

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "examples")


def test_capture_streams_and_decodes_from_every_camera_of_the_default_rig(sim, tmp_path):
    out = check_python(
        f"""
        import threading, time
        import capture

        firsts = []

        class Stream(capture.Stream):
            def __init__(self, *args):
                super().__init__(*args)
                self.first = threading.Event()
                firsts.append(self.first)

            def on_frame(self, xfer):
                super().on_frame(xfer)
                if self.frames:
                    self.first.set()

        # Streams until every camera has decoded a frame, however slow the machine; the
        # deadline is one that only a hang reaches.
        class Clock:
            perf_counter = staticmethod(time.perf_counter)

            @staticmethod
            def sleep(seconds):
                deadline = time.monotonic() + 60
                for first in firsts:
                    first.wait(max(0.0, deadline - time.monotonic()))

        capture.Stream, capture.time = Stream, Clock
        raise SystemExit(capture.main(["capture", {str(tmp_path)!r}]))
        """,
        path_first=EXAMPLES,
        timeout=120,
    )
    streamed = re.findall(
        r"(\d+) x (\d+), (\d+) frames, (\d+) lost, 0 damaged, decoding [\d.]+ frames/s", out
    )
    assert sorted((w, h) for w, h, _, _ in streamed) == [
        ("1246", "1008"), ("1246", "1008"), ("1280", "1024")
    ], out  # fmt: skip
    assert all(int(frames) > 0 for _, _, frames, _ in streamed), out
    assert "decode failed" not in out
    assert out.count("closed the ") == 3
    try:
        from PIL import Image
    except ImportError:
        assert "no PNG written: install Pillow" in out
        return
    # The last decoded frame of each camera shows the scene of its frame number.
    saved = dict(re.findall(r"[\\/]([\w.-]+\.png) \(frame (\d+)\)", out))
    assert sorted(saved) == sorted(os.listdir(tmp_path)) == [
        "kr5-0.png", "nx4-192.168.10.10.png", "nx4-192.168.10.11.png"
    ], out  # fmt: skip
    for name, number in saved.items():
        with Image.open(tmp_path / name) as picture:
            pixels = np.asarray(picture)
        color = picture.mode == "RGB"
        assert color == (name == "nx4-192.168.10.11.png")
        height, width = pixels.shape[:2]
        scene = sim.render_scene(width, height, color, int(number))
        assert psnr(pixels[..., ::-1] if color else pixels, scene) >= 30, name
