"""Every SDK function that a Python method calls, failed in turn.

Each bound method has a recipe: how to call it with valid arguments on a fresh rig. At import
every recipe runs once while the simulator counts the calls of every KSV_ function of ksvlib.h,
which gives the SDK functions that the method calls. The sweep then fails each of them in turn,
with a code of the message table and one outside it, and checks the exception, and that the
camera still grabs a frame that a decoder decodes once the fault is gone. A method that starts
calling another SDK function is swept without a change here; a bound method without a recipe
fails test_every_bound_method_has_a_recipe.
"""

import functools
import re

import pytest

import pyksvlib
from ksvsim import Simulator, sdk_functions
from rig_texts import DEFAULT as RIG

KSVException = pyksvlib.KSVException

SDK_FUNCTIONS = sorted(set(sdk_functions()))


WIDTH, HEIGHT = 96, 64  # the NX-4's smallest frame
ADAPTER = "192.168.10.1"

# A code with a text of its own, and one that the message table does not hold.
CODES = {16: "failed to send a SET command to the device.", 99: ""}


class Bench:
    """What the recipes work on: a fresh rig, an open NX-4 with a small frame, one of its frames
    and a decoder. The KR5 is opened only for the recipes that need it."""

    def __init__(self, sim):
        sim.reset()
        assert sim.load_rig(RIG) == 0, sim.last_error()
        sim.lib.KSVSIM_SetFreeRun(1)
        self.sim = sim
        self.factory = pyksvlib.CameraFactory()
        self.cameras = []
        self.cam = self.opened(ip="192.168.10.10")
        self.cam.setResolution(WIDTH, HEIGHT)
        self.frame = self.cam.grab()
        self.data = self.frame.data()
        self.decoder = pyksvlib.Decoder(self.cam.quantization2())

    def opened(self, **create):
        camera = self.factory.create(**create)
        self.cameras.append(camera)
        return camera

    @functools.cached_property
    def usb(self):
        return self.opened(deviceNo=0)

    def usable(self):
        """A grab and a decode succeed."""
        image = self.decoder.decode(self.cam.grab())
        assert image.shape == (HEIGHT, WIDTH)

    def close(self):
        for camera in self.cameras:
            camera.close()
        self.sim.reset()


def ends_xfer(b):
    if b.cam.isXferring():
        b.cam.endXfer()


def reopens(b):
    b.cam.close()
    b.cam.open()


def gpu_set_up(b):
    b.decoder.setupGPUDecode(pyksvlib.GPUSetup(WIDTH, HEIGHT))
    return b.decoder


def threaded(b):
    b.decoder.setNumDecodeThread(2)
    return b.decoder


def both_sequence_numbers(b):
    """Reads the sequence number of an NX-4 frame, then of a KR5 frame (another SDK call)."""
    b.usb.setResolution(64, 16)
    usb_data = b.usb.grab().data()
    return lambda: (b.decoder.extractSequenceNo(b.data),
                    b.decoder.extractSequenceNo(usb_data, 64, 16))


def xfer_running(b):
    b.cam.beginXfer(lambda frame: None)
    return b.cam


def closed(b):
    b.cam.close()
    return b.cam


def recipe(call, after=None):
    """`call(b)` prepares what the method needs and returns the call itself (no arguments);
    `after(b)` puts the bench back in working order, fault or not."""
    return call, after


P = functools.partial
c = "Camera."

RECIPES = {
    # CameraFactory
    "CameraFactory.detect": [recipe(lambda b: b.factory.detect)],
    "CameraFactory.detect2": [recipe(lambda b: b.factory.detect2)],
    "CameraFactory.create": [recipe(lambda b: lambda: b.cameras.append(b.factory.create()))],
    "CameraFactory.adapters": [recipe(lambda b: b.factory.adapters)],
    "CameraFactory.discovery": [recipe(lambda b: P(b.factory.discovery, ADAPTER))],
    "CameraFactory.forceSetNetworkSetting": [
        recipe(lambda b: P(b.factory.forceSetNetworkSetting, ADAPTER,
                           b.factory.discovery(ADAPTER)[0], True))],
    # Camera
    c + "open": [recipe(lambda b: closed(b).open, after=reopens)],
    c + "close": [recipe(lambda b: b.cam.close, after=reopens)],
    c + "resolution": [recipe(lambda b: b.cam.resolution)],
    c + "setResolution": [
        recipe(lambda b: P(b.cam.setResolution, WIDTH, HEIGHT)),
        recipe(lambda b: P(b.cam.setResolution, pyksvlib.Resolution(WIDTH, HEIGHT)))],
    c + "resolutionMax": [recipe(lambda b: b.cam.resolutionMax)],
    c + "resolutionLimit": [recipe(lambda b: b.cam.resolutionLimit)],
    c + "framerate": [recipe(lambda b: b.cam.framerate)],
    c + "framerateMax": [recipe(lambda b: b.cam.framerateMax)],
    c + "shutter": [recipe(lambda b: b.cam.shutter)],
    c + "framerateShutter": [recipe(lambda b: b.cam.framerateShutter)],
    c + "setFramerate": [recipe(lambda b: P(b.cam.setFramerate, 50))],
    c + "setShutter": [recipe(lambda b: P(b.cam.setShutter, 100))],
    c + "setFramerateShutter": [recipe(lambda b: P(b.cam.setFramerateShutter, 50, 100))],
    c + "colortype": [recipe(lambda b: b.cam.colortype)],
    c + "ringBufferCount": [recipe(lambda b: b.cam.ringBufferCount)],
    c + "setRingBufferCount": [recipe(lambda b: P(b.cam.setRingBufferCount, 16))],
    c + "xferTimeout": [recipe(lambda b: b.cam.xferTimeout)],
    c + "setXferTimeout": [recipe(lambda b: P(b.cam.setXferTimeout, 0, 0))],
    c + "beginXfer": [recipe(lambda b: P(b.cam.beginXfer, lambda frame: frame.data()),
                             after=ends_xfer)],
    c + "endXfer": [recipe(lambda b: xfer_running(b).endXfer, after=ends_xfer)],
    c + "isXferring": [recipe(lambda b: b.cam.isXferring)],
    c + "decoder": [recipe(lambda b: b.cam.decoder)],
    c + "grab": [recipe(lambda b: b.cam.grab)],
    c + "resetDevice": [recipe(lambda b: b.usb.resetDevice)],
    c + "resetSequenceNo": [recipe(lambda b: b.cam.resetSequenceNo)],
    c + "framerateLimit": [recipe(lambda b: b.cam.framerateLimit)],
    c + "fanState": [recipe(lambda b: b.cam.fanState)],
    c + "setFanState": [recipe(lambda b: P(b.cam.setFanState, b.cam.fanState()))],
    c + "sensorTemperature": [recipe(lambda b: b.cam.sensorTemperature)],
    c + "deviceName": [recipe(lambda b: b.cam.deviceName)],
    c + "modelCode": [recipe(lambda b: b.cam.modelCode)],
    c + "deviceVersion": [recipe(lambda b: b.cam.deviceVersion)],
    c + "serialNo": [recipe(lambda b: b.cam.serialNo)],
    c + "syncInMode": [recipe(lambda b: b.cam.syncInMode)],
    c + "setSyncInMode": [recipe(lambda b: P(b.cam.setSyncInMode, pyksvlib.KSV_SYNC_INTERNAL))],
    c + "syncOutSignal": [recipe(lambda b: b.cam.syncOutSignal)],
    c + "setSyncOutSignal": [recipe(lambda b: P(b.cam.setSyncOutSignal, b.cam.syncOutSignal()))],
    c + "syncOutDelay": [recipe(lambda b: b.cam.syncOutDelay)],
    c + "setSyncOutDelay": [recipe(lambda b: P(b.cam.setSyncOutDelay, 0))],
    c + "syncOutWidth": [recipe(lambda b: b.cam.syncOutWidth)],
    c + "setSyncOutWidth": [recipe(lambda b: P(b.cam.setSyncOutWidth, 1000))],
    c + "syncOutMagnification": [recipe(lambda b: b.cam.syncOutMagnification)],
    c + "setSyncOutMagnification": [recipe(lambda b: P(b.cam.setSyncOutMagnification, 1))],
    c + "ledMode": [recipe(lambda b: b.cam.ledMode)],
    c + "setLEDMode": [recipe(lambda b: P(b.cam.setLEDMode, b.cam.ledMode()))],
    c + "exposeTime": [recipe(lambda b: b.cam.exposeTime)],
    c + "minExposeTime": [recipe(lambda b: b.cam.minExposeTime)],
    c + "setExposeTime": [recipe(lambda b: P(b.cam.setExposeTime, 10_000_000, 10_000_000))],
    c + "isSupported": [recipe(lambda b: P(b.cam.isSupported, pyksvlib.KSV_CAP_SYNC_OUT_TIMES))],
    c + "syncOutTimes": [recipe(lambda b: b.cam.syncOutTimes)],
    c + "setSyncOutTimes": [recipe(lambda b: P(b.cam.setSyncOutTimes, b.cam.syncOutTimes()))],
    c + "syncInDelay": [recipe(lambda b: b.cam.syncInDelay)],
    c + "setSyncInDelay": [recipe(lambda b: P(b.cam.setSyncInDelay, 0))],
    c + "trigInDelay": [recipe(lambda b: b.cam.trigInDelay)],
    c + "setTrigInDelay": [recipe(lambda b: P(b.cam.setTrigInDelay, 0))],
    c + "trigOutWidth": [recipe(lambda b: b.cam.trigOutWidth)],
    c + "setTrigOutWidth": [recipe(lambda b: P(b.cam.setTrigOutWidth, 1000))],
    c + "exposeDelay": [recipe(lambda b: b.cam.exposeDelay)],
    c + "setExposeDelay": [recipe(lambda b: P(b.cam.setExposeDelay, 0))],
    c + "ppOutWidth": [recipe(lambda b: b.cam.ppOutWidth)],
    c + "setPPOutWidth": [recipe(lambda b: P(b.cam.setPPOutWidth, b.cam.ppOutWidth()))],
    c + "ppOutDelay": [recipe(lambda b: b.cam.ppOutDelay)],
    c + "setPPOutDelay": [recipe(lambda b: P(b.cam.setPPOutDelay, 0))],
    c + "generalOutSignal": [recipe(lambda b: P(b.cam.generalOutSignal, 0))],
    c + "setGeneralOutSignal": [
        recipe(lambda b: P(b.cam.setGeneralOutSignal, 0, b.cam.generalOutSignal(0)))],
    c + "supportedGeneralOutSignal": [
        recipe(lambda b: P(b.cam.supportedGeneralOutSignal, pyksvlib.VSYNC_POS))],
    c + "generalInSignal": [recipe(lambda b: P(b.cam.generalInSignal, 0))],
    c + "setGeneralInSignal": [
        recipe(lambda b: P(b.cam.setGeneralInSignal, 0, b.cam.generalInSignal(0)))],
    c + "supportedGeneralInSignal": [
        recipe(lambda b: P(b.cam.supportedGeneralInSignal, pyksvlib.TRIG_POS_IN))],
    c + "externalSyncStatus": [recipe(lambda b: b.cam.externalSyncStatus)],
    c + "setEPOCTime": [recipe(lambda b: P(b.cam.setEPOCTime, 2026, 1, 2, 3, 4, 5))],
    c + "setTimeOfDay": [recipe(lambda b: P(b.cam.setTimeOfDay, 1_767_323_045))],
    c + "macAddress": [recipe(lambda b: b.cam.macAddress)],
    c + "ipAddress": [recipe(lambda b: b.cam.ipAddress)],
    c + "setNetworkInfo": [recipe(lambda b: P(b.cam.setNetworkInfo, pyksvlib.DHCP_OFF))],
    c + "quantization2": [recipe(lambda b: b.cam.quantization2)],
    c + "setQuantization2": [recipe(lambda b: P(b.cam.setQuantization2, b.cam.quantization2()))],
    c + "quantization": [recipe(lambda b: b.cam.quantization)],
    c + "setQuantization": [recipe(lambda b: P(b.cam.setQuantization, b.cam.quantization()))],
    c + "xferDataSize": [recipe(lambda b: b.cam.xferDataSize)],
    c + "maxXferDataSize": [recipe(lambda b: b.cam.maxXferDataSize)],
    # Decoder
    "Decoder.quantization": [recipe(lambda b: b.decoder.quantization)],
    "Decoder.setQuantization": [
        recipe(lambda b: P(b.decoder.setQuantization, b.decoder.quantization()))],
    "Decoder.decode": [
        recipe(lambda b: P(b.decoder.decode, b.frame)),
        recipe(lambda b: P(threaded(b).decode, b.frame, 0, 0, 32, 16)),
        recipe(lambda b: P(b.decoder.decode, b.data, pyksvlib.Resolution(WIDTH, HEIGHT))),
        recipe(lambda b: P(threaded(b).decode, b.data, 0, 0, 32, 16))],
    "Decoder.numDecodeThread": [recipe(lambda b: b.decoder.numDecodeThread)],
    "Decoder.setNumDecodeThread": [recipe(lambda b: P(b.decoder.setNumDecodeThread, 2))],
    "Decoder.extractSequenceNo": [recipe(both_sequence_numbers)],
    "Decoder.extractNx4XferHeader": [recipe(lambda b: P(b.decoder.extractNx4XferHeader, b.data))],
    "Decoder.isColorData": [recipe(lambda b: P(b.decoder.isColorData, b.data))],
    "Decoder.decodeDCT": [
        recipe(lambda b: P(b.decoder.decodeDCT, b.data, 0, 0, 32, 16)),
        recipe(lambda b: P(b.decoder.decodeDCT, b.frame, 0, 0, 32, 16))],
    "Decoder.decodeDC": [
        recipe(lambda b: P(b.decoder.decodeDC, b.data, 0, 0, 4, 2)),
        recipe(lambda b: P(b.decoder.decodeDC, b.frame, 0, 0, 4, 2))],
    "Decoder.decodeGPU": [
        recipe(lambda b: P(gpu_set_up(b).decodeGPU, b.data)),
        recipe(lambda b: P(gpu_set_up(b).decodeGPU, b.frame))],
    "Decoder.getAvailableGPUProcess": [recipe(lambda b: b.decoder.getAvailableGPUProcess)],
    "Decoder.setupGPUDecode": [
        recipe(lambda b: P(b.decoder.setupGPUDecode, pyksvlib.GPUSetup(WIDTH, HEIGHT)))],
    "Decoder.teardownGPUDecode": [recipe(lambda b: gpu_set_up(b).teardownGPUDecode)],
    "Decoder.isSetupGPUDecode": [recipe(lambda b: b.decoder.isSetupGPUDecode)],
    "Decoder.getGPULastError": [recipe(lambda b: b.decoder.getGPULastError)],
    # module functions
    "setWhiteBalanceGain": [recipe(lambda b: P(pyksvlib.setWhiteBalanceGain, 1.0, 1.0, 1.0))],
    "timeCode2EPOC": [recipe(lambda b: P(pyksvlib.timeCode2EPOC, b.data))],
}

# Methods whose answer to a failed SDK call is not an exception: what they do instead.
SWALLOWS = {("Camera.close", "KSV_CloseDevice"): None,
            ("Camera.close", "KSV_IsXferring"): None,
            ("Decoder.getAvailableGPUProcess", "KSV_GetAvailableGPUProcess"): False}
# Codes that a method answers with a value (code 26: no GPU decoding set up).
ANSWERS = [("Decoder.isSetupGPUDecode", "KSV_IsSetupGPUDecode", 26, False)]


def counts(sim):
    return {name: sim.call_count(name) for name in SDK_FUNCTIONS}


def learn_calls():
    """Runs every recipe once: {(method, variant): sorted SDK functions it called}, and
    {(method, variant): error} for recipes that failed without a fault."""
    sim = Simulator()
    calls, errors = {}, {}
    for method, variants in RECIPES.items():
        for variant, (make, after) in enumerate(variants):
            bench = Bench(sim)
            try:
                call = make(bench)
                before = counts(sim)
                call()
                after_counts = counts(sim)
                calls[method, variant] = sorted(
                    name for name in SDK_FUNCTIONS if after_counts[name] > before[name])
                if after:
                    after(bench)
                bench.usable()
            except Exception as error:  # reported by test_every_recipe_runs_without_a_fault
                errors[method, variant] = repr(error)
            finally:
                bench.close()
    return calls, errors


CALLS, RECIPE_ERRORS = learn_calls()
CASES = [(method, variant, function, code)
         for (method, variant), functions in CALLS.items()
         for function in functions
         for code in CODES]


def bound_methods():
    names = {f"{cls.__name__}.{name}" for cls in
             (pyksvlib.CameraFactory, pyksvlib.Camera, pyksvlib.Decoder)
             for name in dir(cls) if not name.startswith("_")}
    return names | {name for name in dir(pyksvlib)
                    if type(getattr(pyksvlib, name)).__name__ == "builtin_function_or_method"}


def overloads(method):
    owner, _, name = method.rpartition(".")
    function = getattr(getattr(pyksvlib, owner) if owner else pyksvlib, name)
    return max(1, len(re.findall(rf"^\d+\. {name}\(", function.__doc__ or "", re.M)))


def test_every_bound_method_and_overload_has_a_recipe():
    assert set(RECIPES) == bound_methods()
    assert {m: len(v) for m, v in RECIPES.items()} == {m: overloads(m) for m in RECIPES}


def test_every_recipe_runs_without_a_fault():
    assert RECIPE_ERRORS == {}


def test_the_sweep_reaches_the_sdk_through_every_class():
    swept = {method.rpartition(".")[0] for method, _, _, _ in CASES}
    assert swept == {"CameraFactory", "Camera", "Decoder", ""}
    assert len(CASES) >= 2 * 100


def fault_case_id(case):
    method, variant, function, code = case
    return f"{method}[{variant}]-{function}-{code}"


@pytest.mark.parametrize("method, variant, function, code", CASES,
                         ids=[fault_case_id(case) for case in CASES])
def test_a_failed_sdk_call_raises_its_name_and_code_and_leaves_the_camera_usable(
        simulator, method, variant, function, code):
    make, after = RECIPES[method][variant]
    bench = Bench(simulator)
    try:
        call = make(bench)
        before = simulator.call_count(function)
        simulator.fail_call(function, code)
        if (method, function) in SWALLOWS:
            assert call() is SWALLOWS[method, function]
        else:
            with pytest.raises(KSVException) as raised:
                call()
            name = re.escape(function) + (r"\(GPU error=-?\d+\)" if function == "KSV_DecodeGPU"
                                          else "")
            assert re.fullmatch(f"{name}:{code} {re.escape(CODES[code])}", str(raised.value))
            assert raised.value.errorCode == code
        assert simulator.call_count(function) > before  # the fault was spent
        if after:
            after(bench)
        bench.usable()
    finally:
        bench.close()


@pytest.mark.parametrize("method, function, code, answer", ANSWERS)
def test_codes_that_a_method_answers_with_a_value(simulator, method, function, code, answer):
    (make, _), = RECIPES[method]
    bench = Bench(simulator)
    try:
        call = make(bench)
        simulator.fail_call(function, code)
        assert call() is answer
        bench.usable()
    finally:
        bench.close()
