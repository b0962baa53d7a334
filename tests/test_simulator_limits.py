"""The limits and result codes that simulator/README.md states, each at its boundary and one step
beyond, in one table."""

import ctypes

import pytest

from ksvsim_records import GpuSetup

ILLEGAL_ARG = 5
ILLEGAL_RESOLUTION = 6
ILLEGAL_FRAMERATE = 7
ILLEGAL_SHUTTER = 8
RING_BUF_COUNT = 24
RIG_REFUSED = 1

FULL_KR5 = ("KSV_SetResolution", (1280, 1024))
FULL_NX4 = ("KSV_SetResolution", (1246, 1008))
PERIOD_50_FPS = 20_000_000  # ns, the power-on frame rate's


def boundaries(target, function, name, args, lowest, highest, code, step=1, setup=()):
    """Cases for the range of `name`: each stated end accepted, the value one step beyond
    refused with `code`. `args` makes the arguments from the value; an end of None is not
    stated."""
    cases = []
    for end, beyond in ((lowest, -step), (highest, step)):
        if end is None:
            continue
        for value, expected in ((end, 0), (end + beyond, code)):
            cases.append(case(target, function, args(value), expected, setup, f"{name}={value}"))
    return cases


def case(target, function, args, code, setup=(), label=""):
    short = function.replace("KSV_", "").replace("KSVSIM_", "")
    return pytest.param(target, setup, function, args, code,
                        id=f"{target or 'sdk'}-{short}-{label or args}")


def adapters(count):
    return "".join(
        f"adapter 10.0.{i}.1 255.255.255.0 0.0.0.0 02:00:00:00:0B:{i:02X}\n" for i in range(count)
    )


SMALLEST_KR5 = (("KSV_SetResolution", (64, 16)),)
SMALLEST_NX4 = (("KSV_SetResolution", (96, 64)),)

LIMITS = [
    # Resolution (6): the model's range on its step.
    *boundaries("kr5", "KSV_SetResolution", "width", lambda w: (w, 1024), 64, 1280,
                ILLEGAL_RESOLUTION, step=16),
    *boundaries("kr5", "KSV_SetResolution", "height", lambda h: (1280, h), 16, 1024,
                ILLEGAL_RESOLUTION, step=4),
    case("kr5", "KSV_SetResolution", (1272, 1024), ILLEGAL_RESOLUTION, label="width=1272"),
    case("kr5", "KSV_SetResolution", (1280, 1022), ILLEGAL_RESOLUTION, label="height=1022"),
    *boundaries("nx4", "KSV_SetResolution", "width", lambda w: (w, 1008), 96, 1246,
                ILLEGAL_RESOLUTION, step=2),
    *boundaries("nx4", "KSV_SetResolution", "height", lambda h: (1246, h), 64, 1008,
                ILLEGAL_RESOLUTION, step=2),
    case("nx4", "KSV_SetResolution", (1246, 1007), ILLEGAL_RESOLUTION, label="height=1007"),
    # Frame rate (7): the model's range at its smallest frame, the pixel rate at its largest.
    *boundaries("kr5", "KSV_SetFramerateShutter", "fps", lambda f: (f, f), 1, 10000,
                ILLEGAL_FRAMERATE, setup=SMALLEST_KR5),
    *boundaries("nx4", "KSV_SetFramerateShutter", "fps", lambda f: (f, f), 1, 20000,
                ILLEGAL_FRAMERATE, setup=SMALLEST_NX4),
    *boundaries("kr5", "KSV_SetFramerateShutter", "full-fps", lambda f: (f, f), None, 500,
                ILLEGAL_FRAMERATE, setup=(FULL_KR5,)),
    *boundaries("nx4", "KSV_SetFramerateShutter", "full-fps", lambda f: (f, f), None, 1000,
                ILLEGAL_FRAMERATE, setup=(FULL_NX4,)),
    # Shutter (8): at least the frame rate, at most 1 / minimum exposure.
    *boundaries("kr5", "KSV_SetFramerateShutter", "shutter", lambda s: (50, s), 50, 500_000,
                ILLEGAL_SHUTTER),
    *boundaries("nx4", "KSV_SetFramerateShutter", "shutter", lambda s: (50, s), 50, 1_000_000,
                ILLEGAL_SHUTTER),
    # Exposure (8): each part at least its minimum, together the frame period exactly.
    *boundaries("kr5", "KSV_SetExposeTime", "on",
                lambda on: (on, PERIOD_50_FPS - on), 2000, None, ILLEGAL_SHUTTER),
    *boundaries("kr5", "KSV_SetExposeTime", "off",
                lambda off: (PERIOD_50_FPS - off, off), 1000, None, ILLEGAL_SHUTTER),
    *boundaries("nx4", "KSV_SetExposeTime", "on",
                lambda on: (on, PERIOD_50_FPS - on), 1000, None, ILLEGAL_SHUTTER),
    *boundaries("nx4", "KSV_SetExposeTime", "off",
                lambda off: (PERIOD_50_FPS - off, off), 500, None, ILLEGAL_SHUTTER),
    case("kr5", "KSV_SetExposeTime", (10_000_000, 10_000_001), ILLEGAL_SHUTTER, label="long"),
    case("kr5", "KSV_SetExposeTime", (10_000_000, 9_999_999), ILLEGAL_SHUTTER, label="short"),
    # Ring buffer count (24).
    *boundaries("kr5", "KSV_SetRingBufferCount", "count", lambda n: (n,), 4, 65535,
                RING_BUF_COUNT),
    *boundaries("nx4", "KSV_SetRingBufferCount", "count", lambda n: (n,), 4, 65535,
                RING_BUF_COUNT),
    # Transfer time-outs (5): -1 (none) is the lowest.
    *boundaries("kr5", "KSV_SetXferTimeOut", "single", lambda t: (t, 0), -1, None,
                ILLEGAL_ARG),
    *boundaries("kr5", "KSV_SetXferTimeOut", "continuous", lambda t: (0, t), -1, None,
                ILLEGAL_ARG),
    # Signal delays 0 to 100,000,000 ns, pulse widths 100 to 100,000,000 ns (5).
    *[
        limit
        for target, setter in [
            ("kr5", "KSV_SetSyncOutDelay"),
            ("kr5", "KSV_SetSyncInDelay"),
            ("kr5", "KSV_SetTrigInDelay"),
            ("kr5", "KSV_SetExposeDelay"),
            ("nx4", "KSV_SetPPOutDelay"),
        ]
        for limit in boundaries(
            target, setter, "delay", lambda d: (d,), 0, 100_000_000, ILLEGAL_ARG
        )
    ],
    *[
        limit
        for target, setter in [
            ("kr5", "KSV_SetSyncOutWidth"),
            ("kr5", "KSV_SetTrigOutWidth"),
            ("nx4", "KSV_SetPPOutWidth"),
        ]
        for limit in boundaries(
            target, setter, "width", lambda w: (w,), 100, 100_000_000, ILLEGAL_ARG
        )
    ],
    # Sync output magnification 0 (x0.5) to 30 (5).
    *boundaries("kr5", "KSV_SetSyncOutMagnification", "x", lambda m: (m,), 0, 30, ILLEGAL_ARG),
    # General-purpose ports 0 and 1 (5).
    *boundaries("nx4", "KSV_SetGeneralOutSignal", "port", lambda p: (p, 0), 0, 1, ILLEGAL_ARG),
    *boundaries("nx4", "KSV_SetGeneralInSignal", "port", lambda p: (p, 6), 0, 1, ILLEGAL_ARG),
    # Quantization table index 0 to 63 (5).
    *boundaries("kr5", "KSV_SetQuantization", "index", lambda i: (i, 1), 0, 63, ILLEGAL_ARG),
    # Camera clock (5): 1970 to 9999, at most 253402300799 seconds.
    case("nx4", "KSV_SetEPOCTime", (1970, 1, 1, 0, 0, 0), 0),
    case("nx4", "KSV_SetEPOCTime", (1969, 12, 31, 23, 59, 59), ILLEGAL_ARG),
    case("nx4", "KSV_SetEPOCTime", (9999, 12, 31, 23, 59, 59), 0),
    case("nx4", "KSV_SetEPOCTime", (10000, 1, 1, 0, 0, 0), ILLEGAL_ARG),
    *boundaries("nx4", "KSV_SetTimeOfDay", "seconds", lambda s: (ctypes.c_uint64(s),), None,
                253402300799, ILLEGAL_ARG),
    # The GPU's set-up: 1 to 65535 each way (6).
    *boundaries(None, "KSV_SetupGPUDecode", "width", lambda w: (GpuSetup(w, 1),), 1, 65535,
                ILLEGAL_RESOLUTION),
    *boundaries(None, "KSV_SetupGPUDecode", "height", lambda h: (GpuSetup(1, h),), 1, 65535,
                ILLEGAL_RESOLUTION),
    # White-balance gains: finite and not negative, so 0 is a gain like any other (5).
    *[
        case(None, "KSV_SetWhiteBalanceGain", gains, code)
        for lowest, code in ((0.0, 0), (-5e-324, ILLEGAL_ARG))  # the double next below 0
        for gains in ((lowest, 1.0, 1.0), (1.0, lowest, 1.0), (1.0, 1.0, lowest))
    ],
    # Rig lines: device numbers 0 to 15, sequence 0 to 65535, discovery time-out 0 to
    # 60000 ms, at most 16 adapters; a refused text gives 1.
    *boundaries("rig", "KSVSIM_LoadRig", "kr5", lambda n: f"kr5 {n}\n", 0, 15, RIG_REFUSED),
    *boundaries("rig", "KSVSIM_LoadRig", "sequence", lambda n: f"kr5 0 sequence {n}\n", 0,
                65535, RIG_REFUSED),
    *boundaries("rig", "KSVSIM_LoadRig", "discovery-timeout",
                lambda n: f"discovery-timeout {n}\n", 0, 60000, RIG_REFUSED),
    *boundaries("rig", "KSVSIM_LoadRig", "adapters", adapters, None, 16, RIG_REFUSED),
]


@pytest.mark.parametrize("target, setup, function, args, code", LIMITS)
def test_stated_limit(sdk, target, setup, function, args, code):
    if target == "rig":
        assert sdk.load_rig(args) == code, sdk.last_error()
        return
    handle = None
    if target == "kr5":
        handle = sdk.open_usb(0)
    elif target == "nx4":
        handle = sdk.open_network("192.168.10.10")
    for setter, values in setup:
        assert sdk.set(setter, handle, *values) == 0, (setter, values)
    prefix = () if handle is None else (ctypes.c_void_p(handle),)
    call = [ctypes.c_int32(value) if isinstance(value, int) else value for value in args]
    assert sdk.sdk(function, *prefix, *call) == code
