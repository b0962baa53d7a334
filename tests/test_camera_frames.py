"""Camera frames as the transfer makes them: the scene of their own sequence number, whatever
the camera did before. The simulator keeps the coded still part of a picture per size, model and
table and codes per frame only what moves, so these tests change each of those between frames
and cross the sequence number's wrap, and compare every frame with the scene rendered anew."""

import ctypes

import numpy as np
import pytest
from scipy.fft import dctn

from codec_cases import blocks, mosaic, padded, psnr, scaled_table, tiles
from ksvsim_records import XferData
from seven_segment import CounterReader

CAMERAS = {  # rig line, how the test opens it, colour
    "kr5": ("kr5 0", lambda sim: sim.open_usb(0), False),
    "nx4-mono": ("nx4 mono 192.168.10.10 02:00:00:00:0A:10",
                 lambda sim: sim.open_network("192.168.10.10"), False),
    "nx4-colour": ("nx4 color 192.168.10.11 02:00:00:00:0A:11",
                   lambda sim: sim.open_network("192.168.10.11"), True),
}
ADAPTER = "adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\n"


def open_camera(sim, name, sequence=None):
    line, opener, color = CAMERAS[name]
    rig = ADAPTER + line + (f" sequence {sequence}" if sequence is not None else "") + "\n"
    assert sim.load_rig(rig) == 0, sim.last_error()
    return opener(sim), color


def grab(sim, handle):
    """The camera's next frame and its sequence number, as KSV_GetSingleXferData gives them."""
    size = ctypes.c_uint32()
    assert sim.sdk("KSV_GetXferDataSize", ctypes.c_void_p(handle), ctypes.byref(size)) == 0
    frame = np.zeros(size.value, np.uint8)
    record = XferData(frame.ctypes.data, 0, 0, 0, 0)
    assert sim.sdk("KSV_GetSingleXferData", ctypes.c_void_p(handle), ctypes.byref(record)) == 0
    assert record.dataSize == size.value
    return frame, record.sequenceNo


def set_table(sim, handle, table):
    table = np.ascontiguousarray(table, np.uint16)
    assert sim.sdk("KSV_SetQuantization2", ctypes.c_void_p(handle), table.ctypes.data_as(
        ctypes.POINTER(ctypes.c_uint16))) == 0


def coded_grid(picture, color):
    """The picture as the codec codes it: padded to multiples of 8, or for colour its four Bayer
    planes padded and laid out as quadrants (the sides are even here)."""
    if not color:
        return padded(picture)
    r, g1, g2, b = (padded(picture[dy::2, dx::2]) for dy in (0, 1) for dx in (0, 1))
    return np.block([[r, g1], [g2, b]])


def check_blocks_code_the_scene(sim, frame, sequence, width, height, table, color):
    """Every block holds the camera's quantization of the scene's DCT with the field widths and
    the shift its image states, to within one step (the scene's DCT is taken in double precision
    here), so no block shows another frame's disc or digits."""
    image = frame[16:] if frame[1] != 0xFF else frame
    block_bytes = int(image[6])
    nibbles = image[8:40]
    widths = np.stack([nibbles & 15, nibbles >> 4], axis=1).reshape(64).astype(int)
    scene = sim.render_scene(width, height, color, sequence)
    grid = coded_grid(mosaic(scene) if color else scene, color)
    rows, columns = grid.shape[0] // 8, grid.shape[1] // 8
    coefficients = tiles(sim.decode_dct(frame, 0, 0, grid.shape[1], grid.shape[0], table))
    coefficients = coefficients.reshape(rows, columns, 64).astype(float)
    exact = dctn(blocks(grid.astype(float) - 128), axes=(2, 3), norm="ortho")
    exact = exact.reshape(rows, columns, 64)
    shifts = (image[168:168 + rows * columns * block_bytes:block_bytes] & 15).reshape(rows, columns)
    steps = np.asarray(table, float) * 2.0 ** (shifts[..., None] * (np.arange(64) > 0))
    limit = 2.0 ** (widths - 1)
    expected = np.clip(np.round(exact / steps), -limit, limit - 1) * steps
    expected[..., widths == 0] = 0
    wrong = np.argwhere(np.abs(coefficients - expected) > steps)
    assert len(wrong) == 0, (sequence, len(wrong), wrong[:5])


def check_frame(sim, frame, sequence, width, height, table, color):
    """The frame decodes to the scene of its sequence number within the stated quality, the same
    on one thread and on several, and its blocks are the coding of that scene."""
    check_blocks_code_the_scene(sim, frame, sequence, width, height, table, color)
    scene = sim.render_scene(width, height, color, sequence)
    decoded = sim.decode(frame, 0, 0, width, height, table, color=color)
    np.testing.assert_array_equal(
        sim.decode(frame, 0, 0, width, height, table, threads=5, color=color), decoded)
    if color:
        for channel in range(3):
            assert psnr(decoded[..., channel], scene[..., channel]) >= 30, (sequence, channel)
    else:
        assert psnr(decoded, scene) >= 36, sequence
    # The moving disc is where the scene puts it: rows far below the counter differ from the
    # scene of another frame number, which the PSNR alone would not show at every size.
    other = sim.render_scene(width, height, color, sequence + 97)
    assert psnr(decoded, scene) > psnr(decoded, other) + 3, sequence


@pytest.mark.parametrize("name", CAMERAS)
def test_frames_follow_changes_of_resolution_and_table(sdk, name):
    sim = sdk
    handle, color = open_camera(sim, name)
    table = (ctypes.c_uint16 * 64)()
    assert sim.sdk("KSV_GetQuantization2", ctypes.c_void_p(handle), table) == 0
    own = np.array(table, np.uint16)
    coarse = scaled_table(60)
    sizes = [(320, 240), (256, 128), (320, 240)]
    for (width, height), table in [(sizes[0], own), (sizes[1], own), (sizes[2], own),
                                   (sizes[2], coarse), (sizes[2], own), (sizes[1], coarse)]:
        assert sim.set("KSV_SetResolution", handle, width, height) == 0
        set_table(sim, handle, table)
        for _ in range(2):
            frame, sequence = grab(sim, handle)
            check_frame(sim, frame, sequence, width, height, table, color)


@pytest.mark.parametrize("name", CAMERAS)
def test_frames_across_the_sequence_number_wrap(sdk, name):
    sim = sdk
    handle, color = open_camera(sim, name, sequence=65533)
    width, height = 320, 240
    assert sim.set("KSV_SetResolution", handle, width, height) == 0
    table = (ctypes.c_uint16 * 64)()
    assert sim.sdk("KSV_GetQuantization2", ctypes.c_void_p(handle), table) == 0
    reader = CounterReader(sim.render_scene(width, height, color, 88888))
    seen = []
    for _ in range(5):
        frame, sequence = grab(sim, handle)
        seen.append(sequence)
        check_frame(sim, frame, sequence, width, height, np.array(table), color)
        decoded = sim.decode(frame, 0, 0, width, height, np.array(table), color=color)
        assert reader.read(decoded) == sequence
    assert seen == [65533, 65534, 65535, 0, 1]


SMALLEST = {"kr5": (64, 16), "nx4-mono": (96, 64), "nx4-colour": (96, 64)}


@pytest.mark.parametrize("name", CAMERAS)
def test_frames_at_the_smallest_size_where_the_disc_crosses_the_counter(sdk, name):
    """At the smallest resolution the disc passes over the counter's plate (from about frame
    530 on at 96 x 64, nearly always at 64 x 16), and a block spans several digits. Every block
    codes the scene; the PSNR that larger frames reach is not stated for frames this small."""
    sim = sdk
    handle, color = open_camera(sim, name, sequence=535)
    width, height = SMALLEST[name]
    assert sim.set("KSV_SetResolution", handle, width, height) == 0
    table = (ctypes.c_uint16 * 64)()
    assert sim.sdk("KSV_GetQuantization2", ctypes.c_void_p(handle), table) == 0
    for _ in range(3):
        frame, sequence = grab(sim, handle)
        check_blocks_code_the_scene(sim, frame, sequence, width, height, np.array(table), color)
