"""What frames carry besides their picture: the NX-4 transfer header with its time code, and
the KR5 sequence number."""

import calendar
import ctypes
import time

import numpy as np
import pytest

import pyksvlib
from codec_cases import LUMINANCE_TABLE
from ksvsim_records import Nx4XferHeader
from ksvsim import KR5, NX4_COLOR, NX4_MONO, address
from pyrun import check_python

INVALID_HEADER = 19
ILLEGAL_RESOLUTION = 6


@pytest.fixture(autouse=True)
def started(sim):
    pyksvlib.CameraFactory()
    return sim


def time_code(year, month, day, hour, minute, second):
    """The 40-bit packed UTC time code of the transfer header."""
    value = second | minute << 6 | hour << 12 | day << 17 | month << 22 | year << 26
    return list(value.to_bytes(5, "little"))


def transfer_header(
    code=NX4_MONO,
    image_no=0x1234,
    flags=(1, 0, 1, 0, 1),
    when=(2024, 2, 29, 23, 59, 59),
    seq=0xBEEF,
):
    header = [
        1,
        code,
        *image_no.to_bytes(2, "little"),
        *flags,
        *time_code(*when),
        *seq.to_bytes(2, "little"),
    ]
    return np.array(header, np.uint8)


def extract_header(sim, data):
    header = Nx4XferHeader()
    result = sim.sdk("KSV_ExtractNx4XferHeader", address(data), ctypes.byref(header))
    return result, header


def epoch_of(sim, data):
    seconds = ctypes.c_uint64()
    return sim.sdk("KSV_GetTimeCode2EPOC", address(data), ctypes.byref(seconds)), seconds.value


def test_transfer_header_fields_are_parsed(sim):
    result, header = extract_header(sim, transfer_header(NX4_COLOR))
    assert result == 0
    assert (header.version, header.deviceType, header.imageNo) == (1, NX4_COLOR, 0x1234)
    flags = (
        header.isPacketDropped,
        header.isNoSync,
        header.isOverSync,
        header.isPtp,
        header.isTrigger,
    )
    assert flags == (1, 0, 1, 0, 1)
    assert header.epochTime == calendar.timegm((2024, 2, 29, 23, 59, 59))
    sequence = ctypes.c_uint16()
    assert (
        sim.sdk("KSV_ExtractSequenceNo_NX4", address(transfer_header()), ctypes.byref(sequence))
        == 0
    )
    assert sequence.value == 0xBEEF


@pytest.mark.parametrize(
    "when",
    [
        (1970, 1, 1, 0, 0, 0),
        (2000, 2, 29, 12, 30, 15),
        (2038, 1, 19, 3, 14, 8),
        (2100, 12, 31, 23, 59, 59),
    ],
)
def test_time_code_converts_to_epoch_seconds(sim, when):
    assert epoch_of(sim, transfer_header(when=when)) == (0, calendar.timegm(when + (0, 0, 0)))


@pytest.mark.parametrize(
    "when",
    [
        (1969, 12, 31, 23, 59, 59),
        (2023, 2, 29, 0, 0, 0),
        (2024, 13, 1, 0, 0, 0),
        (2024, 4, 31, 0, 0, 0),
        (2024, 1, 0, 0, 0, 0),
        (2024, 1, 1, 24, 0, 0),
        (2024, 1, 1, 0, 60, 0),
        (2024, 1, 1, 0, 0, 60),
    ],
)
def test_impossible_time_codes_give_19(sim, when):
    data = transfer_header(when=when)
    assert epoch_of(sim, data)[0] == INVALID_HEADER
    assert extract_header(sim, data)[0] == INVALID_HEADER


@pytest.mark.parametrize("offset, value", [(0, 2), (1, 0x00), (1, KR5), (6, 2)])
def test_headers_that_are_no_nx4_transfer_header_give_19(sim, offset, value):
    data = transfer_header()
    data[offset] = value
    sequence = ctypes.c_uint16()
    assert extract_header(sim, data)[0] == INVALID_HEADER
    assert epoch_of(sim, data)[0] == INVALID_HEADER
    assert (
        sim.sdk("KSV_ExtractSequenceNo_NX4", address(data), ctypes.byref(sequence))
        == INVALID_HEADER
    )


def test_encoded_nx4_frames_carry_the_clock_and_sequence_number(sim):
    before = time.time()
    frame = sim.encode_frame(
        NX4_MONO, np.zeros((48, 64), np.uint8), LUMINANCE_TABLE, sequence_no=4321
    )
    after = time.time()
    result, header = extract_header(sim, frame)
    assert result == 0 and header.imageNo == 4321 and header.deviceType == NX4_MONO
    # The second in which the frame was made; the system's coarse clock may lag a few ms.
    assert int(before) - 1 <= header.epochTime <= int(after)
    sequence = ctypes.c_uint16()
    assert sim.sdk("KSV_ExtractSequenceNo", address(frame), 0, 0, ctypes.byref(sequence)) == 0
    assert sequence.value == 4321


@pytest.mark.parametrize("width, height", [(64, 48), (200, 120), (1280, 1024)])
def test_kr5_sequence_number_lies_where_width_and_height_say(sim, width, height):
    frame = sim.encode_frame(
        KR5, np.zeros((height, width), np.uint8), LUMINANCE_TABLE, sequence_no=65535
    )
    assert int.from_bytes(frame[-2:].tobytes(), "little") == 65535
    sequence = ctypes.c_uint16()
    assert (
        sim.sdk("KSV_ExtractSequenceNo", address(frame), width, height, ctypes.byref(sequence)) == 0
    )
    assert sequence.value == 65535
    assert sim.sdk(
        "KSV_ExtractSequenceNo", address(frame), width + 8, height, ctypes.byref(sequence)
    ) == (ILLEGAL_RESOLUTION)
    # A KR5 frame has no transfer header.
    assert extract_header(sim, frame)[0] == INVALID_HEADER


def test_forced_outputs_replace_what_the_header_says(sim):
    sim.set_output("KSV_GetTimeCode2EPOC", "epochSeconds", 12345)
    sim.set_output("KSV_ExtractNx4XferHeader", "imageNo", 7)
    assert epoch_of(sim, transfer_header()) == (0, 12345)
    assert extract_header(sim, transfer_header())[1].imageNo == 7


def test_time_code_white_balance_and_control_work_before_the_start(tmp_path):
    check_python("""
        import ctypes, os, numpy as np, pyksvlib
        lib = ctypes.CDLL(os.path.join(os.path.dirname(pyksvlib.__file__), "libksvlib.so"))
        header = np.array([1, 0xA7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x1F, 0, 0], np.uint8)
        header[9:14] = list((0 | 1 << 17 | 1 << 22 | 1970 << 26).to_bytes(5, "little"))
        seconds = ctypes.c_uint64(99)
        assert lib.KSV_GetTimeCode2EPOC(ctypes.c_void_p(header.ctypes.data), ctypes.byref(seconds)) == 0
        assert seconds.value == 0
        lib.KSV_SetWhiteBalanceGain.argtypes = [ctypes.c_double] * 3
        assert lib.KSV_SetWhiteBalanceGain(1.5, 1.0, 1.0) == 0
        out = np.zeros((16, 16), np.uint8)
        assert lib.KSVSIM_RenderScene(16, 16, 0, 3, ctypes.c_void_p(out.ctypes.data), out.size) == 256
        table = np.full(64, 8, np.uint16)
        frame = np.zeros(4096, np.uint8)
        size = lib.KSVSIM_EncodeFrame(0xFF, 16, 16, ctypes.c_void_p(out.ctypes.data),
                                      ctypes.c_void_p(table.ctypes.data), 1,
                                      ctypes.c_void_p(frame.ctypes.data), frame.size)
        assert size > 0
        assert lib.KSV_DecodeData(ctypes.c_void_p(out.ctypes.data), 0, 0, 16, 16, 16,
                                  ctypes.c_void_p(frame.ctypes.data),
                                  ctypes.c_void_p(table.ctypes.data)) == 1
        """)
