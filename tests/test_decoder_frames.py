"""Decoding frames that cameras delivered: the XferData forms of the decodes, Camera.decoder,
and a transfer that keeps delivering while Python threads decode."""

import sys
import threading
import time

import numpy as np
import pytest

import pyksvlib
from codec_cases import psnr

Decoder = pyksvlib.Decoder
Resolution = pyksvlib.Resolution
CAMERA_TABLE_ROW_0 = [3, 2, 2, 3, 5, 8, 10, 12]  # the rig's table at power-on, quality 90
CAMERAS = {
    "kr5": dict(deviceNo=0),
    "nx4-mono": dict(ip="192.168.10.10"),
    "nx4-color": dict(ip="192.168.10.11"),
}


def wait_for(condition, deadline=60):
    end = time.monotonic() + deadline
    while not condition():
        assert time.monotonic() < end, "the state was not reached"
        time.sleep(0.002)


@pytest.fixture
def factory(sdk):
    sdk.lib.KSVSIM_SetFreeRun(1)  # frames as fast as they are made
    return pyksvlib.CameraFactory()


@pytest.fixture(params=list(CAMERAS), ids=list(CAMERAS))
def camera(request, factory):
    camera = factory.create(**CAMERAS[request.param])
    yield camera
    camera.close()


def is_color(xfer):
    return Decoder().isColorData(xfer.data())


def test_camera_decoder_copies_the_camera_s_table(camera, sim):
    decoder = camera.decoder()
    assert isinstance(decoder, Decoder) and decoder.numDecodeThread() == 1
    assert decoder.quantization()[:8] == CAMERA_TABLE_ROW_0
    other = camera.decoder()
    assert other is not decoder
    other.setQuantization([1] * 64)
    assert decoder.quantization()[:8] == CAMERA_TABLE_ROW_0
    # A later table of the camera (read again when it reopens) does not reach earlier decoders.
    sim.set_output("KSV_GetQuantization2", "table", 77)
    camera.close()
    camera.open()
    assert camera.decoder().quantization() == [77] * 64
    assert decoder.quantization()[:8] == CAMERA_TABLE_ROW_0


def test_a_camera_that_was_never_opened_gives_a_zero_table(factory, sim):
    camera = factory.create(0, False)
    assert camera.decoder().quantization() == [0] * 64
    assert sim.call_count("KSV_GetQuantization2") == 0


def test_decoder_is_registered_between_is_xferring_and_grab():
    names = list(vars(pyksvlib.Camera))
    assert names[names.index("isXferring") + 1 : names.index("isXferring") + 3] == [
        "decoder", "grab"
    ]  # fmt: skip


def test_grabbed_frames_decode_to_the_scene_in_every_form(camera, sim):
    decoder = camera.decoder()
    xfer = camera.grab()
    resolution = xfer.resolution()
    width, height = resolution.width, resolution.height
    data = xfer.data()
    color = is_color(xfer)
    image = decoder.decode(xfer)
    assert image.shape == ((height, width, 3) if color else (height, width))
    reference = sim.render_scene(width, height, color, xfer.sequenceNo())
    if color:
        assert min(psnr(image[..., c], reference[..., c]) for c in range(3)) >= 30
    else:
        assert psnr(image, reference) >= 36
    # Every XferData form gives what the array form gives for the frame's bytes.
    assert np.array_equal(image, decoder.decode(data, resolution))
    assert np.array_equal(decoder.decode(xfer, 16, 8, 64, 32), image[8:40, 16:80])
    assert np.array_equal(
        decoder.decodeDCT(xfer, 8, 16, 100, 50), decoder.decodeDCT(data, 8, 16, 100, 50)
    )
    assert np.array_equal(
        decoder.decodeDC(xfer, 1, 2, 20, 15), decoder.decodeDC(data, 1, 2, 20, 15)
    )
    decoder.setupGPUDecode(pyksvlib.GPUSetup(width, height))
    assert np.array_equal(decoder.decodeGPU(xfer), image)
    assert np.array_equal(decoder.decodeGPU(data=xfer, lineBytes=0), image)
    if not color:
        assert isinstance(decoder.decodeGPU(data=xfer, download=False), int)
    decoder.setNumDecodeThread(8)
    assert np.array_equal(decoder.decode(xfer), image)
    assert sim.call_count("KSV_DecodeDataMultiThread") == 1


def test_xfer_data_forms_use_the_frame_s_resolution_and_skip_the_array_checks(factory, sim):
    camera = factory.create(ip="192.168.10.10")
    xfer = camera.grab()
    decoder = camera.decoder()
    decoder.decode(xfer)
    sent = sim.last_call("KSV_DecodeData").split()
    assert "width=1246" in sent and "height=1008" in sent and "lineLength=1246" in sent
    with pytest.raises(pyksvlib.WrapperException, match="^decode width and height must be"):
        decoder.decode(xfer, 0, 0, 0, 8)
    with pytest.raises(pyksvlib.KSVException, match="^KSV_DecodeGPU:26 "):
        decoder.decodeGPU(factory.create(ip="192.168.10.11").grab(), False)
    sim.fail_call("KSV_DecodeDCData", 5)
    with pytest.raises(pyksvlib.KSVException, match="^KSV_DecodeDCData:5 "):
        decoder.decodeDC(xfer, 0, 0, 1, 1)
    camera.close()


def test_a_callback_frame_decodes_during_its_call_and_is_refused_after(factory, sim):
    camera = factory.create(ip="192.168.10.11")
    decoder = camera.decoder()
    kept, shapes = [], []

    def on_frame(xfer):
        if not kept:
            kept.append(xfer)
            shapes.append(decoder.decode(xfer).shape)

    camera.beginXfer(on_frame)
    wait_for(lambda: shapes)
    camera.endXfer()
    assert shapes == [(1008, 1246, 3)]
    for call in (
        lambda x: decoder.decode(x),
        lambda x: decoder.decodeDC(x, 0, 0, 1, 1),
        lambda x: decoder.decodeGPU(x),
    ):
        with pytest.raises(pyksvlib.WrapperException, match="no longer valid"):
            call(kept[0])
    camera.close()


def test_a_transfer_keeps_delivering_while_a_thread_decodes(factory, sim):
    """Forced switches between threads are put off beyond the test, so the decoding thread
    keeps the interpreter lock except where a decode lets it go: frames reach the callable
    only then."""
    camera = factory.create(ip="192.168.10.10")
    decoder = camera.decoder()
    data, resolution = (lambda x: (x.data(), x.resolution()))(camera.grab())
    frames = []
    rounds = []

    def decode_until_frames_arrived():
        while len(frames) < 5 and len(rounds) < 3000:
            decoder.decode(data, resolution)
            rounds.append(1)

    interval = sys.getswitchinterval()
    camera.beginXfer(lambda xfer: frames.append(xfer.sequenceNo()))
    try:
        sys.setswitchinterval(1000)
        worker = threading.Thread(target=decode_until_frames_arrived)
        worker.start()
        worker.join()
    finally:
        sys.setswitchinterval(interval)
        camera.endXfer()
        camera.close()
    assert len(frames) >= 5 and len(rounds) < 3000
