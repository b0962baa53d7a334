"""The frame codec: fixed size, the DCT relations, quality, regions, threads and bounds."""

import ctypes
import mmap

import numpy as np
import pytest
from scipy.fft import dctn, idctn

import pyksvlib
from codec_cases import (
    LUMINANCE_TABLE,
    blocks,
    mosaic,
    padded,
    psnr,
    scaled_table,
    smooth_picture,
    tiles,
)
from ksvsim import KR5, NX4_COLOR, NX4_MONO, SdkError, address
from ksvsim_records import XferData
from seven_segment import CounterReader

ILLEGAL_ARG = 5
INVALID_HEADER = 19


@pytest.fixture(autouse=True)
def started(sim):
    pyksvlib.CameraFactory()  # starts the SDK in this process
    return sim


def round_half_up(values):
    return np.floor(values + 0.5)


@pytest.mark.parametrize(
    "device_code, width, height",
    [
        (KR5, 1280, 1024),
        (NX4_MONO, 1246, 1008),
        (NX4_COLOR, 1246, 1008),
        (NX4_MONO, 100, 50),
        (NX4_COLOR, 37, 19),
        (KR5, 8, 8),
    ],
)
def test_frame_size_depends_only_on_model_and_size(sim, device_code, width, height):
    table = scaled_table(90)
    flat = np.full((height, width), 128, np.uint8)
    noise = np.random.default_rng(1).integers(0, 256, (height, width), dtype=np.uint8)
    sizes = {len(sim.encode_frame(device_code, picture, table)) for picture in (flat, noise)}
    assert len(sizes) == 1
    assert sizes.pop() <= width * height // 2 + 200


@pytest.mark.parametrize("width, height", [(64, 48), (100, 50)])
def test_coefficients_are_the_quantized_orthonormal_dct(sim, width, height):
    picture = smooth_picture(width, height, seed=width)
    table = scaled_table(75)
    frame = sim.encode_frame(NX4_MONO, picture, table)
    coefficients = tiles(sim.decode_dct(frame, 0, 0, width, height, table))

    exact = dctn(blocks(padded(picture).astype(float) - 128), axes=(2, 3), norm="ortho")
    steps = table.reshape(8, 8).astype(float)
    quotient = exact / steps
    clear_of_ties = np.abs(np.abs(quotient - np.floor(quotient)) - 0.5) > 1e-3
    expected = np.round(quotient) * steps
    assert np.array_equal(coefficients[clear_of_ties], expected[clear_of_ties])
    assert np.all(np.abs(coefficients - exact) <= steps / 2 + 1e-3)


def test_an_entry_of_zero_zeroes_its_coefficient(sim):
    picture = smooth_picture(64, 64, seed=3)
    table = scaled_table(75)
    table[[1, 8, 9]] = 0
    frame = sim.encode_frame(NX4_MONO, picture, table)
    coefficients = tiles(sim.decode_dct(frame, 0, 0, 64, 64, scaled_table(75))).reshape(-1, 64)
    assert np.all(coefficients[:, [1, 8, 9]] == 0)
    assert np.any(coefficients[:, 0] != 0)


@pytest.mark.parametrize("device_code", [NX4_MONO, KR5])
def test_pixels_are_the_rounded_inverse_dct_of_the_coefficients(sim, device_code):
    width, height = 200, 120
    picture = sim.render_scene(width, height, False, 9)
    frame = sim.encode_frame(device_code, picture, LUMINANCE_TABLE)
    # Decoding with another table than the camera's changes both outputs alike.
    table = LUMINANCE_TABLE // 2 + 1
    coefficients = sim.decode_dct(frame, 0, 0, width, height, table)
    pixels = sim.decode(frame, 0, 0, width, height, table)

    inverse = idctn(tiles(coefficients).astype(float), axes=(2, 3), norm="ortho")
    rows, columns = inverse.shape[:2]
    inverse = inverse.swapaxes(1, 2).reshape(rows * 8, columns * 8)[:height, :width]
    expected = np.clip(round_half_up(inverse + 128), 0, 255)
    difference = np.abs(pixels.astype(int) - expected)
    assert difference.max() <= 1  # single precision against double, at exact halves
    assert np.mean(difference == 0) > 0.999


def test_dc_image_is_the_block_means_with_the_cameras_table(sim):
    width, height = 96, 64
    picture = sim.render_scene(width, height, False, 4)
    frame = sim.encode_frame(NX4_MONO, picture, LUMINANCE_TABLE)
    coefficients = sim.decode_dct(frame, 0, 0, width, height, LUMINANCE_TABLE)
    expected = np.clip(round_half_up(coefficients[::8, ::8] / 8 + 128), 0, 255)
    assert np.array_equal(sim.decode_dc(frame, 0, 0, width // 8, height // 8), expected)
    assert np.array_equal(sim.decode_dc(frame, 3, 2, 4, 5), expected[2:7, 3:7])


@pytest.mark.parametrize("quality", [50, 75, 90])
@pytest.mark.parametrize("device_code, width, height", [(KR5, 1280, 1024), (NX4_MONO, 1246, 1008)])
def test_monochrome_frames_reproduce_the_scene(sim, device_code, width, height, quality):
    table = scaled_table(quality)
    scene = sim.render_scene(width, height, False, 321)
    frame = sim.encode_frame(device_code, scene, table)
    assert psnr(sim.decode(frame, 0, 0, width, height, table), scene) >= 36


@pytest.mark.parametrize("quality", [50, 90])
def test_colour_frames_reproduce_every_channel_of_the_scene(sim, quality):
    width, height = 1246, 1008
    table = scaled_table(quality)
    scene = sim.render_scene(width, height, True, 321)
    frame = sim.encode_frame(NX4_COLOR, mosaic(scene), table)
    decoded = sim.decode(frame, 0, 0, width, height, table, color=True)
    for channel in range(3):
        assert psnr(decoded[..., channel], scene[..., channel]) >= 30


COUNTER_NUMBERS = [0, 7, 31, 12345, 40961, 65535, 67890]


@pytest.mark.parametrize(
    "width, height, color", [(320, 240, False), (1280, 1024, False), (1246, 1008, True)]
)
def test_the_scene_moves_and_shows_its_frame_number(sim, width, height, color):
    first, second = (sim.render_scene(width, height, color, n) for n in (10, 11))
    assert (first != second)[height // 4 :].any()  # not only in the counter's corner
    reader = CounterReader(sim.render_scene(width, height, color, 88888))
    assert len(reader.cells) == 5
    shown = [reader.read(sim.render_scene(width, height, color, n)) for n in COUNTER_NUMBERS]
    assert shown == COUNTER_NUMBERS


CAMERAS_AT = (
    "adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\n"
    "kr5 0 sequence 40961\n"
    "nx4 color 192.168.10.11 02:00:00:00:0A:11 sequence 27386\n"
)


@pytest.mark.parametrize("color", [False, True], ids=["kr5", "nx4-colour"])
def test_a_camera_frame_shows_its_own_sequence_number(sim, color):
    assert sim.load_rig(CAMERAS_AT) == 0, sim.last_error()
    handle = sim.open_network("192.168.10.11") if color else sim.open_usb(0)
    width, height = 320, 240
    assert sim.set("KSV_SetResolution", handle, width, height) == 0
    size = ctypes.c_uint32()
    assert sim.sdk("KSV_GetXferDataSize", ctypes.c_void_p(handle), ctypes.byref(size)) == 0
    table = (ctypes.c_uint16 * 64)()
    assert sim.sdk("KSV_GetQuantization2", ctypes.c_void_p(handle), table) == 0
    reader = CounterReader(sim.render_scene(width, height, color, 88888))
    frame = np.zeros(size.value, np.uint8)
    record = XferData(frame.ctypes.data, 0, 0, 0, 0)
    for _ in range(2):  # two frames, two numbers
        assert sim.sdk("KSV_GetSingleXferData", ctypes.c_void_p(handle), ctypes.byref(record)) == 0
        picture = sim.decode(frame, 0, 0, width, height, np.array(table), color=color)
        assert reader.read(picture) == record.sequenceNo


def make_scene_frame(sim, color):
    width, height = 203, 117  # neither side a multiple of 8 (nor even)
    scene = sim.render_scene(width, height, color, 55)
    picture = mosaic(scene) if color else scene
    frame = sim.encode_frame(NX4_COLOR if color else NX4_MONO, picture, LUMINANCE_TABLE)
    whole = sim.decode(frame, 0, 0, width, height, LUMINANCE_TABLE, color=color)
    return frame, whole, color


@pytest.fixture(params=[False, True], ids=["mono", "colour"])
def scene_frame(request, sim):
    return make_scene_frame(sim, request.param)


@pytest.fixture
def colour_frame(sim):
    return make_scene_frame(sim, True)


@pytest.mark.parametrize(
    "x, y, width, height",
    [
        (0, 0, 8, 8),
        (3, 5, 1, 1),
        (16, 8, 64, 32),
        (5, 9, 70, 41),
        (190, 100, 13, 17),
        (0, 116, 203, 1),
    ],
)
def test_region_is_the_same_crop_of_the_whole_decode(sim, scene_frame, x, y, width, height):
    frame, whole, color = scene_frame
    region = sim.decode(frame, x, y, width, height, LUMINANCE_TABLE, color=color)
    assert np.array_equal(region, whole[y : y + height, x : x + width])


@pytest.mark.parametrize("threads", [2, 3, 8, 32])
def test_multithreaded_decode_is_bit_identical(sim, scene_frame, threads):
    frame, whole, color = scene_frame
    height, width = whole.shape[:2]
    decoded = sim.decode(frame, 0, 0, width, height, LUMINANCE_TABLE, threads=threads, color=color)
    assert np.array_equal(decoded, whole)
    region = sim.decode(frame, 7, 3, 150, 90, LUMINANCE_TABLE, threads=threads, color=color)
    assert np.array_equal(region, whole[3:93, 7:157])


CANARY = 0xA5


def decode_with_canaries(sim, frame, x, y, width, height, line_length, color):
    """Decodes into a buffer with guard bytes around and between the rows that the call
    describes; returns the buffer and the mask of bytes the call may write."""
    channels = 3 if color else 1
    stride = 3 * width if color and line_length == width else line_length
    guard = 64
    buffer = np.full(guard + (height - 1) * stride + width * channels + guard, CANARY, np.uint8)
    destination = ctypes.c_void_p(buffer.ctypes.data + guard)
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    sim.checked(
        "KSV_DecodeData",
        destination,
        x,
        y,
        width,
        height,
        line_length,
        address(frame),
        address(table),
    )
    writable = np.zeros(buffer.size, bool)
    for row in range(height):
        start = guard + row * stride
        writable[start : start + width * channels] = True
    return buffer, writable


@pytest.mark.parametrize("line_extra", [0, 5])
def test_decoding_writes_only_the_destination_rows(sim, scene_frame, line_extra):
    frame, whole, color = scene_frame
    width, height = 61, 23
    line_length = (3 * width if color else width) + line_extra if line_extra else width
    buffer, writable = decode_with_canaries(sim, frame, 11, 90, width, height, line_length, color)
    assert np.all(buffer[~writable] == CANARY)
    channels = 3 if color else 1
    stride = 3 * width if color and line_length == width else line_length
    rows = [buffer[64 + r * stride : 64 + r * stride + width * channels] for r in range(height)]
    assert np.array_equal(np.stack(rows).reshape(whole[90:113, 11:72].shape), whole[90:113, 11:72])


def test_coefficient_and_dc_decodes_stay_in_their_destination(sim):
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(64, 64, False, 1), LUMINANCE_TABLE)
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    coefficients = np.full((16 + 24 * 16 + 16) * 1, -1234, np.int16)  # 24 rows of 16, 2 blocks
    destination = ctypes.c_void_p(coefficients.ctypes.data + 32)
    sim.checked("KSV_DecodeDCTData", destination, 8, 8, 13, 17, 32, address(frame), address(table))
    assert np.all(coefficients[:16] == -1234) and np.all(coefficients[16 + 24 * 16 :] == -1234)
    dc = np.full(8 + 6 + 8, CANARY, np.uint8)
    sim.checked("KSV_DecodeDCData", ctypes.c_void_p(dc.ctypes.data + 8), 1, 2, 3, 2, address(frame))
    assert np.all(dc[:8] == CANARY) and np.all(dc[14:] == CANARY)


def test_coefficient_rows_land_at_line_offsets_beyond_the_int_range(sim):
    # Row 7 of a block lies 7 x lineBytes / 2 values past its row 0: more than an int holds.
    line_bytes = 2 * (2**31 // 7 + 1)
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(64, 48, False, 1), LUMINANCE_TABLE)
    expected = sim.decode_dct(frame, 8, 0, 16, 8, LUMINANCE_TABLE)
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    no_reserve = getattr(mmap, "MAP_NORESERVE", 0x4000)  # Linux's: pages only as written
    try:
        memory = mmap.mmap(-1, 7 * line_bytes + 32, flags=mmap.MAP_PRIVATE | no_reserve)
    except (OSError, OverflowError) as error:
        pytest.skip(f"no address space for the destination: {error}")
    with memory:
        destination = np.frombuffer(memory, np.uint8)
        call = (8, 0, 16, 8, line_bytes, address(frame), address(table))
        sim.checked("KSV_DecodeDCTData", address(destination), *call)
        rows = np.stack([destination[r * line_bytes :][:32].view(np.int16) for r in range(8)])
        del destination  # before the mapping closes
    assert np.array_equal(rows, expected)


@pytest.mark.parametrize(
    "function, args",
    [
        ("KSV_DecodeData", dict(x=-1)),
        ("KSV_DecodeData", dict(x=100)),  # reaches past the right edge
        ("KSV_DecodeData", dict(height=0)),
        ("KSV_DecodeData", dict(line_length=63)),
        ("KSV_DecodeDataMultiThread", dict(threads=0)),
        ("KSV_DecodeDataMultiThread", dict(threads=33)),
        ("KSV_DecodeDCTData", dict(x=4)),  # not on the block grid
        ("KSV_DecodeDCTData", dict(line_length=127)),
        ("KSV_DecodeDCTData", dict(width=72)),
        ("KSV_DecodeDCData", dict(x=7)),  # eight blocks across, from the eighth
        ("KSV_DecodeDCData", dict(height=-1)),
    ],
)
def test_arguments_outside_the_frame_are_refused(sim, function, args):
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(64, 48, False, 1), LUMINANCE_TABLE)
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    out = np.zeros(64 * 64 * 2, np.uint8)
    x, y = args.get("x", 0), args.get("y", 0)
    width, height = args.get("width", 64), args.get("height", 48)
    if function == "KSV_DecodeDCData":
        call = (
            address(out),
            x,
            y,
            2 if "x" in args else 8,
            height if "height" in args else 6,
            address(frame),
        )
    elif function == "KSV_DecodeDCTData":
        line = args.get("line_length", 128)
        call = (address(out), x, y, width, height, line, address(frame), address(table))
    else:
        line = args.get("line_length", width)
        call = (address(out), x, y, width, height, line, address(frame), address(table))
        if function == "KSV_DecodeDataMultiThread":
            call += (args["threads"],)
    assert sim.sdk(function, *call) == ILLEGAL_ARG


def test_colour_line_length_counts_pixels_or_bytes(sim, colour_frame):
    frame = colour_frame[0]
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    out = np.zeros(10 * 200 * 3, np.uint8)
    for line_length, result in ((10, 0), (30, 0), (20, ILLEGAL_ARG), (9, ILLEGAL_ARG)):
        assert (
            sim.sdk(
                "KSV_DecodeData",
                address(out),
                0,
                0,
                10,
                4,
                line_length,
                address(frame),
                address(table),
            )
            == result
        )


def corrupted(frame, offset, value):
    bad = frame.copy()
    bad[offset] = value
    return bad


def decode_results(sim, frame):
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    out = np.zeros(64 * 64 * 3, np.uint8)
    sequence = ctypes.c_uint16()
    return {
        "KSV_DecodeData": sim.sdk(
            "KSV_DecodeData", address(out), 0, 0, 8, 8, 8, address(frame), address(table)
        ),
        "KSV_DecodeDataMultiThread": sim.sdk(
            "KSV_DecodeDataMultiThread",
            address(out),
            0,
            0,
            8,
            8,
            8,
            address(frame),
            address(table),
            4,
        ),
        "KSV_DecodeDCTData": sim.sdk(
            "KSV_DecodeDCTData", address(out), 0, 0, 8, 8, 16, address(frame), address(table)
        ),
        "KSV_DecodeDCData": sim.sdk("KSV_DecodeDCData", address(out), 0, 0, 1, 1, address(frame)),
        "KSV_ExtractSequenceNo": sim.sdk(
            "KSV_ExtractSequenceNo", address(frame), 64, 48, ctypes.byref(sequence)
        ),
    }


@pytest.mark.parametrize("code", [0x00, 0xA6, 0xFE])
def test_data_of_no_known_model_give_19(sim, code):
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(64, 48, False, 1), LUMINANCE_TABLE)
    assert set(decode_results(sim, corrupted(frame, 1, code)).values()) == {INVALID_HEADER}


@pytest.mark.parametrize(
    "device_code, offset, value",
    [
        (KR5, 0, 9),  # image format version
        (KR5, 2, 0),  # width 0 with height 48: width bytes 2-3
        (KR5, 6, 30),  # block size that the size does not give
        (KR5, 8, 0xFF),  # DC and first AC field 15 bits wide: more than a field may have
        (NX4_MONO, 17, 0xA8),  # image header names another model than the transfer header
        (NX4_MONO, 4, 2),  # a flag that is neither 0 nor 1
        (NX4_MONO, 0, 7),  # transfer header version
    ],
)
def test_invalid_headers_give_19(sim, device_code, offset, value):
    frame = sim.encode_frame(device_code, sim.render_scene(64, 48, False, 1), LUMINANCE_TABLE)
    if offset == 2:
        frame[3] = 0
    assert set(decode_results(sim, corrupted(frame, offset, value)).values()) == {INVALID_HEADER}


def test_white_balance_gains_scale_the_channels(sim, colour_frame):
    frame, whole, _ = colour_frame
    height, width = whole.shape[:2]
    assert sim.set_white_balance(2.0, 1.0, 0.5) == 0  # red, green, blue
    gained = sim.decode(frame, 0, 0, width, height, LUMINANCE_TABLE, color=True)
    expected = np.clip(round_half_up(whole * np.array([0.5, 1.0, 2.0])), 0, 255)
    assert np.array_equal(gained, expected)
    sim.reset()  # gains back to 1
    assert np.array_equal(
        sim.decode(frame, 0, 0, width, height, LUMINANCE_TABLE, color=True), whole
    )


def bilinear_demosaic(mosaic_picture):
    """Blue, green, red of an RGGB mosaic: each pixel's own sample, or the mean (halves up) of
    its nearest samples of that colour, the picture's edges mirrored."""
    m = np.pad(mosaic_picture.astype(np.int32), 1, mode="reflect")
    c = m[1:-1, 1:-1]
    left, right, up, down = m[1:-1, :-2], m[1:-1, 2:], m[:-2, 1:-1], m[2:, 1:-1]
    across = (left + right + 1) >> 1
    vertical = (up + down + 1) >> 1
    cross = (left + right + up + down + 2) >> 2
    diagonal = (m[:-2, :-2] + m[:-2, 2:] + m[2:, :-2] + m[2:, 2:] + 2) >> 2
    y, x = np.indices(c.shape)
    red_site, blue_site = (y % 2 == 0) & (x % 2 == 0), (y % 2 == 1) & (x % 2 == 1)
    green_on_red, green_on_blue = (y % 2 == 0) & (x % 2 == 1), (y % 2 == 1) & (x % 2 == 0)
    red = np.select([red_site, green_on_red, green_on_blue], [c, across, vertical], diagonal)
    green = np.where(red_site | blue_site, cross, c)
    blue = np.select([blue_site, green_on_blue, green_on_red], [c, across, vertical], diagonal)
    return np.stack([blue, green, red], axis=-1)


@pytest.mark.parametrize("width, height", [(203, 117), (96, 64), (2, 2)])
@pytest.mark.parametrize("gains", [(1.0, 1.0, 1.0), (1.7, 0.6, 1.2)], ids=["unit", "gains"])
def test_colour_decoding_is_the_bilinear_demosaic_of_the_planes(sim, width, height, gains):
    # Planes flat over each coded block come back exactly with a table of ones, so the decoded
    # colours are the demosaic of this very mosaic.
    rng = np.random.default_rng(width)
    y, x = np.indices((height, width))
    block_values = rng.integers(0, 256, (2, 2, (height + 31) // 16, (width + 31) // 16))
    picture = block_values[y % 2, x % 2, y // 16, x // 16].astype(np.uint8)
    ones = np.ones(64, np.uint16)
    frame = sim.encode_frame(NX4_COLOR, picture, ones)
    assert sim.set_white_balance(*gains) == 0  # red, green, blue
    expected = bilinear_demosaic(picture) * np.array(gains[::-1])
    expected = np.minimum(255, np.floor(expected + 0.5))
    assert np.array_equal(sim.decode(frame, 0, 0, width, height, ones, color=True), expected)
    for threads in (3, 8):
        assert np.array_equal(
            sim.decode(frame, 0, 0, width, height, ones, threads=threads, color=True), expected)


@pytest.mark.parametrize(
    "gains", [(-1.0, 1.0, 1.0), (1.0, float("nan"), 1.0), (1.0, 1.0, float("inf"))]
)
def test_unusable_white_balance_gains_are_refused(sim, gains):
    assert sim.set_white_balance(*gains) == ILLEGAL_ARG


def test_decode_records_its_arguments(sim):
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(64, 48, False, 1), LUMINANCE_TABLE)
    table = np.ascontiguousarray(LUMINANCE_TABLE)
    out = np.zeros((16, 24), np.uint8)
    sim.checked(
        "KSV_DecodeDataMultiThread",
        address(out),
        8,
        4,
        24,
        16,
        24,
        address(frame),
        address(table),
        3,
    )
    assert sim.last_call("KSV_DecodeDataMultiThread") == (
        f"destination={out.ctypes.data} x=8 y=4 width=24 height=16 lineLength=24 "
        f"source={frame.ctypes.data} table={table.ctypes.data} threadCount=3"
    )
    with pytest.raises(SdkError):
        sim.fail_call("KSV_DecodeData", 27)
        sim.decode(frame, 0, 0, 8, 8, table)
