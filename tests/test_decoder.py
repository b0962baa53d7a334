"""Decoder on the processor: construction, table and thread count, the decodes, the extractions,
the module functions, and the interpreter lock released around the decodes."""

import re
import sys
import threading

import numpy as np
import pytest

import decoder_docstrings as docs
import pyksvlib
from codec_cases import psnr
from decoder_frames import HEIGHT, MODELS, SEQUENCE_NO, TABLE, WIDTH, fields, frame, image_shape
from decoder_frames import scene
from int_tables import NO_MATCH, NOT_SEQUENCES, SEQUENCES, VALUES
from ksvsim import KR5, NX4_COLOR, NX4_MONO
from pyrun import check_python

Decoder = pyksvlib.Decoder
Resolution = pyksvlib.Resolution
KSVException = pyksvlib.KSVException
WrapperException = pyksvlib.WrapperException

TOO_SHORT = "compressed data is too short to hold a header."
NX4_TOO_SHORT = "compressed data is too short to hold a NX-4 transfer header."
NOT_POSITIVE = "decode width and height must be positive."
KR5_NEEDS_SIZE = (
    "width and height of the data are required to find the sequence number of KR5 data."
)
INVALID_HEADER = 19
TESTS = sys.path[0]


@pytest.fixture
def decoder(sdk):
    return Decoder([int(v) for v in TABLE])


@pytest.fixture(params=list(MODELS), ids=list(MODELS))
def code(request):
    return MODELS[request.param]


@pytest.fixture
def coded(sim, code):
    return frame(sim, code)


def data_with_code(device_code, size=64):
    data = np.zeros(size, np.uint8)
    data[1] = device_code
    return data


def read_only(array):
    array = array.copy()
    array.flags.writeable = False
    return array


def column_order(array):
    """A two-row view of the same memory in column order (order='F'), contiguous."""
    return array.reshape((2, -1), order="F")


def axes_swapped(array):
    """A three-dimensional view of the same memory with its first two axes swapped: in neither
    row nor column order, yet stored without a gap from its first element on."""
    return array.reshape((2, 7, -1)).transpose(1, 0, 2)


def read_only_strided(array):
    """A read-only view of every second element of a buffer that holds the bytes twice over."""
    return read_only(np.repeat(array, 2))[::2]


# Construction, table and thread count ------------------------------------------------------


def test_a_new_decoder_has_one_thread_and_a_zero_table(sdk):
    decoder = Decoder()
    assert decoder.numDecodeThread() == 1
    assert decoder.quantization() == [0] * 64
    assert Decoder(list(range(64))).quantization() == list(range(64))


@pytest.mark.parametrize(
    "table, stored",
    [
        (list(range(64)), list(range(64))),
        (range(64), list(range(64))),
        (tuple([-5] * 32 + [70000] * 32), [0] * 32 + [65535] * 32),
        ([-(2**31)] + [2**31 - 1] * 62 + [65535], [0] + [65535] * 63),
    ],
)
def test_set_quantization_stores_any_sequence_clamped(sdk, table, stored):
    decoder = Decoder()
    decoder.setQuantization(table)
    assert decoder.quantization() == stored


@pytest.mark.parametrize("size", [0, 63, 65])
def test_a_table_of_another_size_is_refused_and_changes_nothing(sdk, size):
    decoder = Decoder(list(range(64)))
    with pytest.raises(WrapperException, match="^quantization may be illegal size.$"):
        decoder.setQuantization([7] * size)
    assert decoder.quantization() == list(range(64))
    with pytest.raises(WrapperException, match="^quantization may be illegal size.$"):
        Decoder([7] * size)


def construct_with(table):
    return Decoder(table)


def set_on_a_new_decoder(table):
    decoder = Decoder(list(range(64)))
    decoder.setQuantization(table)
    return decoder


TABLE_PARAMETERS = [construct_with, set_on_a_new_decoder]


@pytest.mark.parametrize("table", list(SEQUENCES.values()), ids=list(SEQUENCES))
@pytest.mark.parametrize("give", TABLE_PARAMETERS)
def test_table_parameters_take_sequences(sdk, give, table):
    assert give(table()).quantization() == VALUES


@pytest.mark.parametrize("table", list(NOT_SEQUENCES.values()), ids=list(NOT_SEQUENCES))
def test_table_parameters_refuse_other_iterables(sdk, table):
    with pytest.raises(TypeError, match=NO_MATCH):
        Decoder(table())
    decoder = Decoder(list(range(64)))
    with pytest.raises(TypeError, match=NO_MATCH):
        decoder.setQuantization(table())
    assert decoder.quantization() == list(range(64))


@pytest.mark.parametrize(
    "make",
    [
        lambda: Decoder(table=[0] * 64),
        lambda: Decoder([0.5] * 64),
        lambda: Decoder([2**31] * 64),
        lambda: Decoder().setQuantization("x" * 64),
        lambda: Decoder().setQuantization(b"\x01" * 64),
        lambda: Decoder().setNumDecodeThread(num=4),
        lambda: Decoder().setNumDecodeThread(2.0),
    ],
)
def test_the_binding_refuses_what_does_not_convert(sdk, make):
    with pytest.raises(TypeError):
        make()


def test_quantization_returns_a_new_list_each_time(sdk):
    decoder = Decoder(list(range(64)))
    table = decoder.quantization()
    table[0] = 999
    assert decoder.quantization() == list(range(64))
    assert decoder.quantization() is not decoder.quantization()


@pytest.mark.parametrize("count", [4, 0, -3, 33])
def test_thread_count_is_stored_unchanged(sdk, count):
    decoder = Decoder()
    decoder.setNumDecodeThread(count)
    assert decoder.numDecodeThread() == count


def test_a_failed_sdk_start_makes_no_decoder_and_is_retried():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        sim.fail_call("KSV_Initialize", 10)
        for make in (pyksvlib.Decoder, lambda: pyksvlib.Decoder([1] * 64)):
            try:
                make()
            except pyksvlib.KSVException as e:
                print(str(e).split(":")[0], e.errorCode, sim.call_count("KSV_Initialize"))
            sim.fail_call("KSV_Initialize", 10)
        sim.clear_outputs()
        sim.fail_call("KSV_Initialize", 0)  # the next start succeeds
        print(pyksvlib.Decoder([5] * 64).quantization()[0], sim.call_count("KSV_Initialize"))
        """,
        path_first=TESTS,
    )
    assert out.split("\n") == ["KSV_Initialize 10 1", "KSV_Initialize 10 2", "5 3", ""]


def test_a_table_error_comes_after_the_sdk_start():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        try:
            pyksvlib.Decoder([1] * 10)
        except pyksvlib.WrapperException as e:
            print(e, sim.call_count("KSV_Initialize"))
        """,
        path_first=TESTS,
    )
    assert out == "quantization may be illegal size. 1\n"


def test_module_functions_do_not_start_the_sdk():
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        from decoder_frames import frame
        from ksvsim import NX4_MONO
        sim = Simulator()
        data = frame(sim, NX4_MONO)
        pyksvlib.setWhiteBalanceGain(1.5)
        print(pyksvlib.timeCode2EPOC(data) > 0, sim.call_count("KSV_Initialize"))
        """,
        path_first=TESTS,
    )
    assert out == "True 0\n"


# decode: call forms, arguments and shapes ---------------------------------------------------


@pytest.mark.parametrize(
    "call, region",
    [
        (lambda d, a: d.decode(a, Resolution(WIDTH, HEIGHT)), (0, 0, WIDTH, HEIGHT)),
        (lambda d, a: d.decode(a, 16, 8, 64, 32), (16, 8, 64, 32)),
        (lambda d, a: d.decode(a, 0, 0, WIDTH, HEIGHT), (0, 0, WIDTH, HEIGHT)),
        (lambda d, a: d.decode(a.reshape(-1, 2), 0, 8, 24, 8), (0, 8, 24, 8)),
        (lambda d, a: d.decode(column_order(a), 0, 0, WIDTH, HEIGHT), (0, 0, WIDTH, HEIGHT)),
    ],
    ids=["resolution", "region", "whole-region", "2d-array", "column-order"],
)
def test_decode_forms_pass_the_region_and_width_as_line_length(
    decoder, sim, coded, code, call, region
):
    image = call(decoder, coded)
    x, y, width, height = region
    assert image.shape == image_shape(code, width, height)
    assert image.dtype == np.uint8 and image.flags.c_contiguous and image.flags.writeable
    sent = fields(sim.last_call("KSV_DecodeData"))
    assert {k: int(sent[k]) for k in ("x", "y", "width", "height", "lineLength")} == {
        "x": x, "y": y, "width": width, "height": height, "lineLength": width
    }  # fmt: skip
    assert int(sent["source"]) == coded.ctypes.data  # handed over in place
    assert sim.call_count("KSV_DecodeDataMultiThread") == 0
    whole = sim.decode(coded, 0, 0, WIDTH, HEIGHT, TABLE, color=code == NX4_COLOR)
    assert np.array_equal(image, whole[y : y + height, x : x + width])


@pytest.mark.parametrize(
    "threads, function",
    [
        (1, "KSV_DecodeData"),
        (0, "KSV_DecodeData"),
        (-3, "KSV_DecodeData"),
        (2, "KSV_DecodeDataMultiThread"),
        (8, "KSV_DecodeDataMultiThread"),
    ],
)
def test_thread_count_chooses_the_sdk_decode(decoder, sim, threads, function):
    coded = frame(sim, NX4_MONO)
    decoder.setNumDecodeThread(threads)
    decoder.decode(coded, Resolution(WIDTH, HEIGHT))
    assert sim.call_count(function) == 1
    assert sim.call_count("KSV_DecodeData") + sim.call_count("KSV_DecodeDataMultiThread") == 1
    if function == "KSV_DecodeDataMultiThread":
        assert fields(sim.last_call(function))["threadCount"] == str(threads)
    sim.fail_call(function, 5)
    with pytest.raises(KSVException, match=f"^{function}:5 ") as raised:
        decoder.decode(coded, Resolution(WIDTH, HEIGHT))
    assert raised.value.errorCode == 5


@pytest.mark.parametrize(
    "data, args, message",
    [
        (np.zeros(1, np.uint8), (0, 0, 0, 0), TOO_SHORT),
        (np.zeros(0, np.uint8), (0, 0, 64, 32), TOO_SHORT),
        (np.array(7, np.uint8), (0, 0, 64, 32), TOO_SHORT),
        (data_with_code(KR5), (0, 0, 0, 32), NOT_POSITIVE),
        (data_with_code(KR5), (0, 0, 64, -1), NOT_POSITIVE),
        (data_with_code(NX4_COLOR), (0, 0, -5, 0), NOT_POSITIVE),
    ],
)
def test_decode_checks_come_before_the_sdk(decoder, sim, data, args, message):
    with pytest.raises(WrapperException, match=f"^{message}$"):
        decoder.decode(data, *args)
    with pytest.raises(WrapperException, match=f"^{message}$"):
        decoder.decode(data, Resolution(*args[2:]))
    assert sim.call_count("KSV_DecodeData") == 0


def test_x_y_and_regions_beyond_the_frame_are_left_to_the_sdk(decoder, sim):
    coded = frame(sim, KR5)
    with pytest.raises(KSVException, match="^KSV_DecodeData:5 ") as raised:
        decoder.decode(coded, -8, 0, 16, 16)
    assert fields(sim.last_call("KSV_DecodeData"))["x"] == "-8"
    with pytest.raises(KSVException):
        decoder.decode(coded, Resolution(WIDTH + 16, HEIGHT))
    assert raised.value.errorCode == 5


def test_data_naming_no_model_decode_as_monochrome_and_the_sdk_decides(decoder, sim):
    with pytest.raises(KSVException, match="^KSV_DecodeData:19 "):
        decoder.decode(data_with_code(0x00, 4096), Resolution(64, 32))


@pytest.mark.parametrize(
    "convert",
    [
        lambda a: a.tolist(),
        lambda a: a.astype(np.float64),
        lambda a: a.astype(np.int32).reshape(-1, 2),
        lambda a: np.repeat(a, 2)[::2],  # a strided view
        lambda a: a[::-1].copy()[::-1],  # a reversed view
        lambda a: column_order(a.astype(np.int16)),  # converted, still in column order
    ],
    ids=["list", "float64", "int32-2d", "strided", "reversed", "column-order-int16"],
)
def test_other_inputs_decode_as_their_uint8_bytes(decoder, sim, coded, code, convert):
    expected = decoder.decode(coded, Resolution(WIDTH, HEIGHT))
    given = convert(coded)
    before = np.array(given, copy=True)
    assert np.array_equal(decoder.decode(given, Resolution(WIDTH, HEIGHT)), expected)
    assert np.array_equal(decoder.decode(given, 8, 8, 32, 16), expected[8:24, 8:40])
    # The input itself is left as it was.
    assert np.array_equal(np.asarray(given), before)


def header_fields(header):
    return tuple(
        getattr(header, name)
        for name in ("version", "deviceType", "imageNo", "isPacketDropped", "isNoSync")
        + ("isOverSync", "isPtp", "isTrigger", "epochTime")
    )


# Every call that takes compressed data as an array, with a result that can be compared.
ARRAY_CALLS = {
    "decode": lambda d, a: d.decode(a, Resolution(WIDTH, HEIGHT)),
    "decode-region": lambda d, a: d.decode(a, 8, 8, 32, 16),
    "decodeDCT": lambda d, a: d.decodeDCT(a, 0, 0, 64, 32),
    "decodeDC": lambda d, a: d.decodeDC(a, 0, 0, 8, 4),
    "decodeGPU": lambda d, a: d.decodeGPU(a),
    "extractSequenceNo": lambda d, a: d.extractSequenceNo(a, WIDTH, HEIGHT),
    "extractNx4XferHeader": lambda d, a: header_fields(d.extractNx4XferHeader(a)),
    "isColorData": lambda d, a: d.isColorData(a),
    "timeCode2EPOC": lambda d, a: pyksvlib.timeCode2EPOC(a),
}


def outcome(call, decoder, data):
    """What a call gives: its result, or the type and text of what it raised."""
    try:
        result = call(decoder, data)
    except Exception as e:
        return "raised", type(e), str(e)
    if isinstance(result, np.ndarray):
        return "result", result.shape, result.tobytes()
    return "result", result


@pytest.mark.parametrize("call", list(ARRAY_CALLS.values()), ids=list(ARRAY_CALLS))
@pytest.mark.parametrize("view", [column_order, axes_swapped])
def test_contiguous_arrays_are_read_as_they_lie_in_memory(decoder, sim, coded, code, call, view):
    """An array stored without a gap from its first element gives what the one-dimensional
    array of the same bytes gives, in whichever order its axes lie."""
    decoder.setupGPUDecode(pyksvlib.GPUSetup(WIDTH, HEIGHT))
    given = view(coded)
    assert given.ctypes.data == coded.ctypes.data and not given.flags.c_contiguous
    expected = outcome(call, decoder, coded)
    assert outcome(call, decoder, given) == expected
    if code != KR5:  # KR5 frames carry no transfer header to extract
        assert expected[0] == "result"


READ_ONLY_CALLS = [
    lambda d, a: d.decode(a, Resolution(WIDTH, HEIGHT)),
    lambda d, a: d.decode(a, 0, 0, 16, 16),
    lambda d, a: d.decodeDCT(a, 0, 0, 16, 16),
    lambda d, a: d.decodeDC(a, 0, 0, 2, 2),
    lambda d, a: d.extractSequenceNo(a, WIDTH, HEIGHT),
    lambda d, a: d.extractNx4XferHeader(a),
    lambda d, a: d.isColorData(a),
    lambda d, a: d.decodeGPU(a),
    lambda d, a: pyksvlib.timeCode2EPOC(a),
]


@pytest.mark.parametrize("call", READ_ONLY_CALLS)
@pytest.mark.parametrize("view", [read_only, read_only_strided], ids=["contiguous", "strided"])
def test_a_read_only_uint8_array_is_refused(decoder, sim, coded, call, view):
    with pytest.raises(ValueError, match="^array is not writeable$"):
        call(decoder, view(coded))
    for function in (
        "KSV_DecodeData",
        "KSV_DecodeDCTData",
        "KSV_DecodeDCData",
        "KSV_ExtractSequenceNo",
        "KSV_ExtractSequenceNo_NX4",
        "KSV_ExtractNx4XferHeader",
        "KSV_GetTimeCode2EPOC",
        "KSV_DecodeGPU",
    ):
        assert sim.call_count(function) == 0, function


def test_a_read_only_array_of_another_type_is_converted(decoder, sim, coded):
    expected = decoder.decode(coded, Resolution(WIDTH, HEIGHT))
    assert np.array_equal(
        decoder.decode(read_only(coded.astype(np.int64)), Resolution(WIDTH, HEIGHT)), expected
    )


@pytest.mark.parametrize(
    "call",
    [
        lambda d, a: d.decode(a),
        lambda d, a: d.decode(a, (WIDTH, HEIGHT)),
        lambda d, a: d.decode(a, 0, 0, 16.0, 16),
        lambda d, a: d.decode(a, 0, 0, 16, 2**31),
        lambda d, a: d.decode(None, Resolution(16, 16)),
        lambda d, a: d.decode(a, x=0, y=0, w=16, h=16),
        lambda d, a: d.decode(array=a, resolution=Resolution(16, 16)),
        lambda d, a: d.extractNx4XferHeader(array=a),
        lambda d, a: d.decodeDCT(a, 0, 0, 16),
        lambda d, a: d.decodeDC(a, bx=0, by=0, countX=1, countY=1),
    ],
)
def test_call_forms_that_match_no_overload(decoder, sim, coded, call):
    with pytest.raises(TypeError):
        call(decoder, coded)


# Decoded images are right ------------------------------------------------------------------


def test_decoded_images_reproduce_the_scene_the_same_on_every_path(decoder, sim, coded, code):
    """Each model's frame decodes within the codec's stated quality of the scene it was coded
    from, to the same bytes on one thread, on several and on the GPU."""
    reference = scene(sim, code)
    resolution = Resolution(WIDTH, HEIGHT)
    single = decoder.decode(coded, resolution)
    decoder.setNumDecodeThread(4)
    multi = decoder.decode(coded, resolution)
    decoder.setupGPUDecode(pyksvlib.GPUSetup(WIDTH, HEIGHT))
    gpu = decoder.decodeGPU(coded)
    assert single.shape == image_shape(code, WIDTH, HEIGHT)
    assert np.array_equal(single, multi) and np.array_equal(single, gpu)
    if code == NX4_COLOR:
        for channel in range(3):  # blue, green, red
            assert psnr(single[..., channel], reference[..., channel]) >= 30
        # In blue, green, red order: swapping red and blue is clearly worse.
        assert psnr(single[..., ::-1], reference) < psnr(single, reference) - 3
    else:
        assert psnr(single, reference) >= 36


def test_white_balance_gains_apply_to_every_later_colour_decode(decoder, sim):
    coded = frame(sim, NX4_COLOR)
    neutral = decoder.decode(coded, Resolution(WIDTH, HEIGHT)).astype(float)
    pyksvlib.setWhiteBalanceGain(1.25, 1.0, 0.5)
    assert fields(sim.last_call("KSV_SetWhiteBalanceGain")) == {
        "gainR": "1.25", "gainG": "1", "gainB": "0.5"
    }  # fmt: skip
    other = Decoder([int(v) for v in TABLE])  # gains belong to the process, not to a decoder
    other.setupGPUDecode(pyksvlib.GPUSetup(WIDTH, HEIGHT))
    for balanced in (other.decode(coded, Resolution(WIDTH, HEIGHT)), other.decodeGPU(coded)):
        for channel, gain in enumerate((0.5, 1.0, 1.25)):  # blue, green, red
            expected = np.minimum(255, np.floor(neutral[..., channel] * gain + 0.5))
            assert np.abs(balanced[..., channel] - expected).max() <= 1
    pyksvlib.setWhiteBalanceGain()
    assert np.array_equal(decoder.decode(coded, Resolution(WIDTH, HEIGHT)), neutral)


@pytest.mark.parametrize(
    "args, sent",
    [
        ((), "gainR=1 gainG=1 gainB=1"),
        ((1, 2, 3), "gainR=1 gainG=2 gainB=3"),
        ((0.5,), "gainR=0.5 gainG=1 gainB=1"),
    ],
)
def test_set_white_balance_gain_passes_its_gains(sim, args, sent):
    pyksvlib.setWhiteBalanceGain(*args)
    assert sim.last_call("KSV_SetWhiteBalanceGain") == sent
    pyksvlib.setWhiteBalanceGain(gainB=1.2)
    assert sim.last_call("KSV_SetWhiteBalanceGain") == "gainR=1 gainG=1 gainB=1.2"


def test_white_balance_failures_and_refused_arguments(sim):
    with pytest.raises(KSVException, match="^KSV_SetWhiteBalanceGain:5 ") as raised:
        pyksvlib.setWhiteBalanceGain(-1.0)  # the simulator refuses negative gains
    assert raised.value.errorCode == 5
    with pytest.raises(TypeError):
        pyksvlib.setWhiteBalanceGain("1.0")


def test_a_table_other_than_the_camera_s_decodes_with_that_table(sim, sdk):
    coded = frame(sim, KR5)
    table = [int(v) * 2 for v in TABLE]
    decoded = Decoder(table).decode(coded, Resolution(WIDTH, HEIGHT))
    assert np.array_equal(decoded, sim.decode(coded, 0, 0, WIDTH, HEIGHT, table))
    assert not np.array_equal(decoded, sim.decode(coded, 0, 0, WIDTH, HEIGHT, TABLE))


# decodeDCT and decodeDC --------------------------------------------------------------------


@pytest.mark.parametrize(
    "region, shape, line_bytes",
    [
        ((0, 0, 100, 50), (56, 104), 208),
        ((0, 0, 64, 64), (64, 64), 128),
        ((8, 16, 1, 9), (16, 8), 16),
    ],
)
def test_decode_dct_rounds_up_to_whole_blocks(decoder, sim, region, shape, line_bytes):
    coded = frame(sim, KR5)
    decoder.setNumDecodeThread(4)  # plays no part
    coefficients = decoder.decodeDCT(coded, *region)
    assert coefficients.shape == shape and coefficients.dtype == np.int16
    sent = fields(sim.last_call("KSV_DecodeDCTData"))
    assert [int(sent[k]) for k in ("x", "y", "width", "height", "lineBytes")] == [
        *region, line_bytes
    ]  # fmt: skip
    assert np.array_equal(coefficients, sim.decode_dct(coded, *region, TABLE))
    assert sim.call_count("KSV_DecodeDataMultiThread") == 0


def test_decode_dct_failures(decoder, sim):
    coded = frame(sim, KR5)
    with pytest.raises(WrapperException, match=f"^{NOT_POSITIVE}$"):
        decoder.decodeDCT(coded, 0, 0, 0, 8)
    with pytest.raises(WrapperException, match=f"^{TOO_SHORT}$"):
        decoder.decodeDCT(coded[:1], 0, 0, 0, 8)
    assert sim.call_count("KSV_DecodeDCTData") == 0
    sim.fail_call("KSV_DecodeDCTData", 19)
    with pytest.raises(KSVException, match="^KSV_DecodeDCTData:19 ") as raised:
        decoder.decodeDCT(coded, 0, 0, 8, 8)
    assert raised.value.errorCode == 19
    with pytest.raises(WrapperException, match="too large"):
        decoder.decodeDCT(coded, 0, 0, 2**31 - 1, 8)


@pytest.mark.parametrize("count_x, count_y", [(20, 15), (0, 3), (4, 0)])
def test_decode_dc_returns_one_byte_a_block(decoder, sim, count_x, count_y):
    coded = frame(sim, NX4_MONO)
    blocks = decoder.decodeDC(coded, 1, 2, count_x, count_y)
    assert blocks.shape == (count_y, count_x) and blocks.dtype == np.uint8
    assert sim.last_call("KSV_DecodeDCData").split(" ", 1)[1].rsplit(" ", 1)[0] == (
        f"bx=1 by=2 countX={count_x} countY={count_y}"
    )
    assert np.array_equal(blocks, sim.decode_dc(coded, 1, 2, count_x, count_y))


def test_decode_dc_failures(decoder, sim):
    coded = frame(sim, NX4_MONO)
    with pytest.raises(ValueError):
        decoder.decodeDC(coded, 0, 0, -1, 2)
    with pytest.raises(WrapperException, match=f"^{TOO_SHORT}$"):
        decoder.decodeDC(coded[:1], 0, 0, 1, 1)
    assert sim.call_count("KSV_DecodeDCData") == 0
    sim.fail_call("KSV_DecodeDCData", 5)
    with pytest.raises(KSVException, match="^KSV_DecodeDCData:5 "):
        decoder.decodeDC(coded, 0, 0, 1, 1)


# Extractions -------------------------------------------------------------------------------


def test_extract_sequence_no_of_each_model(decoder, sim, coded, code):
    assert decoder.extractSequenceNo(coded, WIDTH, HEIGHT) == SEQUENCE_NO
    assert decoder.extractSequenceNo(array=coded, width=WIDTH, height=HEIGHT) == SEQUENCE_NO
    if code == KR5:
        sent = fields(sim.last_call("KSV_ExtractSequenceNo"))
        assert (sent["width"], sent["height"]) == (str(WIDTH), str(HEIGHT))
        assert sim.call_count("KSV_ExtractSequenceNo_NX4") == 0
    else:
        assert decoder.extractSequenceNo(coded) == SEQUENCE_NO
        assert decoder.extractSequenceNo(coded[:16], 1, 1) == SEQUENCE_NO  # size unused
        assert sim.call_count("KSV_ExtractSequenceNo") == 0


@pytest.mark.parametrize(
    "data, args, error, message",
    [
        (data_with_code(NX4_MONO, 15), (), WrapperException, NX4_TOO_SHORT),
        (data_with_code(NX4_COLOR, 15), (640, 480), WrapperException, NX4_TOO_SHORT),
        (np.array([KR5], np.uint8), (640, 480), WrapperException, TOO_SHORT),
        (data_with_code(KR5), (0, 480), WrapperException, KR5_NEEDS_SIZE),
        (data_with_code(KR5), (640, -1), WrapperException, KR5_NEEDS_SIZE),
        (data_with_code(0x00), (640, 480), KSVException, "KSV_ExtractSequenceNo:19 "),
        (data_with_code(0xA9, 2), (), KSVException, "KSV_ExtractSequenceNo:19 "),
    ],
)
def test_extract_sequence_no_refusals_without_an_sdk_call(decoder, sim, data, args, error, message):
    with pytest.raises(error, match="^" + message) as raised:
        decoder.extractSequenceNo(data, *args)
    if error is KSVException:
        assert raised.value.errorCode == INVALID_HEADER
        assert str(raised.value).endswith(
            "the header information in the data received from the device is invalid."
        )
    assert sim.call_count("KSV_ExtractSequenceNo") == 0
    assert sim.call_count("KSV_ExtractSequenceNo_NX4") == 0


@pytest.mark.parametrize(
    "code, function", [(KR5, "KSV_ExtractSequenceNo"), (NX4_MONO, "KSV_ExtractSequenceNo_NX4")]
)
def test_extract_sequence_no_failures_name_the_function(decoder, sim, code, function):
    coded = frame(sim, code)
    sim.fail_call(function, 6)
    with pytest.raises(KSVException, match=f"^{function}:6 ") as raised:
        decoder.extractSequenceNo(coded, WIDTH, HEIGHT)
    assert raised.value.errorCode == 6


def test_extract_nx4_xfer_header_copies_every_field(decoder, sim):
    coded = frame(sim, NX4_COLOR)
    header = decoder.extractNx4XferHeader(coded)
    assert (header.version, header.deviceType, header.imageNo) == (1, NX4_COLOR, SEQUENCE_NO)
    assert header.epochTime == pyksvlib.timeCode2EPOC(coded) > 1_500_000_000
    flags = ["isPacketDropped", "isNoSync", "isOverSync", "isPtp", "isTrigger"]
    assert [getattr(header, f) for f in flags] == [False] * 5
    for index, flag in enumerate(flags):
        flagged = coded.copy()
        flagged[4 + index] = 1
        header = decoder.extractNx4XferHeader(flagged)
        assert [getattr(header, f) for f in flags] == [f == flag for f in flags]


def test_extract_nx4_xfer_header_length_and_sdk_answers(decoder, sim):
    with pytest.raises(WrapperException, match=f"^{NX4_TOO_SHORT}$"):
        decoder.extractNx4XferHeader(data_with_code(NX4_MONO, 15))
    with pytest.raises(WrapperException, match=f"^{NX4_TOO_SHORT}$"):
        decoder.extractNx4XferHeader(np.array(NX4_MONO, np.uint8))
    assert sim.call_count("KSV_ExtractNx4XferHeader") == 0
    # The device code is the SDK's to judge: KR5 data still reach it.
    with pytest.raises(KSVException, match="^KSV_ExtractNx4XferHeader:19 "):
        decoder.extractNx4XferHeader(frame(sim, KR5))
    assert sim.call_count("KSV_ExtractNx4XferHeader") == 1


@pytest.mark.parametrize(
    "data, color",
    [
        (np.array([0, NX4_COLOR], np.uint8), True),
        (np.array([0, NX4_MONO], np.uint8), False),
        (np.array([NX4_COLOR, KR5], np.uint8), False),
        (np.array([0, 0], np.uint8), False),
        ([0, NX4_COLOR, 0], True),
        # Byte 1 as the array lies in memory, from its first element on.
        (np.array([[0, 0], [NX4_COLOR, 0]], np.uint8, order="F"), True),
        (np.array([[0, NX4_COLOR], [0, 0]], np.uint8, order="F"), False),
        (np.array([[0, 0], [NX4_COLOR, 0]], np.uint8), False),
        # A strided view is read in the order of its elements.
        (np.array([0, 0, 0, NX4_COLOR], np.uint8)[1::2], True),
        (np.array([0, NX4_COLOR, 0, 0], np.uint8)[::2], False),
    ],
)
def test_is_color_data_reads_byte_1(decoder, sim, data, color):
    assert decoder.isColorData(data) is color
    assert decoder.isColorData(array=data) is color


def test_is_color_data_needs_two_bytes(decoder):
    with pytest.raises(WrapperException, match=f"^{TOO_SHORT}$"):
        decoder.isColorData(np.array([NX4_COLOR], np.uint8))


def test_time_code_2_epoc(sim, sdk):
    coded = frame(sim, NX4_MONO)
    seconds = pyksvlib.timeCode2EPOC(array=coded)
    assert isinstance(seconds, int)
    assert seconds == Decoder().extractNx4XferHeader(coded).epochTime
    assert pyksvlib.timeCode2EPOC(coded[:16]) == seconds
    for short in (np.zeros(3, np.uint8), np.array(1, np.uint8)):
        with pytest.raises(WrapperException, match=f"^{NX4_TOO_SHORT}$"):
            pyksvlib.timeCode2EPOC(short)
    assert sim.call_count("KSV_GetTimeCode2EPOC") == 1 + 1
    sim.fail_call("KSV_GetTimeCode2EPOC", 19)
    with pytest.raises(KSVException, match="^KSV_GetTimeCode2EPOC:19 "):
        pyksvlib.timeCode2EPOC(coded)


# The interpreter lock ----------------------------------------------------------------------

GIL_CALLS = {
    "decode": lambda d, a: d.decode(a, Resolution(1246, 1008)),
    "decode-multithread": lambda d, a: (d.setNumDecodeThread(4), d.decode(a, 0, 0, 1246, 1008)),
    "decodeDCT": lambda d, a: d.decodeDCT(a, 0, 0, 1246, 1008),
    "decodeDC": lambda d, a: d.decodeDC(a, 0, 0, 155, 126),
    "decodeGPU": lambda d, a: (d.setupGPUDecode(pyksvlib.GPUSetup()), d.decodeGPU(a)),
}


@pytest.mark.parametrize("call", list(GIL_CALLS.values()), ids=list(GIL_CALLS))
def test_other_threads_run_while_a_decode_runs(decoder, sim, call):
    """With forced switches between threads put off far beyond the test, a thread holding the
    interpreter lock keeps it until it lets it go. The main thread can therefore run while the
    decoding thread is still in its loop only if a decode let the lock go."""
    coded = frame(sim, NX4_MONO, 1246, 1008)
    rounds = 2000
    done = []
    stop = threading.Event()

    def decode_loop():
        for _ in range(rounds):
            if stop.is_set():
                return
            call(decoder, coded)
            done.append(1)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        worker = threading.Thread(target=decode_loop)
        worker.start()  # returns once the main thread gets the lock again
        seen = len(done)
        counted = 0
        for _ in range(100_000):
            counted += 1
        during = len(done)
        stop.set()
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert seen < rounds and counted == 100_000
    assert during - seen <= 1  # the decoding thread waited for the lock meanwhile


def test_a_decode_uses_the_table_in_force_when_it_began_whole():
    """Another thread swaps the decoder's table back and forth while it decodes: every result is
    the decode with one of the two tables, as separate decoders give it. (The simulator's image
    decodes take the table in before they start, so only the DCT decode, which reads it block by
    block, shows a table read in place.)"""
    call = "decoder.decodeDCT(coded, 0, 0, 640, 480)"
    check_python(
        f"""
        import sys, threading
        import numpy as np
        import pyksvlib
        from codec_cases import scaled_table
        from decoder_frames import frame
        from ksvsim import NX4_MONO, Simulator

        sim = Simulator()
        coded = frame(sim, NX4_MONO, 640, 480)
        tables = [[int(v) for v in scaled_table(q)] for q in (30, 95)]
        references = []
        for table in tables:
            decoder = pyksvlib.Decoder(table)
            references.append({call})
        assert not np.array_equal(*references)
        decoder = pyksvlib.Decoder(tables[0])
        sys.setswitchinterval(1e-5)
        stop = threading.Event()
        def swap():
            while not stop.is_set():
                for table in tables:
                    decoder.setQuantization(table)
        swapper = threading.Thread(target=swap)
        swapper.start()
        results = [{call} for _ in range(200)]
        stop.set()
        swapper.join()
        neither = sum(not any(np.array_equal(r, ref) for ref in references) for r in results)
        assert neither == 0, f"{{neither}} of 200 results match neither table"
        """,
        path_first=TESTS,
    )


# The Python surface ------------------------------------------------------------------------


def registered_docstrings(function):
    """The registered texts of a function's overloads, in order, without the signatures that
    pybind11 puts before each."""
    doc = function.__doc__
    if "\nOverloaded function.\n" not in doc:
        signature, rest = doc.split("\n", 1)
        assert rest.startswith("\n") and rest.endswith("\n")
        return [rest[1:-1]]
    body = doc.split("\nOverloaded function.\n\n", 1)[1]
    parts = re.split(r"(?m)^\d+\. .*\n\n", body)[1:]
    return [part[:-2] if part.endswith("\n\n\n") else part[:-1] for part in parts]


@pytest.mark.parametrize(
    "function, expected",
    [
        (pyksvlib.setWhiteBalanceGain, [docs.SET_WHITE_BALANCE_GAIN_DOC]),
        (pyksvlib.timeCode2EPOC, [docs.TIME_CODE_2_EPOC_DOC]),
        (Decoder.quantization, [docs.QUANTIZATION_DOC]),
        (Decoder.setQuantization, [docs.SET_QUANTIZATION_DOC]),
        (
            Decoder.decode,
            [
                docs.DECODE_XFER_DATA_DOC,
                docs.DECODE_XFER_DATA_REGION_DOC,
                docs.DECODE_ARRAY_DOC,
                docs.DECODE_ARRAY_REGION_DOC,
            ],
        ),
        (Decoder.numDecodeThread, [docs.NUM_DECODE_THREAD_DOC]),
        (Decoder.setNumDecodeThread, [docs.SET_NUM_DECODE_THREAD_DOC]),
        (Decoder.extractSequenceNo, [docs.EXTRACT_SEQUENCE_NO_DOC]),
        (Decoder.extractNx4XferHeader, [docs.EXTRACT_NX4_XFER_HEADER_DOC]),
        (Decoder.isColorData, [docs.IS_COLOR_DATA_DOC]),
        (Decoder.decodeDCT, [docs.DECODE_DCT_ARRAY_DOC, docs.DECODE_DCT_XFER_DATA_DOC]),
        (Decoder.decodeDC, [docs.DECODE_DC_ARRAY_DOC, docs.DECODE_DC_XFER_DATA_DOC]),
        (Decoder.decodeGPU, [docs.DECODE_GPU_ARRAY_DOC, docs.DECODE_GPU_XFER_DATA_DOC]),
        (pyksvlib.Camera.decoder, [docs.CAMERA_DECODER_DOC]),
        (Decoder.getAvailableGPUProcess, [docs.GET_AVAILABLE_GPU_PROCESS_DOC]),
        (Decoder.setupGPUDecode, [docs.SETUP_GPU_DECODE_DOC]),
        (Decoder.teardownGPUDecode, [docs.TEARDOWN_GPU_DECODE_DOC]),
        (Decoder.isSetupGPUDecode, [docs.IS_SETUP_GPU_DECODE_DOC]),
        (Decoder.getGPULastError, [docs.GET_GPU_LAST_ERROR_DOC]),
    ],
    ids=lambda value: getattr(value, "__name__", ""),
)
def test_docstrings_are_the_registered_texts(function, expected):
    assert registered_docstrings(function) == [docs.text(each) for each in expected]


def test_decoder_has_no_class_docstring_and_no_surface_beyond_its_methods():
    assert Decoder.__doc__ is None
    own = {name for name in vars(Decoder) if not name.startswith("_")}
    assert own == {
        "quantization", "setQuantization", "decode", "numDecodeThread", "setNumDecodeThread",
        "extractSequenceNo", "extractNx4XferHeader", "isColorData", "decodeDCT", "decodeDC",
        "decodeGPU", "getAvailableGPUProcess", "setupGPUDecode", "teardownGPUDecode",
        "isSetupGPUDecode", "getGPULastError",
    }  # fmt: skip


def parameters(function, overload):
    """(name, default or None) of each parameter after self in one overload's signature."""
    signatures = re.findall(r"(?m)^\d+\. (.*)$", function.__doc__)
    signature = signatures[overload] if signatures else function.__doc__.split("\n", 1)[0]
    while re.search(r"\[[^\[\]]*\]", signature):  # drop the types' brackets and their commas
        signature = re.sub(r"\[[^\[\]]*\]", "", signature)
    inside = signature[signature.index("(") + 1 : signature.rindex(") ->")]
    found = []
    for each in inside.split(", "):
        name, rest = each.split(": ", 1)
        found.append((name, rest.split(" = ")[1] if " = " in rest else None))
    return [each for each in found if each[0] != "self"]


UNNAMED_5 = [(f"arg{i}", None) for i in range(5)]


@pytest.mark.parametrize(
    "function, overload, expected",
    [
        (pyksvlib.setWhiteBalanceGain, 0, [("gainR", "1.0"), ("gainG", "1.0"), ("gainB", "1.0")]),
        (pyksvlib.timeCode2EPOC, 0, [("array", None)]),
        (Decoder.extractSequenceNo, 0, [("array", None), ("width", "0"), ("height", "0")]),
        (Decoder.isColorData, 0, [("array", None)]),
        (Decoder.decodeGPU, 0, [("array", None), ("download", "True"), ("lineBytes", "0")]),
        (Decoder.decodeGPU, 1, [("data", None), ("download", "True"), ("lineBytes", "0")]),
        (Decoder.setupGPUDecode, 0, [("param", None)]),
        (Decoder.extractNx4XferHeader, 0, [("arg0", None)]),
        (Decoder.setNumDecodeThread, 0, [("arg0", None)]),
        (Decoder.setQuantization, 0, [("arg0", None)]),
        (Decoder.decode, 0, [("arg0", None)]),
        (Decoder.decode, 1, UNNAMED_5),
        (Decoder.decode, 2, [("arg0", None), ("arg1", None)]),
        (Decoder.decode, 3, UNNAMED_5),
        (Decoder.decodeDCT, 1, UNNAMED_5),
        (Decoder.decodeDC, 0, UNNAMED_5),
        (Decoder.decodeDC, 1, UNNAMED_5),
    ],
    ids=lambda value: getattr(value, "__name__", str(value)),
)
def test_parameter_names_and_defaults(function, overload, expected):
    assert parameters(function, overload) == expected


@pytest.mark.parametrize(
    "function, types",
    [
        (Decoder.decode, ["XferData", "XferData", "NDArray", "NDArray"]),
        (Decoder.decodeDCT, ["NDArray", "XferData"]),
        (Decoder.decodeDC, ["NDArray", "XferData"]),
        (Decoder.decodeGPU, ["NDArray", "XferData"]),
    ],
    ids=lambda value: getattr(value, "__name__", ""),
)
def test_overload_order(function, types):
    """The first data parameter of each overload, in the order the binding tries them."""
    signatures = re.findall(
        r"(?m)^\d+\. \w+\(self: pyksvlib\.Decoder, \w+: (\S+)", function.__doc__
    )
    kinds = {"pyksvlib.XferData": "XferData", "typing.Annotated[numpy.typing.ArrayLike": "NDArray"}
    assert [kinds.get(each.rstrip(",)"), each) for each in signatures] == types
