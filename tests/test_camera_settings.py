"""Camera's image, timing, buffer and device-information methods against the simulator."""

import re

import pytest

import camera_docstrings as docs
import pyksvlib
from pyksvlib import KSVException, Resolution, WrapperException

MONO_IP, COLOR_IP = "192.168.10.10", "192.168.10.11"

# The default rig without the discovery wait, and a KR5 at device number 3.
RIG = """
adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
kr5 0 mono
kr5 3 mono
nx4 mono 192.168.10.10 02:00:00:00:0A:10
nx4 color 192.168.10.11 02:00:00:00:0A:11
discovery-timeout 0
"""

# Every SDK function that the methods under test may call.
SDK_FUNCTIONS = [
    "KSV_GetResolution", "KSV_SetResolution", "KSV_GetMaxResolution", "KSV_GetResolutionLimit",
    "KSV_GetFramerateLimit", "KSV_GetFramerateShutter", "KSV_SetFramerateShutter",
    "KSV_GetMaxFramerate", "KSV_GetColorType", "KSV_GetRingBufferCount",
    "KSV_SetRingBufferCount", "KSV_GetXferTimeOut", "KSV_SetXferTimeOut", "KSV_ResetDevice",
    "KSV_ResetSequenceNo", "KSV_GetFanState", "KSV_SetFanState", "KSV_GetSensorTemperature",
    "KSV_GetDeviceName", "KSV_GetDeviceType", "KSV_GetDeviceVersion", "KSV_GetSerialNo",
]

CAMERAS = {"kr5": {"deviceNo": 0}, "nx4-mono": {"ip": MONO_IP}, "nx4-color": {"ip": COLOR_IP}}


class Index:
    """An object with an integer value that is not an int."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def as_long_long(value):
    """The signed 64-bit number with the bits of an unsigned one, as the control interface takes."""
    return value - (1 << 64) if value >= 1 << 63 else value


class Calls:
    """Counts the simulator's SDK calls from the moment it is made."""

    def __init__(self, sim):
        self.sim = sim
        self.start = {name: sim.call_count(name) for name in SDK_FUNCTIONS}

    def __getitem__(self, name):
        return self.sim.call_count(name) - self.start[name]

    def total(self):
        return sum(self[name] for name in SDK_FUNCTIONS)


@pytest.fixture
def factory(sim):
    assert sim.load_rig(RIG) == 0, sim.last_error()
    return pyksvlib.CameraFactory()


@pytest.fixture
def camera(factory, sim):
    """The open KR5 at device number 0."""
    return factory.create(0)


@pytest.fixture
def handle(camera, sim):
    """The SDK handle of `camera`, from the table read of its open."""
    return int(sim.last_call("KSV_GetQuantization2").split("=")[1])


@pytest.fixture(params=list(CAMERAS))
def any_camera(request, factory):
    """Each camera of the default rig, open."""
    return factory.create(**CAMERAS[request.param])


def sent(handle, arguments=""):
    return f"handle={handle} {arguments}".strip()


# ---------------------------------------------------------------------------------------------
# Getters: the SDK's outputs, read back exactly


def size(resolution):
    return resolution.width, resolution.height


def rates(record):
    return record.limitMin, record.limitMax


def limits(record):
    return ((record.limitW.min, record.limitW.max, record.limitW.step),
            (record.limitH.min, record.limitH.max, record.limitH.step))


GETTERS = [
    ("resolution", lambda c: size(c.resolution()), "KSV_GetResolution",
     {"width": 1000, "height": -3}, (1000, -3)),
    ("resolutionMax", lambda c: size(c.resolutionMax()),
     "KSV_GetMaxResolution", {"width": 2**31 - 1, "height": -2**31}, (2**31 - 1, -2**31)),
    ("resolutionLimit", lambda c: limits(c.resolutionLimit()), "KSV_GetResolutionLimit",
     {"widthMax": 11, "heightMax": 12, "widthMin": 13, "heightMin": 14, "widthStep": 15,
      "heightStep": 16}, ((13, 11, 15), (14, 12, 16))),
    ("framerateLimit", lambda c: rates(c.framerateLimit()),
     "KSV_GetFramerateLimit", {"framerateMin": 3, "framerateMax": 70000}, (3, 70000)),
    ("framerate", lambda c: c.framerate(), "KSV_GetFramerateShutter",
     {"framerate": 123, "shutter": 456}, 123),
    ("shutter", lambda c: c.shutter(), "KSV_GetFramerateShutter",
     {"framerate": 123, "shutter": 456}, 456),
    ("framerateShutter", lambda c: c.framerateShutter(), "KSV_GetFramerateShutter",
     {"framerate": 123, "shutter": 456}, (123, 456)),
    ("framerateMax", lambda c: c.framerateMax(), "KSV_GetMaxFramerate", {"framerate": 777}, 777),
    ("ringBufferCount", lambda c: c.ringBufferCount(), "KSV_GetRingBufferCount",
     {"count": -2**31}, -2**31),
    # an infinite time-out is reported as -1, the same 32 bits
    ("xferTimeout", lambda c: c.xferTimeout(), "KSV_GetXferTimeOut",
     {"single": -1, "continuous": 4000}, (-1, 4000)),
    ("fanState 1", lambda c: c.fanState(), "KSV_GetFanState", {"state": 1}, True),
    ("fanState 2", lambda c: c.fanState(), "KSV_GetFanState", {"state": 2}, True),
    ("fanState -1", lambda c: c.fanState(), "KSV_GetFanState", {"state": -1}, True),
    ("fanState 0", lambda c: c.fanState(), "KSV_GetFanState", {"state": 0}, False),
    ("sensorTemperature", lambda c: c.sensorTemperature(), "KSV_GetSensorTemperature",
     {"temperature": -40}, -40),
    ("deviceName", lambda c: c.deviceName(), "KSV_GetDeviceName", {"name": -7}, -7),
    ("modelCode", lambda c: c.modelCode(), "KSV_GetDeviceType", {"code": 0x7FFFFFFF}, 0x7FFFFFFF),
    ("deviceVersion", lambda c: c.deviceVersion(), "KSV_GetDeviceVersion", {"version": -2}, -2),
    ("serialNo above 2^32", lambda c: c.serialNo(), "KSV_GetSerialNo",
     {"serialNo": 4000002576}, 4000002576),
    ("serialNo above 2^63", lambda c: c.serialNo(), "KSV_GetSerialNo",
     {"serialNo": as_long_long(2**63 + 5)}, 2**63 + 5),
    ("serialNo 2^64-1", lambda c: c.serialNo(), "KSV_GetSerialNo",
     {"serialNo": as_long_long(2**64 - 1)}, 2**64 - 1),
]


@pytest.mark.parametrize("get, function, outputs, expected",
                         [row[1:] for row in GETTERS], ids=[row[0] for row in GETTERS])
def test_getters_return_what_the_sdk_reports(camera, handle, sim, get, function, outputs, expected):
    for field, value in outputs.items():
        sim.set_output(function, field, value)
    calls = Calls(sim)
    result = get(camera)
    assert result == expected
    assert type(result) is type(expected)
    assert sim.last_call(function) == sent(handle)
    assert calls.total() == calls[function] == 1


@pytest.mark.parametrize("value, name", [(0, "KSV_COLOR_MONO"), (1, "KSV_COLOR_COLOR"),
                                         (7, "???")])
def test_colortype_is_a_member_of_its_enumeration(camera, sim, value, name):
    sim.set_output("KSV_GetColorType", "colorType", value)
    result = camera.colortype()
    assert type(result) is pyksvlib.KSV_COLOR_TYPE
    assert (result.value, result.name) == (value, name)


# ---------------------------------------------------------------------------------------------
# Setters: what the SDK receives


SETTERS = [
    ("setResolution size", lambda c: c.setResolution(640, 480), "KSV_SetResolution",
     "width=640 height=480", None),
    ("setResolution record", lambda c: c.setResolution(Resolution(320, 240)), "KSV_SetResolution",
     "width=320 height=240", None),
    ("setResolution 32-bit", lambda c: c.setResolution(2**31 - 1, 2**31 - 1), "KSV_SetResolution",
     "width=2147483647 height=2147483647", 6),
    ("setFramerateShutter", lambda c: c.setFramerateShutter(200, 400), "KSV_SetFramerateShutter",
     "framerate=200 shutter=400", None),
    ("setRingBufferCount", lambda c: c.setRingBufferCount(4), "KSV_SetRingBufferCount",
     "count=4", None),
    ("setRingBufferCount index", lambda c: c.setRingBufferCount(Index(70)),
     "KSV_SetRingBufferCount", "count=70", None),
    # the module leaves the bounds to the SDK
    ("setRingBufferCount -2^31", lambda c: c.setRingBufferCount(-2**31), "KSV_SetRingBufferCount",
     "count=-2147483648", 24),
    ("setRingBufferCount 65536", lambda c: c.setRingBufferCount(65536), "KSV_SetRingBufferCount",
     "count=65536", 24),
    ("setXferTimeout", lambda c: c.setXferTimeout(-1, 0), "KSV_SetXferTimeOut",
     "single=-1 continuous=0", None),
    ("setXferTimeout 2^31-1", lambda c: c.setXferTimeout(0, 2**31 - 1), "KSV_SetXferTimeOut",
     "single=0 continuous=2147483647", None),
    ("setFanState True", lambda c: c.setFanState(True), "KSV_SetFanState", "state=1", None),
    ("setFanState 5", lambda c: c.setFanState(5), "KSV_SetFanState", "state=1", None),
    ("setFanState False", lambda c: c.setFanState(False), "KSV_SetFanState", "state=0", None),
    ("setFanState None", lambda c: c.setFanState(None), "KSV_SetFanState", "state=0", None),
    ("resetSequenceNo", lambda c: c.resetSequenceNo(), "KSV_ResetSequenceNo", "", None),
]


@pytest.mark.parametrize("call, function, arguments, refused",
                         [row[1:] for row in SETTERS], ids=[row[0] for row in SETTERS])
def test_setters_send_their_arguments(camera, handle, sim, call, function, arguments, refused):
    calls = Calls(sim)
    if refused is None:
        assert call(camera) is None
    else:
        with pytest.raises(KSVException) as raised:
            call(camera)
        assert raised.value.errorCode == refused
    assert sim.last_call(function) == sent(handle, arguments)
    assert calls.total() == calls[function] == 1


READ_FIRST = [
    # (method, argument, current frame rate and shutter, frame rate and shutter sent, refused)
    ("setFramerate", 80, (50, 100), (80, 100), None),  # below the shutter: the shutter stays
    ("setFramerate", 100, (50, 100), (100, 100), None),  # equal: the shutter stays
    ("setFramerate", 150, (50, 100), (150, 150), None),  # above: the shutter follows
    ("setFramerate", 60, (1000, 100), (60, 100), None),  # the current frame rate plays no part
    ("setShutter", 2000, (50, 100), (50, 2000), None),
    ("setShutter", 30, (50, 100), (50, 30), 8),  # below the frame rate: for the SDK to refuse
    ("setShutter", 100, (400, 1000), (400, 100), 8),
]


@pytest.mark.parametrize("method, value, current, expected, refused", READ_FIRST)
def test_set_framerate_and_shutter_read_the_current_pair_first(camera, handle, sim, method, value,
                                                               current, expected, refused):
    sim.set_output("KSV_GetFramerateShutter", "framerate", current[0])
    sim.set_output("KSV_GetFramerateShutter", "shutter", current[1])
    calls = Calls(sim)
    if refused is None:
        getattr(camera, method)(value)
    else:
        with pytest.raises(KSVException) as raised:
            getattr(camera, method)(value)
        assert raised.value.errorCode == refused
    assert sim.last_call("KSV_SetFramerateShutter") == sent(
        handle, f"framerate={expected[0]} shutter={expected[1]}")
    assert (calls["KSV_GetFramerateShutter"], calls["KSV_SetFramerateShutter"]) == (1, 1)


@pytest.mark.parametrize("method, value", [("setFramerate", 0), ("setFramerate", -2**31),
                                           ("setShutter", 0), ("setShutter", -1)])
def test_set_framerate_and_shutter_check_after_the_read(camera, sim, method, value):
    calls = Calls(sim)
    with pytest.raises(WrapperException, match=r"^framerate and shutter must be positive\.$"):
        getattr(camera, method)(value)
    assert (calls["KSV_GetFramerateShutter"], calls["KSV_SetFramerateShutter"]) == (1, 0)

    # a failing read is reported even for an argument that the check refuses
    sim.fail_call("KSV_GetFramerateShutter", 15)
    with pytest.raises(KSVException) as raised:
        getattr(camera, method)(value)
    assert str(raised.value).startswith("KSV_GetFramerateShutter:15 ")
    assert calls["KSV_SetFramerateShutter"] == 0


ARGUMENT_ERRORS = [
    (lambda c: c.setResolution(0, 480), "resolution width and height must be positive."),
    (lambda c: c.setResolution(640, -1), "resolution width and height must be positive."),
    (lambda c: c.setResolution(-2**31, 0), "resolution width and height must be positive."),
    (lambda c: c.setResolution(Resolution(640, 0)),
     "resolution width and height must be positive."),
    (lambda c: c.setResolution(Resolution(0, 480)),
     "resolution width and height must be positive."),
    (lambda c: c.setFramerateShutter(0, 100), "framerate and shutter must be positive."),
    (lambda c: c.setFramerateShutter(100, 0), "framerate and shutter must be positive."),
    (lambda c: c.setFramerateShutter(-1, -1), "framerate and shutter must be positive."),
]


@pytest.mark.parametrize("call, message", ARGUMENT_ERRORS)
def test_argument_errors_make_no_sdk_call(camera, sim, call, message):
    calls = Calls(sim)
    with pytest.raises(WrapperException) as raised:
        call(camera)
    assert str(raised.value) == message
    assert not hasattr(raised.value, "errorCode")
    assert calls.total() == 0


CONVERSION_ERRORS = [
    lambda c: c.setFramerate(100.5),
    lambda c: c.setFramerate(2**31),
    lambda c: c.setFramerate(-2**31 - 1),
    lambda c: c.setFramerate("100"),
    lambda c: c.setShutter(100.0),
    lambda c: c.setFramerateShutter(100, 2**31),
    lambda c: c.setResolution(640),
    lambda c: c.setResolution(640, 480.0),
    lambda c: c.setResolution((640, 480)),
    lambda c: c.setResolution(width=640, height=480),
    lambda c: c.setResolution(resolution=Resolution(640, 480)),
    lambda c: c.setRingBufferCount(None),
    lambda c: c.setRingBufferCount(Index(2**31)),
    lambda c: c.setXferTimeout(pyksvlib.KSV_XFER_TIMEOUT_INFINITE, 0),
    lambda c: c.setXferTimeout(0, pyksvlib.KSV_XFER_TIMEOUT_INFINITE),
    lambda c: c.setXferTimeout(single=0, continuous=0),
    lambda c: c.setFanState(),
    lambda c: c.framerate(1),
    lambda c: c.serialNo(0),
]


@pytest.mark.parametrize("call", CONVERSION_ERRORS)
def test_arguments_that_do_not_convert_are_refused_by_the_binding(camera, sim, call):
    calls = Calls(sim)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        call(camera)
    assert calls.total() == 0


# ---------------------------------------------------------------------------------------------
# SDK failures


FAILURES = [
    (lambda c: c.resolution(), "KSV_GetResolution"),
    (lambda c: c.setResolution(640, 480), "KSV_SetResolution"),
    (lambda c: c.setResolution(Resolution(640, 480)), "KSV_SetResolution"),
    (lambda c: c.resolutionMax(), "KSV_GetMaxResolution"),
    (lambda c: c.resolutionLimit(), "KSV_GetResolutionLimit"),
    (lambda c: c.framerateLimit(), "KSV_GetFramerateLimit"),
    (lambda c: c.framerate(), "KSV_GetFramerateShutter"),
    (lambda c: c.framerateMax(), "KSV_GetMaxFramerate"),
    (lambda c: c.shutter(), "KSV_GetFramerateShutter"),
    (lambda c: c.framerateShutter(), "KSV_GetFramerateShutter"),
    (lambda c: c.setFramerate(100), "KSV_GetFramerateShutter"),
    (lambda c: c.setFramerate(100), "KSV_SetFramerateShutter"),
    (lambda c: c.setShutter(200), "KSV_GetFramerateShutter"),
    (lambda c: c.setShutter(200), "KSV_SetFramerateShutter"),
    (lambda c: c.setFramerateShutter(100, 200), "KSV_SetFramerateShutter"),
    (lambda c: c.colortype(), "KSV_GetColorType"),
    (lambda c: c.ringBufferCount(), "KSV_GetRingBufferCount"),
    (lambda c: c.setRingBufferCount(32), "KSV_SetRingBufferCount"),
    (lambda c: c.xferTimeout(), "KSV_GetXferTimeOut"),
    (lambda c: c.setXferTimeout(10, 20), "KSV_SetXferTimeOut"),
    (lambda c: c.resetDevice(), "KSV_ResetDevice"),
    (lambda c: c.resetSequenceNo(), "KSV_ResetSequenceNo"),
    (lambda c: c.fanState(), "KSV_GetFanState"),
    (lambda c: c.setFanState(True), "KSV_SetFanState"),
    (lambda c: c.sensorTemperature(), "KSV_GetSensorTemperature"),
    (lambda c: c.deviceName(), "KSV_GetDeviceName"),
    (lambda c: c.modelCode(), "KSV_GetDeviceType"),
    (lambda c: c.deviceVersion(), "KSV_GetDeviceVersion"),
    (lambda c: c.serialNo(), "KSV_GetSerialNo"),
]


@pytest.mark.parametrize("call, function", FAILURES,
                         ids=[f"{i}-{row[1]}" for i, row in enumerate(FAILURES)])
@pytest.mark.parametrize("code", [12, 37])
def test_sdk_failures_raise_under_the_function_name(camera, sim, call, function, code):
    sim.fail_call(function, code)
    with pytest.raises(KSVException) as raised:
        call(camera)
    assert raised.value.errorCode == code
    assert str(raised.value).startswith(f"{function}:{code} ")
    assert sim.call_count(function) > 0


def test_a_camera_that_is_not_open_reaches_the_sdk_with_handle_0(factory, sim):
    camera = factory.create(openAuto=False)
    with pytest.raises(KSVException) as raised:
        camera.resolution()
    assert str(raised.value) == "KSV_GetResolution:10 the device is not open."
    assert raised.value.errorCode == 10
    for call, function in [(lambda: camera.setResolution(640, 480), "KSV_SetResolution"),
                           (lambda: camera.setFramerate(100), "KSV_GetFramerateShutter"),
                           (lambda: camera.serialNo(), "KSV_GetSerialNo"),
                           (lambda: camera.resetSequenceNo(), "KSV_ResetSequenceNo")]:
        with pytest.raises(KSVException, match=f"^{function}:10 ") as raised:
            call()
        assert sim.last_call(function).startswith("handle=0")


# ---------------------------------------------------------------------------------------------
# resetDevice


@pytest.mark.parametrize("ip", [MONO_IP, COLOR_IP])
def test_reset_device_refuses_a_network_camera_without_asking_the_sdk(factory, sim, ip):
    camera = factory.create(ip=ip)
    calls = Calls(sim)
    with pytest.raises(KSVException) as raised:
        camera.resetDevice()
    assert raised.value.errorCode == 26
    assert str(raised.value) == "KSV_ResetDevice:26 this function is not supported."
    assert calls.total() == 0
    assert camera.resolution().width == 1246  # still usable


def test_reset_device_resets_a_usb_camera_by_number_even_when_not_open(factory, sim):
    closed = factory.create(3, openAuto=False)
    closed.resetDevice()
    assert sim.last_call("KSV_ResetDevice") == "deviceNo=3"

    camera = factory.create(0)
    camera.setResolution(640, 480)
    camera.setRingBufferCount(100)
    camera.resetDevice()
    assert sim.last_call("KSV_ResetDevice") == "deviceNo=0"
    # back at its power-on settings, and still open
    resolution = camera.resolution()
    assert (resolution.width, resolution.height) == (1280, 1024)
    assert camera.ringBufferCount() == 16


# ---------------------------------------------------------------------------------------------
# Every camera of the default rig


IDENTITY = {
    # colour type, name, model code, version, serial number, width and height limits, frame rates
    "kr5": (pyksvlib.KSV_COLOR_MONO, 0x4B5235, 0x0501, 0x0102, 5100000,
            ((64, 1280, 16), (16, 1024, 4)), (1, 10000)),
    "nx4-mono": (pyksvlib.KSV_COLOR_MONO, 0x4E5834, 0x0401, 0x0203, 4000002576,
                 ((96, 1246, 2), (64, 1008, 2)), (1, 20000)),
    "nx4-color": (pyksvlib.KSV_COLOR_COLOR, 0x4E5834, 0x0402, 0x0203, 4000002577,
                  ((96, 1246, 2), (64, 1008, 2)), (1, 20000)),
}


def test_each_camera_reports_its_identity_and_limits(any_camera, request):
    kind = request.node.callspec.params["any_camera"]
    assert (any_camera.colortype(), any_camera.deviceName(), any_camera.modelCode(),
            any_camera.deviceVersion(), any_camera.serialNo(),
            limits(any_camera.resolutionLimit()),
            rates(any_camera.framerateLimit())) == IDENTITY[kind]
    assert -50 < any_camera.sensorTemperature() < 100


def test_each_camera_keeps_what_is_set(any_camera):
    camera = any_camera
    camera.setResolution(640, 480)
    assert size(camera.resolution()) == (640, 480)
    camera.setResolution(Resolution(320, 240))
    assert size(camera.resolution()) == (320, 240)
    assert size(camera.resolutionMax())[0] == camera.resolutionLimit().limitW.max

    camera.setFramerateShutter(200, 400)
    assert camera.framerateShutter() == (200, 400)
    assert (camera.framerate(), camera.shutter()) == (200, 400)
    camera.setFramerate(300)
    assert camera.framerateShutter() == (300, 400)
    camera.setFramerate(500)
    assert camera.framerateShutter() == (500, 500)
    camera.setShutter(1000)
    assert camera.framerateShutter() == (500, 1000)
    assert camera.framerateMax() > 500

    for count in (4, 65535, 100):
        camera.setRingBufferCount(count)
        assert camera.ringBufferCount() == count
    for timeouts in ((250, -1), (0, 0), (-1, 1000)):
        camera.setXferTimeout(*timeouts)
        assert camera.xferTimeout() == timeouts
    for state in (False, True):
        camera.setFanState(state)
        assert camera.fanState() is state
    camera.resetSequenceNo()


REFUSED = [
    # (setter, the getter whose value must stay, the simulator's code)
    (lambda c: c.setResolution(641, 480), lambda c: size(c.resolution()), 6),  # off the step
    (lambda c: c.setResolution(Resolution(4096, 480)), lambda c: size(c.resolution()), 6),
    (lambda c: c.setFramerateShutter(50, 10), lambda c: c.framerateShutter(), 8),
    (lambda c: c.setFramerateShutter(100000, 100000), lambda c: c.framerateShutter(), 7),
    (lambda c: c.setFramerate(100000), lambda c: c.framerateShutter(), 7),
    (lambda c: c.setShutter(10), lambda c: c.framerateShutter(), 8),
    (lambda c: c.setRingBufferCount(3), lambda c: c.ringBufferCount(), 24),
    (lambda c: c.setRingBufferCount(65536), lambda c: c.ringBufferCount(), 24),
    (lambda c: c.setXferTimeout(-2, 0), lambda c: c.xferTimeout(), 5),
]


@pytest.mark.parametrize("set_value, get_value, code", REFUSED)
def test_each_camera_refuses_with_the_simulators_code_and_stays_usable(any_camera, set_value,
                                                                       get_value, code):
    before = get_value(any_camera)
    with pytest.raises(KSVException) as raised:
        set_value(any_camera)
    assert raised.value.errorCode == code
    assert get_value(any_camera) == before
    any_camera.setResolution(640, 480)
    assert size(any_camera.resolution()) == (640, 480)


# ---------------------------------------------------------------------------------------------
# Registration: order, signatures, docstrings

# Registrations 1 to 19 and 25 to 34; 20 to 24 slot in between setXferTimeout and resetDevice.
REGISTRATION_ORDER = [
    "open", "close", "resolution", "setResolution", "resolutionMax", "resolutionLimit",
    "framerate", "framerateMax", "shutter", "framerateShutter", "setFramerate", "setShutter",
    "setFramerateShutter", "colortype", "ringBufferCount", "setRingBufferCount", "xferTimeout",
    "setXferTimeout", "resetDevice", "resetSequenceNo", "framerateLimit", "fanState",
    "setFanState", "sensorTemperature", "deviceName", "modelCode", "deviceVersion", "serialNo",
]


def test_methods_are_registered_in_order():
    names = [name for name in vars(pyksvlib.Camera) if name in REGISTRATION_ORDER]
    assert names == REGISTRATION_ORDER


SIGNATURES = {
    # method: (parameters after self, result annotation)
    "resolution": ([], "Resolution"),
    "resolutionMax": ([], "Resolution"),
    "resolutionLimit": ([], "ResolutionLimit"),
    "framerate": ([], "int"),
    "framerateMax": ([], "int"),
    "shutter": ([], "int"),
    "framerateShutter": ([], "tuple[int, int]"),
    "setFramerate": (["arg0"], "None"),
    "setShutter": (["arg0"], "None"),
    "setFramerateShutter": (["arg0", "arg1"], "None"),
    "colortype": ([], "pyksvlib.KSV_COLOR_TYPE"),
    "ringBufferCount": ([], "int"),
    "setRingBufferCount": (["arg0"], "None"),
    "xferTimeout": ([], "tuple[int, int]"),
    "setXferTimeout": (["arg0", "arg1"], "None"),
    "resetDevice": ([], "None"),
    "resetSequenceNo": ([], "None"),
    "framerateLimit": ([], "FramerateLimit"),
    "fanState": ([], "bool"),
    "setFanState": (["arg0"], "None"),
    "sensorTemperature": ([], "int"),
    "deviceName": ([], "int"),
    "modelCode": ([], "int"),
    "deviceVersion": ([], "int"),
    "serialNo": ([], "int"),
}


def parameters_and_result(signature):
    match = re.fullmatch(r"\w+\((.*)\) -> (.+)", signature)
    assert match, signature
    names = re.findall(r"(?:^|, )(\w+): ", match.group(1))
    return names, match.group(2)


@pytest.mark.parametrize("method", list(SIGNATURES))
def test_signatures_show_unnamed_parameters(method):
    signature = getattr(pyksvlib.Camera, method).__doc__.split("\n", 1)[0]
    names, result = parameters_and_result(signature)
    assert names[0] == "self"
    assert (names[1:], result) == SIGNATURES[method]


def overload_signatures(doc):
    return re.findall(r"^\d\. (setResolution\(.*)$", doc, re.M)


def test_set_resolution_lists_the_width_and_height_overload_first():
    doc = pyksvlib.Camera.setResolution.__doc__
    first, second = overload_signatures(doc)
    assert parameters_and_result(first) == (["self", "arg0", "arg1"], "None")
    assert parameters_and_result(second) == (["self", "arg0"], "None")
    assert "arg0: Resolution" in second
    assert doc == (
        "setResolution(*args, **kwargs)\nOverloaded function.\n\n"
        f"1. {first}\n\n{docs.text(docs.SET_RESOLUTION_SIZE_DOC)}\n\n"
        f"2. {second}\n\n{docs.text(docs.SET_RESOLUTION_RECORD_DOC)}\n")


DOCSTRINGS = {
    "resolution": docs.RESOLUTION_DOC,
    "resolutionMax": docs.RESOLUTION_MAX_DOC,
    "resolutionLimit": docs.RESOLUTION_LIMIT_DOC,
    "framerate": docs.FRAMERATE_DOC,
    "framerateMax": docs.FRAMERATE_MAX_DOC,
    "shutter": docs.SHUTTER_DOC,
    "framerateShutter": docs.FRAMERATE_SHUTTER_DOC,
    "setFramerate": docs.SET_FRAMERATE_DOC,
    "setShutter": docs.SET_SHUTTER_DOC,
    "setFramerateShutter": docs.SET_FRAMERATE_SHUTTER_DOC,
    "colortype": docs.COLORTYPE_DOC,
    "ringBufferCount": docs.RING_BUFFER_COUNT_DOC,
    "setRingBufferCount": docs.SET_RING_BUFFER_COUNT_DOC,
    "xferTimeout": docs.XFER_TIMEOUT_DOC,
    "setXferTimeout": docs.SET_XFER_TIMEOUT_DOC,
    "resetDevice": docs.RESET_DEVICE_DOC,
    "resetSequenceNo": docs.RESET_SEQUENCE_NO_DOC,
    "framerateLimit": docs.FRAMERATE_LIMIT_DOC,
    "deviceName": docs.DEVICE_NAME_DOC,
    "modelCode": docs.MODEL_CODE_DOC,
    "deviceVersion": docs.DEVICE_VERSION_DOC,
    "serialNo": docs.SERIAL_NO_DOC,
}


@pytest.mark.parametrize("method", list(DOCSTRINGS))
def test_docstrings_equal_the_registered_texts(method):
    # pybind11 shows the generated signature, an empty line, the registered text and a line feed.
    signature, rest = getattr(pyksvlib.Camera, method).__doc__.split("\n", 1)
    assert signature.startswith(method + "(")
    assert rest == "\n" + docs.text(DOCSTRINGS[method]) + "\n"


@pytest.mark.parametrize("method", ["fanState", "setFanState", "sensorTemperature"])
def test_empty_docstrings_show_only_the_signature(method):
    doc = getattr(pyksvlib.Camera, method).__doc__
    assert doc.count("\n") == 1 and doc.endswith("\n")
    assert doc.startswith(method + "(self: pyksvlib.Camera")


# Widths of the docstrings, and the lines whose length is given instead (index: length).
WIDTHS = {name: (50, {}) for name in DOCSTRINGS}
WIDTHS.update(resetDevice=(46, {0: 45}), framerateLimit=(47, {}), resetSequenceNo=(50, {1: 44}))
SPLIT_OVERLOADS = {"setResolution width, height": docs.SET_RESOLUTION_SIZE_DOC,
                   "setResolution Resolution": docs.SET_RESOLUTION_RECORD_DOC}


@pytest.mark.parametrize("name, marked", list(DOCSTRINGS.items()) + list(SPLIT_OVERLOADS.items()))
def test_expected_texts_follow_the_layout_rule(name, marked):
    width, given = WIDTHS.get(name, (50, {}))
    lines = docs.text(marked).split("\n")
    assert lines.pop() == ""  # every line ends with a line feed
    assert lines[0].startswith('""') and lines[-1].rstrip() == '""'
    assert lines[1].strip() == "" or len(lines) == 2
    for index, line in enumerate(lines):
        if name == "resetSequenceNo" and index == 0:
            assert line == '""Reset the sequence number.' + "\t" * 4 + "   "
            continue
        expected = given.get(index, width - line.count('"'))
        assert len(line) == expected, (index, line)
