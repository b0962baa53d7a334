"""The emulated GPU: set-up, decoding into its own memory or the host's, and its errors."""

import ctypes

import numpy as np
import pytest

import pyksvlib
from codec_cases import LUMINANCE_TABLE, mosaic
from ksvsim_records import GpuSetup
from ksvsim import NX4_COLOR, NX4_MONO, address

NOT_SUPPORTED = 26
GPU_DECODE_PROCESS = 27
GPU_UNINITIALIZE = 32
ILLEGAL_ARG = 5
ILLEGAL_RESOLUTION = 6
GPU_ERROR_FRAME_TOO_LARGE = 9  # the GPU's last error after a frame larger than the set-up
WIDTH, HEIGHT = 200, 120


@pytest.fixture(autouse=True)
def started(sim):
    pyksvlib.CameraFactory()
    return sim


@pytest.fixture
def mono(sim):
    frame = sim.encode_frame(NX4_MONO, sim.render_scene(WIDTH, HEIGHT, False, 8), LUMINANCE_TABLE)
    return frame, sim.decode(frame, 0, 0, WIDTH, HEIGHT, LUMINANCE_TABLE)


def set_up(sim, width=WIDTH, height=HEIGHT):
    return sim.sdk("KSV_SetupGPUDecode", GpuSetup(width, height))


def is_set_up(sim):
    flag = ctypes.c_uint8(7)
    result = sim.sdk("KSV_IsSetupGPUDecode", ctypes.byref(flag))
    return result, flag.value


def last_error(sim):
    error = ctypes.c_int32(-1)
    assert sim.sdk("KSV_GetGPULastError", ctypes.byref(error)) == 0
    return error.value


def decode_gpu(sim, frame, download, buffer, pitch):
    pointer = ctypes.c_void_p(buffer)
    return (
        sim.sdk("KSV_DecodeGPU", download, address(frame), ctypes.byref(pointer), pitch),
        pointer.value,
    )


def test_set_up_and_tear_down(sim):
    assert sim.sdk("KSV_GetAvailableGPUProcess") == 0
    assert is_set_up(sim) == (0, 0)
    assert set_up(sim) == 0
    assert is_set_up(sim) == (0, 1)
    assert sim.last_call("KSV_SetupGPUDecode") == f"width={WIDTH} height={HEIGHT}"
    assert sim.sdk("KSV_TeardownGPUDecode") == 0
    assert is_set_up(sim) == (0, 0)
    assert sim.sdk("KSV_TeardownGPUDecode") == GPU_UNINITIALIZE


@pytest.mark.parametrize("width, height", [(0, 10), (10, -1), (70000, 10)])
def test_set_up_refuses_sizes_that_are_no_frame(sim, width, height):
    assert set_up(sim, width, height) == ILLEGAL_RESOLUTION
    assert is_set_up(sim) == (0, 0)


def test_download_writes_the_host_buffer_at_its_pitch(sim, mono):
    frame, expected = mono
    set_up(sim)
    pitch = WIDTH + 24
    host = np.full((HEIGHT, pitch), 0xA5, np.uint8)
    assert decode_gpu(sim, frame, 1, host.ctypes.data, pitch)[0] == 0
    assert np.array_equal(host[:, :WIDTH], expected)
    assert np.all(host[:, WIDTH:] == 0xA5)
    assert last_error(sim) == 0


def test_without_download_the_image_stays_in_device_memory(sim, mono):
    frame, expected = mono
    set_up(sim)
    result, device = decode_gpu(sim, frame, 0, None, 256)
    assert result == 0 and device
    image = np.frombuffer(ctypes.string_at(device, 256 * HEIGHT), np.uint8).reshape(HEIGHT, 256)
    assert np.array_equal(image[:, :WIDTH], expected)


def test_colour_is_converted_on_the_host_only(sim):
    scene = sim.render_scene(WIDTH, HEIGHT, True, 8)
    frame = sim.encode_frame(NX4_COLOR, mosaic(scene), LUMINANCE_TABLE)
    set_up(sim)
    assert decode_gpu(sim, frame, 0, None, WIDTH)[0] == NOT_SUPPORTED
    host = np.zeros((HEIGHT, WIDTH, 3), np.uint8)
    assert decode_gpu(sim, frame, 1, host.ctypes.data, WIDTH)[0] == 0
    assert np.array_equal(host, sim.decode(frame, 0, 0, WIDTH, HEIGHT, LUMINANCE_TABLE, color=True))


@pytest.mark.parametrize("width, height", [(WIDTH - 1, HEIGHT), (WIDTH, HEIGHT - 1)])
def test_a_frame_larger_than_the_set_up_fails_with_a_gpu_error(sim, mono, width, height):
    frame, _ = mono
    set_up(sim, width, height)
    host = np.zeros((HEIGHT, WIDTH), np.uint8)
    assert decode_gpu(sim, frame, 1, host.ctypes.data, WIDTH)[0] == GPU_DECODE_PROCESS
    assert last_error(sim) == GPU_ERROR_FRAME_TOO_LARGE
    set_up(sim)  # a set-up that succeeds clears the error
    assert last_error(sim) == 0
    sim.set_output("KSV_GetGPULastError", "error", 700)
    assert last_error(sim) == 700


def test_decoding_needs_a_set_up(sim, mono):
    frame, _ = mono
    host = np.zeros((HEIGHT, WIDTH), np.uint8)
    assert decode_gpu(sim, frame, 1, host.ctypes.data, WIDTH)[0] == GPU_UNINITIALIZE
    set_up(sim)
    sim.sdk("KSV_TeardownGPUDecode")
    assert decode_gpu(sim, frame, 1, host.ctypes.data, WIDTH)[0] == GPU_UNINITIALIZE


def test_a_pitch_shorter_than_a_row_is_refused(sim, mono):
    frame, _ = mono
    set_up(sim)
    host = np.zeros((HEIGHT, WIDTH), np.uint8)
    assert decode_gpu(sim, frame, 1, host.ctypes.data, WIDTH - 1)[0] == ILLEGAL_ARG
    assert decode_gpu(sim, frame, 0, None, WIDTH - 1)[0] == ILLEGAL_ARG


def test_reset_tears_the_set_up_down_and_clears_the_error(sim, mono):
    frame, _ = mono
    set_up(sim, 8, 8)
    assert decode_gpu(sim, frame, 0, None, WIDTH)[0] == GPU_DECODE_PROCESS
    assert last_error(sim) == GPU_ERROR_FRAME_TOO_LARGE
    sim.reset()
    assert is_set_up(sim) == (0, 0)
    assert last_error(sim) == 0


def test_a_rig_without_gpu_supports_no_gpu_operation(sim, mono):
    assert set_up(sim) == 0
    sim.load_rig("kr5 0\ngpu off\n")
    assert sim.sdk("KSV_GetAvailableGPUProcess") == NOT_SUPPORTED
    assert is_set_up(sim)[0] == NOT_SUPPORTED
    assert set_up(sim) == NOT_SUPPORTED
    assert decode_gpu(sim, mono[0], 0, None, WIDTH)[0] == NOT_SUPPORTED
    sim.load_rig("kr5 0\ngpu on\n")
    assert sim.sdk("KSV_GetAvailableGPUProcess") == 0
    assert is_set_up(sim) == (0, 0)  # the set-up went with the GPU
