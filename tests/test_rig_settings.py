"""Camera settings on the virtual rig: handles, per-model limits and capabilities."""

import ctypes

import pytest

from ksvsim_records import FramerateLimit, ResolutionLimit, c_int32, c_uint32, c_uint8

KR5_PIXEL_RATE = 1280 * 1024 * 500
NX4_PIXEL_RATE = 1246 * 1008 * 1000

# Every getter of a camera's settings, with the types of its outputs.
GETTERS = [
    ("KSV_GetResolution", c_int32, c_int32),
    ("KSV_GetMaxResolution", c_int32, c_int32),
    ("KSV_GetFramerateShutter", c_int32, c_int32),
    ("KSV_GetMaxFramerate", c_int32),
    ("KSV_GetExposeTime", c_int32, c_int32),
    ("KSV_GetRingBufferCount", c_int32),
    ("KSV_GetXferTimeOut", c_int32, c_int32),
    ("KSV_GetFanState", c_int32),
    ("KSV_GetLEDMode", c_int32),
    ("KSV_GetSyncInMode", c_int32, c_int32),
    ("KSV_GetSyncOutSignal", c_int32),
    ("KSV_GetSyncOutDelay", c_int32),
    ("KSV_GetSyncOutWidth", c_int32),
    ("KSV_GetSyncOutMagnification", c_int32),
    ("KSV_GetSyncOutTimes", c_int32),
    ("KSV_GetSyncInDelay", c_int32),
    ("KSV_GetTrigInDelay", c_int32),
    ("KSV_GetTrigOutWidth", c_int32),
    ("KSV_GetExposeDelay", c_int32),
    ("KSV_GetPPOutWidth", c_int32),
    ("KSV_GetPPOutDelay", c_int32),
    ("KSV_GetIPAddress", c_uint32),
]


def settings(sim, handle):
    """Everything the camera reports; a getter that the model lacks gives its code."""
    state = {name: sim.get(name, handle, *types) for name, *types in GETTERS}
    for port in range(2):
        state[f"out{port}"] = sim.get(
            "KSV_GetGeneralOutSignal", handle, c_int32, args=(c_int32(port),)
        )
        state[f"in{port}"] = sim.get(
            "KSV_GetGeneralInSignal", handle, c_int32, args=(c_int32(port),)
        )
    state["table"] = quantization(sim, handle)
    return state


def quantization(sim, handle):
    table = (ctypes.c_uint16 * 64)()
    assert sim.sdk("KSV_GetQuantization2", ctypes.c_void_p(handle), table) == 0
    return list(table)


@pytest.fixture
def kr5(sdk):
    return sdk, sdk.open_usb(0)


@pytest.fixture
def nx4(sdk):
    return sdk, sdk.open_network("192.168.10.10")


@pytest.fixture(params=["kr5", "nx4"])
def camera(request):
    return request.getfixturevalue(request.param)


def test_calls_need_an_open_handle(kr5):
    sim, handle = kr5
    assert sim.get("KSV_GetResolution", 0, c_int32, c_int32)[0] == 10
    assert sim.sdk("KSV_CloseDevice", ctypes.c_void_p(handle)) == 0
    assert sim.get("KSV_GetResolution", handle, c_int32, c_int32)[0] == 10
    assert sim.sdk("KSV_CloseDevice", ctypes.c_void_p(handle)) == 10
    assert sim.get("KSV_GetResolution", 0x1234567, c_int32, c_int32)[0] == 4
    # Reopened, the camera has a new handle and has kept its settings.
    assert sim.open_usb(0) != handle


def test_outputs_must_not_be_null(kr5):
    sim, handle = kr5
    assert sim.sdk("KSV_GetResolution", ctypes.c_void_p(handle), None, None) == 5


def test_is_xferring_reports_no_transfer(kr5):
    sim, handle = kr5
    assert sim.get("KSV_IsXferring", handle, c_uint32) == (0, [0])


# (setter, arguments, code) on a camera at its power-on settings: full resolution, 50 fps,
# shutter 1/100 s.
KR5_REFUSALS = [
    ("KSV_SetResolution", (1281, 1024), 6),  # off the width step
    ("KSV_SetResolution", (1280, 1028), 6),  # above the height
    ("KSV_SetResolution", (48, 16), 6),  # below the width
    ("KSV_SetFramerateShutter", (0, 100), 7),
    ("KSV_SetFramerateShutter", (10001, 20000), 7),  # above the model's frame rate
    ("KSV_SetFramerateShutter", (501, 1000), 7),  # above the pixel rate at full resolution
    ("KSV_SetFramerateShutter", (100, 50), 8),  # shutter below the frame rate
    ("KSV_SetFramerateShutter", (50, 600000), 8),  # exposure below the minimum
    ("KSV_SetExposeTime", (1999, 20000000 - 1999), 8),  # exposure below 2 us
    ("KSV_SetExposeTime", (19999500, 500), 8),  # non-exposure below 1 us
    ("KSV_SetExposeTime", (10000000, 9999999), 8),  # not the frame period of 20 ms
    ("KSV_SetRingBufferCount", (3,), 24),
    ("KSV_SetRingBufferCount", (65536,), 24),
    ("KSV_SetXferTimeOut", (-2, 0), 5),
    ("KSV_SetSyncOutDelay", (-1,), 5),
    ("KSV_SetSyncOutDelay", (100000001,), 5),
    ("KSV_SetSyncOutWidth", (0,), 5),
    ("KSV_SetSyncOutMagnification", (31,), 5),
    ("KSV_SetSyncOutTimes", (3,), 5),
    ("KSV_SetSyncInMode", (3, 0), 5),
    ("KSV_SetSyncInMode", (0, 2), 5),
    ("KSV_SetSyncInMode", (2, 0), 26),  # no PTP on the KR5
    ("KSV_SetFanState", (2,), 5),
    ("KSV_SetLEDMode", (2,), 5),
    ("KSV_SetQuantization", (64, 1), 5),
    ("KSV_SetPPOutWidth", (1000,), 26),
    ("KSV_SetGeneralOutSignal", (0, 0), 26),
    ("KSV_SetNetworkInfo", (0, 0), 26),
    ("KSV_SetEPOCTime", (2024, 1, 1, 0, 0, 0), 26),
]

NX4_REFUSALS = [
    ("KSV_SetResolution", (1245, 1008), 6),
    ("KSV_SetFramerateShutter", (1001, 2000), 7),
    ("KSV_SetGeneralOutSignal", (2, 0), 5),  # port 2 of two
    ("KSV_SetGeneralOutSignal", (0, 16), 5),
    ("KSV_SetGeneralOutSignal", (0, 10), 26),  # IRIG reset
    ("KSV_SetGeneralInSignal", (0, 8), 26),  # power-off
    ("KSV_SetEPOCTime", (2023, 2, 29, 12, 0, 0), 5),
    ("KSV_SetEPOCTime", (2024, 1, 1, 24, 0, 0), 5),
    ("KSV_SetEPOCTime", (1969, 12, 31, 23, 59, 59), 5),
]


@pytest.mark.parametrize(
    "model, setter, args, code",
    [("kr5", *refusal) for refusal in KR5_REFUSALS]
    + [("nx4", *refusal) for refusal in NX4_REFUSALS],
)
def test_refused_value_returns_its_code_and_changes_nothing(request, model, setter, args, code):
    sim, handle = request.getfixturevalue(model)
    before = settings(sim, handle)
    assert sim.set(setter, handle, *args) == code
    assert settings(sim, handle) == before


def test_clock_refuses_times_past_the_year_9999(nx4):
    sim, handle = nx4
    assert sim.sdk("KSV_SetTimeOfDay", ctypes.c_void_p(handle), ctypes.c_uint64(253402300800)) == 5
    assert sim.sdk("KSV_SetTimeOfDay", ctypes.c_void_p(handle), ctypes.c_uint64(253402300799)) == 0
    assert sim.set("KSV_SetEPOCTime", handle, 2024, 2, 29, 23, 59, 59) == 0


def test_frame_rate_follows_an_external_sync_signal(kr5):
    sim, handle = kr5
    assert sim.set("KSV_SetSyncInMode", handle, 1, 0) == 0
    assert sim.set("KSV_SetFramerateShutter", handle, 100, 200) == 25
    assert sim.set("KSV_SetFramerateShutter", handle, 50, 200) == 0  # the shutter alone may change
    assert sim.get("KSV_GetExternalSyncStatus", handle, c_int32, c_int32) == (0, [2, 0])


@pytest.mark.parametrize(
    "setter, args, getter, expected",
    [
        ("KSV_SetSyncOutDelay", (0,), "KSV_GetSyncOutDelay", [0]),
        ("KSV_SetSyncOutWidth", (100000000,), "KSV_GetSyncOutWidth", [100000000]),
        ("KSV_SetSyncOutMagnification", (0,), "KSV_GetSyncOutMagnification", [0]),
        ("KSV_SetSyncOutTimes", (257,), "KSV_GetSyncOutTimes", [257]),
        ("KSV_SetSyncInMode", (1, 1), "KSV_GetSyncInMode", [1, 1]),
        ("KSV_SetSyncInDelay", (500,), "KSV_GetSyncInDelay", [500]),
        ("KSV_SetTrigInDelay", (600,), "KSV_GetTrigInDelay", [600]),
        ("KSV_SetTrigOutWidth", (700,), "KSV_GetTrigOutWidth", [700]),
        ("KSV_SetExposeDelay", (800,), "KSV_GetExposeDelay", [800]),
        ("KSV_SetRingBufferCount", (4,), "KSV_GetRingBufferCount", [4]),
        ("KSV_SetRingBufferCount", (65535,), "KSV_GetRingBufferCount", [65535]),
        ("KSV_SetXferTimeOut", (-1, 0), "KSV_GetXferTimeOut", [-1, 0]),
        ("KSV_SetFanState", (0,), "KSV_GetFanState", [0]),
        ("KSV_SetLEDMode", (0,), "KSV_GetLEDMode", [0]),
    ],
)
def test_accepted_values_read_back(camera, setter, args, getter, expected):
    sim, handle = camera
    assert sim.set(setter, handle, *args) == 0
    types = [c_int32] * len(expected)
    assert sim.get(getter, handle, *types) == (0, expected)


# What puts the sync output's magnification back to x1 (True), and what leaves it (False).
MAGNIFICATION_CHANGES = {
    "frame rate": (("KSV_SetFramerateShutter", 100, 200), True),
    "same frame rate again": (("KSV_SetFramerateShutter", 500, 500), True),
    "refused frame rate": (("KSV_SetFramerateShutter", 0, 500), False),
    "exposure": (("KSV_SetExposeTime", 1000000, 1000000), True),
    "sync mode": (("KSV_SetSyncInMode", 1, 0), True),
    "same sync mode, other polarity": (("KSV_SetSyncInMode", 0, 1), False),
    "sync output width": (("KSV_SetSyncOutWidth", 2000), True),
    "same sync output width": (("KSV_SetSyncOutWidth", 1000), False),
    "sync output delay": (("KSV_SetSyncOutDelay", 2000), False),
}


@pytest.mark.parametrize(
    "change, resets", MAGNIFICATION_CHANGES.values(), ids=list(MAGNIFICATION_CHANGES)
)
def test_sync_output_magnification_returns_to_x1_when_its_base_changes(kr5, change, resets):
    sim, handle = kr5
    assert sim.set("KSV_SetFramerateShutter", handle, 500, 500) == 0
    assert sim.set("KSV_SetSyncOutMagnification", handle, 4) == 0
    setter, *args = change
    sim.set(setter, handle, *args)
    assert sim.get("KSV_GetSyncOutMagnification", handle, c_int32) == (0, [1 if resets else 4])


@pytest.mark.parametrize(
    "port_setter, port_getter, port, kind",
    [
        ("KSV_SetGeneralOutSignal", "KSV_GetGeneralOutSignal", 1, 14),
        ("KSV_SetGeneralInSignal", "KSV_GetGeneralInSignal", 0, 6),
    ],
)
def test_nx4_ports_take_supported_signals(nx4, port_setter, port_getter, port, kind):
    sim, handle = nx4
    assert sim.set(port_setter, handle, port, kind) == 0
    assert sim.get(port_getter, handle, c_int32, args=(c_int32(port),)) == (0, [kind])


@pytest.mark.parametrize(
    "function, kind, supported",
    [
        ("KSV_GetSupportedGeneralOutSignal", 0, 1),
        ("KSV_GetSupportedGeneralOutSignal", 12, 0),
        ("KSV_GetSupportedGeneralInSignal", 2, 1),
        ("KSV_GetSupportedGeneralInSignal", 10, 0),
    ],
)
def test_nx4_reports_which_port_signals_it_supports(nx4, function, kind, supported):
    sim, handle = nx4
    assert sim.get(function, handle, c_uint8, args=(c_int32(kind),)) == (0, [supported])


@pytest.mark.parametrize(
    "model, pixel_rate, fps_max", [("kr5", KR5_PIXEL_RATE, 10000), ("nx4", NX4_PIXEL_RATE, 20000)]
)
def test_frame_rate_and_resolution_maxima_depend_on_each_other(request, model, pixel_rate, fps_max):
    sim, handle = request.getfixturevalue(model)
    _, (width, height) = sim.get("KSV_GetResolution", handle, c_int32, c_int32)
    assert sim.get("KSV_GetMaxFramerate", handle, c_int32) == (0, [pixel_rate // (width * height)])
    assert sim.set("KSV_SetResolution", handle, 640, 480) == 0
    _, (fps,) = sim.get("KSV_GetMaxFramerate", handle, c_int32)
    assert fps == min(fps_max, pixel_rate // (640 * 480))
    assert sim.set("KSV_SetFramerateShutter", handle, fps + 1, fps + 1) == 7
    assert sim.set("KSV_SetFramerateShutter", handle, fps, fps) == 0
    # At that frame rate the full width keeps only as many lines as the pixel rate allows.
    _, (max_width, max_height) = sim.get("KSV_GetMaxResolution", handle, c_int32, c_int32)
    limit = ResolutionLimit()
    assert sim.sdk("KSV_GetResolutionLimit", ctypes.c_void_p(handle), ctypes.byref(limit)) == 0
    assert max_width == limit.widthMax
    assert (
        fps * max_width * max_height
        <= pixel_rate
        < fps * max_width * (max_height + limit.heightStep)
    )
    assert sim.set("KSV_SetResolution", handle, max_width, max_height) == 0
    assert sim.set("KSV_SetResolution", handle, max_width, max_height + limit.heightStep) == 6
    # The smallest frame is bounded by the model's highest frame rate, not the pixel rate.
    assert sim.set("KSV_SetResolution", handle, limit.widthMin, limit.heightMin) == 0
    assert sim.get("KSV_GetMaxFramerate", handle, c_int32) == (0, [fps_max])


@pytest.mark.parametrize(
    "model, limits, framerates",
    [
        ("kr5", (1280, 1024, 64, 16, 16, 4), (1, 10000)),
        ("nx4", (1246, 1008, 96, 64, 2, 2), (1, 20000)),
    ],
)
def test_each_model_reports_its_limits(request, model, limits, framerates):
    sim, handle = request.getfixturevalue(model)
    resolution, framerate = ResolutionLimit(), FramerateLimit()
    assert sim.sdk("KSV_GetResolutionLimit", ctypes.c_void_p(handle), ctypes.byref(resolution)) == 0
    assert sim.sdk("KSV_GetFramerateLimit", ctypes.c_void_p(handle), ctypes.byref(framerate)) == 0
    assert tuple(getattr(resolution, name) for name, _ in ResolutionLimit._fields_) == limits
    assert (framerate.framerateMin, framerate.framerateMax) == framerates


@pytest.mark.parametrize("framerate, shutter", [(50, 100), (50, 50), (200, 1000), (1000, 1000)])
def test_exposure_follows_the_shutter_and_fills_the_frame_period(kr5, framerate, shutter):
    sim, handle = kr5
    assert sim.set("KSV_SetResolution", handle, 640, 512) == 0
    assert sim.set("KSV_SetFramerateShutter", handle, framerate, shutter) == 0
    _, (on, off) = sim.get("KSV_GetExposeTime", handle, c_int32, c_int32)
    assert on + off == 10**9 // framerate
    # At most the frame period less the KR5's minimum non-exposure of 1 us.
    assert on == min(10**9 // shutter, 10**9 // framerate - 1000)
    assert sim.get("KSV_GetFramerateShutter", handle, c_int32, c_int32) == (0, [framerate, shutter])


def test_set_exposure_gives_the_nearest_shutter(kr5):
    sim, handle = kr5
    assert sim.get("KSV_GetMinExposeTime", handle, c_int32, c_int32) == (0, [2000, 1000])
    assert sim.set("KSV_SetExposeTime", handle, 7000000, 13000000) == 0
    assert sim.get("KSV_GetFramerateShutter", handle, c_int32, c_int32) == (0, [50, 143])
    assert sim.get("KSV_GetExposeTime", handle, c_int32, c_int32) == (0, [7000000, 13000000])


# The JPEG luminance table at quality 90, row by row.
DEFAULT_TABLE_ROWS = [
    [3, 2, 2, 3, 5, 8, 10, 12],
    [2, 2, 3, 4, 5, 12, 12, 11],
    [3, 3, 3, 5, 8, 11, 14, 11],
    [3, 3, 4, 6, 10, 17, 16, 12],
    [4, 4, 7, 11, 14, 22, 21, 15],
    [5, 7, 11, 13, 16, 21, 23, 18],
    [10, 13, 16, 17, 21, 24, 24, 20],
    [14, 18, 19, 20, 22, 20, 21, 20],
]


def entries(sim, handle):
    values = []
    for index in range(64):
        value = ctypes.c_uint16()
        assert (
            sim.sdk(
                "KSV_GetQuantization", ctypes.c_void_p(handle), c_uint32(index), ctypes.byref(value)
            )
            == 0
        )
        values.append(value.value)
    return values


def test_quantization_table_starts_jpeg_like_in_row_major_order(camera):
    sim, handle = camera
    expected = [value for row in DEFAULT_TABLE_ROWS for value in row]
    assert quantization(sim, handle) == expected
    assert entries(sim, handle) == expected


def test_quantization_setters_and_getters_agree(camera):
    sim, handle = camera
    table = [(7 * i) % 300 for i in range(64)]
    assert (
        sim.sdk("KSV_SetQuantization2", ctypes.c_void_p(handle), (ctypes.c_uint16 * 64)(*table))
        == 0
    )
    assert entries(sim, handle) == table
    assert (
        sim.sdk("KSV_SetQuantization", ctypes.c_void_p(handle), c_uint32(9), ctypes.c_uint16(65535))
        == 0
    )
    table[9] = 65535
    assert quantization(sim, handle) == table


CAPABILITIES = {
    "RESET_DEVICE": 0,
    "SYNC_OUT_SIGNAL": 2,
    "PP_OUT": 9,
    "EPOC_TIME": 11,
    "MAC_ADDRESS": 13,
    "NETWORK_INFO": 15,
    "GENERAL_IO": 17,
    "FAN": 21,
}


@pytest.mark.parametrize(
    "model, supported",
    [
        ("kr5", {"RESET_DEVICE", "SYNC_OUT_SIGNAL", "FAN"}),
        (
            "nx4",
            {
                "SYNC_OUT_SIGNAL",
                "PP_OUT",
                "EPOC_TIME",
                "MAC_ADDRESS",
                "NETWORK_INFO",
                "GENERAL_IO",
                "FAN",
            },
        ),
    ],
)
def test_capabilities_per_model(request, model, supported):
    sim, handle = request.getfixturevalue(model)
    answers = {
        name: sim.get("KSV_IsSupported", handle, c_uint8, args=(c_int32(value),))[1][0]
        for name, value in CAPABILITIES.items()
    }
    assert {name for name, flag in answers.items() if flag} == supported


def test_kr5_lacks_network_and_general_io_functions(kr5):
    sim, handle = kr5
    assert sim.get("KSV_GetIPAddress", handle, c_uint32)[0] == 26
    assert sim.sdk("KSV_GetMacAddress", ctypes.c_void_p(handle), (c_uint8 * 6)()) == 26
    assert sim.get("KSV_GetGeneralInSignal", handle, c_int32, args=(c_int32(0),))[0] == 26
    assert sim.get("KSV_GetSupportedGeneralOutSignal", handle, c_uint8, args=(c_int32(0),))[0] == 26
    assert sim.get("KSV_GetPPOutDelay", handle, c_int32)[0] == 26


def test_usb_camera_resets_to_its_power_on_settings_and_stays_open(kr5):
    sim, handle = kr5
    before = settings(sim, handle)
    assert sim.set("KSV_SetResolution", handle, 640, 480) == 0
    assert sim.set("KSV_SetSyncOutDelay", handle, 1000) == 0
    assert sim.sdk("KSV_ResetDevice", c_int32(0)) == 0
    assert settings(sim, handle) == before
    assert sim.sdk("KSV_ResetDevice", c_int32(5)) == 3


def test_identity_per_model(sdk):
    # (handle, name "KR5"/"NX4" packed, model code, version, serial)
    cameras = [
        (sdk.open_usb(0), 0x4B5235, 0x0501, 0x0102, 5100000),
        (sdk.open_network("192.168.10.10"), 0x4E5834, 0x0401, 0x0203, 4000000000 + 0x0A10),
        (sdk.open_network("192.168.10.11"), 0x4E5834, 0x0402, 0x0203, 4000000000 + 0x0A11),
    ]
    for handle, name, code, version, serial in cameras:
        assert sdk.get("KSV_GetDeviceName", handle, c_int32) == (0, [name])
        assert sdk.get("KSV_GetDeviceType", handle, c_int32) == (0, [code])
        assert sdk.get("KSV_GetDeviceVersion", handle, c_int32) == (0, [version])
        assert sdk.get("KSV_GetSerialNo", handle, ctypes.c_uint64) == (0, [serial])
        _, (celsius,) = sdk.get("KSV_GetSensorTemperature", handle, c_int32)
        assert 25 <= celsius <= 61
