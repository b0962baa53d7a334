"""Decoder on the emulated GPU: availability, the process-wide set-up that each decoder
remembers, decoding with and without download, and the failure reports."""

import collections
import ctypes
import threading
import time

import numpy as np
import pytest

import pyksvlib
from decoder_frames import HEIGHT, TABLE, WIDTH, fields, frame, image_shape
from ksvsim import KR5, NX4_COLOR, NX4_MONO

Decoder = pyksvlib.Decoder
GPUSetup = pyksvlib.GPUSetup
KSVException = pyksvlib.KSVException
WrapperException = pyksvlib.WrapperException

NOT_SUPPORTED = 26
GPU_DECODE_PROCESS = 27
GPU_UNINITIALIZE = 32

NO_GPU_RIG = """
adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
kr5 0 mono
gpu off
"""


@pytest.fixture
def decoder(sdk):
    return Decoder([int(v) for v in TABLE])


@pytest.fixture
def set_up(decoder):
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    return decoder


@pytest.fixture
def no_gpu(sim):
    assert sim.load_rig(NO_GPU_RIG) == 0, sim.last_error()


def sent(sim):
    return fields(sim.last_call("KSV_DecodeGPU"))


@pytest.mark.parametrize(
    "code, download",
    [(KR5, True), (NX4_MONO, True), (NX4_COLOR, True), (KR5, False), (NX4_MONO, False)],
)
def test_a_decoder_without_set_up_refuses_without_an_sdk_call(sim, decoder, code, download):
    other = Decoder()
    other.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))  # another decoder's set-up does not count
    assert decoder.isSetupGPUDecode() is True
    with pytest.raises(KSVException, match="^KSV_DecodeGPU:32 ") as raised:
        decoder.decodeGPU(frame(sim, code), download)
    assert raised.value.errorCode == GPU_UNINITIALIZE
    assert sim.call_count("KSV_DecodeGPU") == 0


def test_colour_data_without_download_is_refused_before_the_set_up_test(sim, decoder):
    coded = frame(sim, NX4_COLOR)
    for call in (
        lambda: decoder.decodeGPU(coded, False),
        lambda: decoder.decodeGPU(coded, False, 9000),
    ):
        with pytest.raises(KSVException, match="^KSV_DecodeGPU:26 ") as raised:
            call()
        assert raised.value.errorCode == NOT_SUPPORTED
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    with pytest.raises(KSVException, match="^KSV_DecodeGPU:26 "):
        decoder.decodeGPU(array=coded, download=False)
    assert sim.call_count("KSV_DecodeGPU") == 0


@pytest.mark.parametrize(
    "code, kwargs, pitch",
    [
        (NX4_MONO, {}, WIDTH),
        (NX4_MONO, {"lineBytes": 0}, WIDTH),
        (NX4_MONO, {"lineBytes": -1}, WIDTH),
        (KR5, {"download": True, "lineBytes": WIDTH}, WIDTH),
        (NX4_COLOR, {}, WIDTH),
        (NX4_COLOR, {"lineBytes": 3 * WIDTH}, 3 * WIDTH),
    ],
)
def test_download_decodes_into_a_new_array_of_the_set_up_size(sim, set_up, code, kwargs, pitch):
    coded = frame(sim, code)
    image = set_up.decodeGPU(coded, **kwargs)
    assert image.shape == image_shape(code, WIDTH, HEIGHT) and image.dtype == np.uint8
    assert sent(sim)["download"] == "1" and int(sent(sim)["pitch"]) == pitch
    assert int(sent(sim)["source"]) == coded.ctypes.data
    assert np.array_equal(
        image, sim.decode(coded, 0, 0, WIDTH, HEIGHT, TABLE, color=code == NX4_COLOR)
    )


def test_the_output_size_comes_from_the_set_up_not_the_data(sim, decoder):
    coded = frame(sim, NX4_MONO, 160, 120)
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    image = decoder.decodeGPU(coded)
    assert image.shape == (HEIGHT, WIDTH)  # the smaller frame stands in its top left corner
    assert np.array_equal(image[:120, :160], sim.decode(coded, 0, 0, 160, 120, TABLE))
    decoder.setupGPUDecode(GPUSetup(160, 120))
    assert decoder.decodeGPU(coded).shape == (120, 160)


@pytest.mark.parametrize(
    "code, line_bytes", [(NX4_MONO, WIDTH + 1), (KR5, 2048), (NX4_COLOR, 3 * WIDTH + 1)]
)
def test_a_pitch_beyond_the_array_rows_is_refused_before_the_sdk(sim, set_up, code, line_bytes):
    with pytest.raises(WrapperException, match=f"^lineBytes {line_bytes} is wider than a row"):
        set_up.decodeGPU(frame(sim, code), True, line_bytes)
    assert sim.call_count("KSV_DecodeGPU") == 0


@pytest.mark.parametrize("line_bytes, pitch", [(0, WIDTH), (-5, WIDTH), (2048, 2048)])
def test_without_download_the_device_address_comes_back_as_an_int(sim, set_up, line_bytes, pitch):
    coded = frame(sim, NX4_MONO)
    address = set_up.decodeGPU(coded, download=False, lineBytes=line_bytes)
    assert isinstance(address, int) and address > 0
    assert sent(sim)["download"] == "0" and int(sent(sim)["pitch"]) == pitch
    # The image stands in the GPU memory at that address, each line `pitch` bytes apart.
    rows = np.frombuffer(ctypes.string_at(address, pitch * (HEIGHT - 1) + WIDTH), np.uint8)
    image = np.lib.stride_tricks.as_strided(rows, (HEIGHT, WIDTH), (pitch, 1))
    assert np.array_equal(image, sim.decode(coded, 0, 0, WIDTH, HEIGHT, TABLE))


@pytest.mark.parametrize("gpu_error", [700, -5, 0])
def test_a_failed_gpu_decode_names_the_gpu_error(sim, set_up, gpu_error):
    sim.fail_call("KSV_DecodeGPU", GPU_DECODE_PROCESS)
    sim.set_output("KSV_GetGPULastError", "error", gpu_error)
    with pytest.raises(KSVException) as raised:
        set_up.decodeGPU(frame(sim, NX4_MONO))
    assert raised.value.errorCode == GPU_DECODE_PROCESS
    assert str(raised.value).startswith(f"KSV_DecodeGPU(GPU error={gpu_error}):27 ")
    assert str(raised.value) == str(raised.value).split(":", 1)[0] + ":" + str(
        KSVException_text(sim, GPU_DECODE_PROCESS)
    )


def KSVException_text(sim, code):
    """The message tail of a code, as the module gives it for any SDK function."""
    sim.fail_call("KSV_TeardownGPUDecode", code)
    with pytest.raises(KSVException) as raised:
        Decoder().teardownGPUDecode()
    return str(raised.value).split(":", 1)[1]


def test_the_gpu_error_is_asked_even_when_that_query_fails(sim, set_up):
    sim.fail_call("KSV_DecodeGPU", GPU_DECODE_PROCESS)
    sim.fail_call("KSV_GetGPULastError", 5)
    with pytest.raises(KSVException, match=r"^KSV_DecodeGPU\(GPU error=0\):27 "):
        set_up.decodeGPU(frame(sim, NX4_MONO))
    assert sim.call_count("KSV_GetGPULastError") == 1


def test_a_frame_larger_than_the_set_up_reports_the_simulated_gpu_error(sim, decoder):
    decoder.setupGPUDecode(GPUSetup(64, 48))
    with pytest.raises(KSVException, match=r"^KSV_DecodeGPU\(GPU error=9\):27 "):
        decoder.decodeGPU(frame(sim, NX4_MONO), False)
    assert decoder.getGPULastError() == 9


def test_a_failed_set_up_keeps_the_previous_size(sim, decoder):
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    assert sim.last_call("KSV_SetupGPUDecode") == f"width={WIDTH} height={HEIGHT}"
    sim.fail_call("KSV_SetupGPUDecode", 6)
    with pytest.raises(KSVException, match="^KSV_SetupGPUDecode:6 ") as raised:
        decoder.setupGPUDecode(param=GPUSetup(64, 48))
    assert raised.value.errorCode == 6
    with pytest.raises(KSVException, match="^KSV_SetupGPUDecode:6 "):
        decoder.setupGPUDecode(GPUSetup(0, 48))  # the simulator's own refusal
    assert decoder.decodeGPU(frame(sim, NX4_MONO)).shape == (HEIGHT, WIDTH)


def test_teardown_keeps_the_size_and_the_sdk_then_decides(sim, set_up):
    set_up.teardownGPUDecode()
    assert set_up.isSetupGPUDecode() is False
    with pytest.raises(KSVException, match=r"^KSV_DecodeGPU\(GPU error=0\):32 "):
        set_up.decodeGPU(frame(sim, NX4_MONO))
    assert sim.call_count("KSV_DecodeGPU") == 1
    with pytest.raises(KSVException, match="^KSV_TeardownGPUDecode:32 "):
        set_up.teardownGPUDecode()


def test_dropping_a_decoder_keeps_the_process_wide_set_up(sim, sdk):
    first = Decoder()
    first.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    del first
    assert Decoder().isSetupGPUDecode() is True
    assert sim.call_count("KSV_TeardownGPUDecode") == 0


def test_availability_never_raises(sim, decoder):
    assert decoder.getAvailableGPUProcess() is True
    for code in (26, 5, -1, 2**31 - 1):
        sim.fail_call("KSV_GetAvailableGPUProcess", code)
        assert decoder.getAvailableGPUProcess() is False


@pytest.mark.parametrize("code, answer", [(26, False), (5, KSVException), (-7, KSVException)])
def test_is_set_up_answers_false_only_for_no_support(sim, set_up, code, answer):
    assert set_up.isSetupGPUDecode() is True
    sim.fail_call("KSV_IsSetupGPUDecode", code)
    if answer is KSVException:
        with pytest.raises(KSVException, match=f"^KSV_IsSetupGPUDecode:{code} "):
            set_up.isSetupGPUDecode()
    else:
        assert set_up.isSetupGPUDecode() is answer


def test_last_error_is_the_sdk_s_code(sim, decoder):
    assert decoder.getGPULastError() == 0
    sim.set_output("KSV_GetGPULastError", "error", -700)
    assert decoder.getGPULastError() == -700
    sim.fail_call("KSV_GetGPULastError", 5)
    with pytest.raises(KSVException, match="^KSV_GetGPULastError:5 "):
        decoder.getGPULastError()


def test_a_machine_without_gpu(sim, no_gpu, decoder):
    assert decoder.getAvailableGPUProcess() is False
    assert decoder.isSetupGPUDecode() is False
    with pytest.raises(KSVException, match="^KSV_SetupGPUDecode:26 "):
        decoder.setupGPUDecode(GPUSetup())
    with pytest.raises(KSVException, match="^KSV_DecodeGPU:32 "):
        decoder.decodeGPU(frame(sim, KR5))
    with pytest.raises(KSVException, match="^KSV_TeardownGPUDecode:26 "):
        decoder.teardownGPUDecode()
    with pytest.raises(KSVException, match="^KSV_GetGPULastError:26 "):
        decoder.getGPULastError()


def test_full_size_set_up_and_colour(sim, decoder):
    decoder.setupGPUDecode(GPUSetup())
    assert decoder.decodeGPU(frame(sim, NX4_MONO, 1246, 1008)).shape == (1008, 1246)
    assert int(sent(sim)["pitch"]) == 1246
    assert decoder.decodeGPU(frame(sim, NX4_COLOR, 1246, 1008)).shape == (1008, 1246, 3)
    assert int(sent(sim)["pitch"]) == 1246
    decoder.decodeGPU(frame(sim, NX4_MONO, 1246, 1008), False, 2048)
    assert int(sent(sim)["pitch"]) == 2048


def test_input_checks_come_first(sim, set_up):
    with pytest.raises(WrapperException, match="^compressed data is too short to hold a header.$"):
        set_up.decodeGPU(np.array([1], np.uint8))
    coded = frame(sim, NX4_MONO)
    assert np.array_equal(set_up.decodeGPU(coded.tolist()), set_up.decodeGPU(coded))
    with pytest.raises(TypeError):
        set_up.decodeGPU(coded, lineBytes=1.5)
    with pytest.raises(TypeError):
        set_up.decodeGPU(data=coded)  # the array form's parameter is `array`


SHORT = (WIDTH, HEIGHT // 2)  # a set-up whose rows a full frame's decode would run past
SMALL = (160, 120)  # a frame smaller than the set-up both ways


def other_set_up_message(width, height):
    return (f"GPU decoding is set up for {width} x {height} frames, not for this decoder's "
            f"{SHORT[0]} x {SHORT[1]}: another decoder set it up since. Call setupGPUDecode on "
            "this decoder again.")


@pytest.mark.parametrize("download", [True, False])
@pytest.mark.parametrize("own_teardown", [False, True], ids=["kept", "torn-down"])
def test_another_decoder_s_set_up_in_force_is_refused_before_the_sdk(
        sim, decoder, download, own_teardown):
    decoder.setupGPUDecode(GPUSetup(*SHORT))
    if own_teardown:
        decoder.teardownGPUDecode()
    Decoder().setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    large = frame(sim, NX4_MONO)  # would fill rows beyond this decoder's array
    with pytest.raises(WrapperException) as raised:
        decoder.decodeGPU(large, download)
    assert str(raised.value) == other_set_up_message(WIDTH, HEIGHT)
    assert sim.call_count("KSV_DecodeGPU") == 0
    decoder.setupGPUDecode(GPUSetup(*SHORT))
    small = frame(sim, NX4_MONO, *SHORT)
    assert decoder.decodeGPU(small).shape == (SHORT[1], SHORT[0])


@pytest.mark.parametrize("same_decoder", [False, True], ids=["other-decoder", "same-decoder"])
def test_a_set_up_by_another_thread_never_lands_inside_a_decode(sim, decoder, same_decoder):
    # A large frame decoded for the small set-up fails in the SDK (27) or is refused (another
    # set-up in force); had the large set-up come between the module's test and the SDK's decode,
    # the decode would succeed, into an array too small for the frame. Set up anew on the same
    # decoder, the large set-up gives a large array.
    decoder.setupGPUDecode(GPUSetup(*SHORT))
    other = decoder if same_decoder else Decoder()
    large = frame(sim, NX4_MONO)
    stop = threading.Event()
    outcomes = collections.Counter()

    def set_up_by_turns():
        while not stop.is_set():
            decoder.setupGPUDecode(GPUSetup(*SHORT))
            time.sleep(0)  # the decoding thread shapes its array for the small set-up
            other.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
            time.sleep(0.001)

    thread = threading.Thread(target=set_up_by_turns)
    thread.start()
    try:
        for _ in range(1000):
            try:
                outcomes[decoder.decodeGPU(large).shape] += 1
            except WrapperException:
                outcomes["refused"] += 1
            except KSVException as error:
                outcomes[error.errorCode] += 1
    finally:
        stop.set()
        thread.join()
    assert set(outcomes) <= {"refused", GPU_DECODE_PROCESS, (HEIGHT, WIDTH)}, outcomes
    assert same_decoder or (HEIGHT, WIDTH) not in outcomes, outcomes


def decoded_flat(sim, code, coded, width, height, pitch, size):
    """`size` bytes holding the CPU decode of `coded` at the top left, lines `pitch` bytes apart,
    and zeros everywhere else."""
    color = code == NX4_COLOR
    pixels = sim.decode(coded, 0, 0, width, height, TABLE, color=color).reshape(height, -1)
    flat = np.zeros(size, np.uint8)
    rows = np.lib.stride_tricks.as_strided(flat, (height, pixels.shape[1]), (pitch, 1))
    rows[:] = pixels
    return flat


@pytest.mark.parametrize(
    "code, line_bytes, pitch",
    [(NX4_MONO, 0, WIDTH), (NX4_COLOR, 0, 3 * WIDTH), (KR5, 200, 200), (NX4_MONO, WIDTH, WIDTH)],
    ids=["mono", "colour", "narrow-pitch", "full-pitch"],
)
def test_a_download_holds_zeros_where_the_frame_does_not_reach(sim, decoder, code, line_bytes,
                                                              pitch):
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    full, small = frame(sim, code), frame(sim, code, *SMALL)
    size = int(np.prod(image_shape(code, WIDTH, HEIGHT)))
    expected = decoded_flat(sim, code, small, *SMALL, pitch, size)
    for _ in range(4):
        # The array of a full frame, freed, is what the next array of that size may reuse.
        decoder.decodeGPU(full)
        image = decoder.decodeGPU(small, True, line_bytes)
        assert np.array_equal(image.reshape(-1), expected)


def test_the_gpu_memory_holds_zeros_where_the_frame_does_not_reach(sim, decoder):
    decoder.setupGPUDecode(GPUSetup(WIDTH, HEIGHT))
    decoder.decodeGPU(frame(sim, NX4_MONO), False)
    small = frame(sim, NX4_MONO, *SMALL)
    address = decoder.decodeGPU(small, False)
    image = np.frombuffer(ctypes.string_at(address, WIDTH * HEIGHT), np.uint8)
    assert np.array_equal(image, decoded_flat(sim, NX4_MONO, small, *SMALL, WIDTH, WIDTH * HEIGHT))
