"""Camera's signal, exposure, clock, network, quantization and frame-size methods on the rig."""

import calendar
import contextlib
import ctypes

import pytest

import pyksvlib
from int_tables import NO_MATCH, NOT_SEQUENCES, SEQUENCES, VALUES
from ksvsim_records import XferData, ip
from rig_texts import DEFAULT as RIG
from pyksvlib import (
    DHCP_OFF,
    DHCP_ON,
    GATEWAY,
    IPADDRESS,
    NETMASK,
    KSV_CAPABILITY,
    KSV_GENERAL_IN_SIGNAL_TYPE,
    KSV_GENERAL_OUT_SIGNAL_TYPE,
    KSV_NETWORK_INFO_TYPE,
    KSV_SIGNAL,
    KSV_SYNC_MODE,
    KSV_SYNC_OUT_TIMES,
    CameraFactory,
    KSVException,
    WrapperException,
)

MONO_IP, COLOR_IP = "192.168.10.10", "192.168.10.11"

MODELS = ["kr5", "nx4 mono", "nx4 color"]


@pytest.fixture
def rig(sdk):
    assert sdk.load_rig(RIG) == 0, sdk.last_error()
    return sdk


ADDRESSES = {"nx4 mono": MONO_IP, "nx4 color": COLOR_IP}


def create(model):
    factory = CameraFactory()
    return factory.create(0) if model == "kr5" else factory.create(ip=ADDRESSES[model])


@pytest.fixture
def nx4(rig):
    """The monochrome network camera, open: it has every feature these methods reach."""
    return create("nx4 mono")


@pytest.fixture
def kr5(rig):
    return create("kr5")


@pytest.fixture(params=MODELS)
def each_camera(request, rig):
    return request.param, create(request.param)


class Counts:
    """SDK calls made since it was made."""

    def __init__(self, sim, *functions):
        self.sim = sim
        self.before = {f: sim.call_count(f) for f in functions}

    def __getitem__(self, function):
        return self.sim.call_count(function) - self.before[function]


def sent(sim, function):
    """The arguments of the function's last call, without the handle."""
    return sim.last_call(function).split(" ", 1)[1]


def handle_of(sim, camera):
    camera.syncOutDelay()
    return int(sim.last_call("KSV_GetSyncOutDelay").split("=")[1])


# ---------------------------------------------------------------------------------------------
# Argument checks: refused before any SDK call


def table64(value=1):
    return [value] * 64


ARGUMENT_ERRORS = [
    # (call, SDK function that must not be called, exception, message)
    (lambda c: c.setSyncOutDelay(-1), "KSV_SetSyncOutDelay", "delay must not be negative."),
    (lambda c: c.setSyncOutDelay(-2**31), "KSV_SetSyncOutDelay", "delay must not be negative."),
    (lambda c: c.setSyncOutWidth(-1), "KSV_SetSyncOutWidth", "width must not be negative."),
    (lambda c: c.setSyncOutMagnification(-1), "KSV_SetSyncOutMagnification",
     "magnification must not be negative."),
    (lambda c: c.setSyncInDelay(-1), "KSV_SetSyncInDelay", "delay must not be negative."),
    (lambda c: c.setTrigInDelay(-1), "KSV_SetTrigInDelay", "delay must not be negative."),
    (lambda c: c.setTrigOutWidth(-1), "KSV_SetTrigOutWidth", "width must not be negative."),
    (lambda c: c.setExposeDelay(-1), "KSV_SetExposeDelay", "delay must not be negative."),
    (lambda c: c.setPPOutWidth(-1), "KSV_SetPPOutWidth", "width must not be negative."),
    (lambda c: c.setPPOutDelay(-1), "KSV_SetPPOutDelay", "delay must not be negative."),
    # the non-exposure time is tested first
    (lambda c: c.setExposeTime(-1, -1), "KSV_SetExposeTime", "expOff must not be negative."),
    (lambda c: c.setExposeTime(0, -1), "KSV_SetExposeTime", "expOff must not be negative."),
    (lambda c: c.setExposeTime(-1, 0), "KSV_SetExposeTime", "expOn must not be negative."),
    # second, minute, hour, day, month, year, in this order
    (lambda c: c.setEPOCTime(-1, -1, -1, -1, -1, -1), "KSV_SetEPOCTime",
     "second must not be negative."),
    (lambda c: c.setEPOCTime(-1, -1, -1, -1, -1, 0), "KSV_SetEPOCTime",
     "minute must not be negative."),
    (lambda c: c.setEPOCTime(-1, -1, -1, -1, 0, 0), "KSV_SetEPOCTime",
     "hour must not be negative."),
    (lambda c: c.setEPOCTime(-1, -1, -1, 0, 0, 0), "KSV_SetEPOCTime",
     "day must not be negative."),
    (lambda c: c.setEPOCTime(-1, -1, 1, 0, 0, 0), "KSV_SetEPOCTime",
     "month must not be negative."),
    (lambda c: c.setEPOCTime(-1, 1, 1, 0, 0, 0), "KSV_SetEPOCTime",
     "year must not be negative."),
    # address types: a text that gives no address, unless it is "0.0.0.0" written out in full
    (lambda c: c.setNetworkInfo(IPADDRESS), "KSV_SetNetworkInfo", "invalid IP address format: "),
    (lambda c: c.setNetworkInfo(IPADDRESS, "256.1.1.1"), "KSV_SetNetworkInfo",
     "invalid IP address format: 256.1.1.1"),
    (lambda c: c.setNetworkInfo(NETMASK, "255.255.255"), "KSV_SetNetworkInfo",
     "invalid IP address format: 255.255.255"),
    (lambda c: c.setNetworkInfo(GATEWAY, "0.0.0.0x"), "KSV_SetNetworkInfo",
     "invalid IP address format: 0.0.0.0x"),
    (lambda c: c.setNetworkInfo(IPADDRESS, " 0.0.0.0"), "KSV_SetNetworkInfo",
     "invalid IP address format:  0.0.0.0"),
    (lambda c: c.setNetworkInfo(IPADDRESS, "-0.0.0.0"), "KSV_SetNetworkInfo",
     "invalid IP address format: -0.0.0.0"),
    # table sizes
    (lambda c: c.setQuantization2(table64()[:63]), "KSV_SetQuantization2",
     "quantization table size must be 64"),
    (lambda c: c.setQuantization2(table64() + [1]), "KSV_SetQuantization2",
     "quantization table size must be 64"),
    (lambda c: c.setQuantization([]), "KSV_SetQuantization",
     "quantization table size must be 64"),
    (lambda c: c.setQuantization(table64() + [1]), "KSV_SetQuantization",
     "quantization table size must be 64"),
]


@pytest.mark.parametrize("call, function, message", ARGUMENT_ERRORS)
def test_argument_errors_make_no_sdk_call(nx4, sim, call, function, message):
    counts = Counts(sim, function)
    with pytest.raises(WrapperException) as raised:
        call(nx4)
    assert str(raised.value) == message
    assert not hasattr(raised.value, "errorCode")
    assert counts[function] == 0


@pytest.mark.parametrize(
    "value, error, message",
    [
        ("abc", ValueError, "invalid stoul argument"),
        ("   ", ValueError, "invalid stoul argument"),
        ("+", ValueError, "invalid stoul argument"),
        ("-x1", ValueError, "invalid stoul argument"),
        ("0x10", None, None),  # base 10: reads the 0 and stops
        ("4294967296", IndexError, "stoul argument out of range"),
        ("-4294967296", IndexError, "stoul argument out of range"),
        ("99999999999999999999", IndexError, "stoul argument out of range"),
    ],
)
@pytest.mark.parametrize("kind", [DHCP_ON, DHCP_OFF])
def test_dhcp_values_convert_as_a_32_bit_stoul(nx4, sim, kind, value, error, message):
    counts = Counts(sim, "KSV_SetNetworkInfo")
    if error is None:
        nx4.setNetworkInfo(kind, value)
        assert counts["KSV_SetNetworkInfo"] == 1
        return
    with pytest.raises(error) as raised:
        nx4.setNetworkInfo(kind, value)
    assert type(raised.value) is error
    assert str(raised.value) == message
    assert counts["KSV_SetNetworkInfo"] == 0


# ---------------------------------------------------------------------------------------------
# What the SDK receives


def ip_text_sent(text):
    return f"value={ip(text)}"


SENT = [
    (lambda c: c.setSyncInMode(pyksvlib.KSV_SYNC_EXTERNAL), "KSV_SetSyncInMode",
     "mode=1 signal=0"),
    (lambda c: c.setSyncInMode(signal=pyksvlib.KSV_SIGNAL_NEGA, mode=pyksvlib.KSV_SYNC_EXTERNAL),
     "KSV_SetSyncInMode", "mode=1 signal=1"),
    (lambda c: c.setSyncInMode(KSV_SYNC_MODE(7), KSV_SIGNAL(9)), "KSV_SetSyncInMode",
     "mode=7 signal=9"),
    (lambda c: c.setSyncOutSignal(pyksvlib.KSV_SIGNAL_NEGA), "KSV_SetSyncOutSignal", "signal=1"),
    (lambda c: c.setSyncOutDelay(0), "KSV_SetSyncOutDelay", "delay=0"),
    (lambda c: c.setSyncOutDelay(2**31 - 1), "KSV_SetSyncOutDelay", "delay=2147483647"),
    (lambda c: c.setSyncOutWidth(0), "KSV_SetSyncOutWidth", "width=0"),
    (lambda c: c.setSyncOutMagnification(0), "KSV_SetSyncOutMagnification", "magnification=0"),
    (lambda c: c.setLEDMode(False), "KSV_SetLEDMode", "mode=0"),
    (lambda c: c.setLEDMode(True), "KSV_SetLEDMode", "mode=1"),
    (lambda c: c.setLEDMode(7), "KSV_SetLEDMode", "mode=1"),  # truth value
    (lambda c: c.setExposeTime(0, 0), "KSV_SetExposeTime", "expOn=0 expOff=0"),
    (lambda c: c.setExposeTime(expOff=2000, expOn=1000), "KSV_SetExposeTime",
     "expOn=1000 expOff=2000"),
    (lambda c: c.isSupported(pyksvlib.KSV_CAP_FAN), "KSV_IsSupported", "capability=21"),
    (lambda c: c.isSupported(capability=KSV_CAPABILITY(99)), "KSV_IsSupported", "capability=99"),
    (lambda c: c.setSyncOutTimes(pyksvlib.X0_5), "KSV_SetSyncOutTimes", "times=257"),
    (lambda c: c.setSyncOutTimes(times=pyksvlib.X30), "KSV_SetSyncOutTimes", "times=30"),
    (lambda c: c.setSyncInDelay(delay=100), "KSV_SetSyncInDelay", "delay=100"),
    (lambda c: c.setTrigInDelay(delay=0), "KSV_SetTrigInDelay", "delay=0"),
    (lambda c: c.setTrigOutWidth(width=300), "KSV_SetTrigOutWidth", "width=300"),
    (lambda c: c.setExposeDelay(delay=400), "KSV_SetExposeDelay", "delay=400"),
    (lambda c: c.setPPOutWidth(width=500), "KSV_SetPPOutWidth", "width=500"),
    (lambda c: c.setPPOutDelay(delay=600), "KSV_SetPPOutDelay", "delay=600"),
    (lambda c: c.generalOutSignal(-5), "KSV_GetGeneralOutSignal", "portNo=-5"),
    (lambda c: c.setGeneralOutSignal(portNo=1, type=pyksvlib.READY_NEG),
     "KSV_SetGeneralOutSignal", "portNo=1 type=9"),
    (lambda c: c.supportedGeneralOutSignal(pyksvlib.PTP_PP_NEG),
     "KSV_GetSupportedGeneralOutSignal", "type=15"),
    (lambda c: c.generalInSignal(portNo=7), "KSV_GetGeneralInSignal", "portNo=7"),
    (lambda c: c.setGeneralInSignal(0, pyksvlib.EXPOSE_NEG_IN), "KSV_SetGeneralInSignal",
     "portNo=0 type=11"),
    (lambda c: c.supportedGeneralInSignal(type=pyksvlib.SYNC_NEG_IN),
     "KSV_GetSupportedGeneralInSignal", "type=7"),
    # no upper bound on any field
    (lambda c: c.setEPOCTime(2024, 13, 40, 25, 61, 61), "KSV_SetEPOCTime",
     "year=2024 month=13 day=40 hour=25 minute=61 second=61"),
    (lambda c: c.setEPOCTime(2024, 1, 2, 3, 4, 5), "KSV_SetEPOCTime",
     "year=2024 month=1 day=2 hour=3 minute=4 second=5"),
    (lambda c: c.setEPOCTime(year=2024, month=1, day=2, hour=3, minute=4, second=5),
     "KSV_SetEPOCTime", "year=2024 month=1 day=2 hour=3 minute=4 second=5"),
    (lambda c: c.setEPOCTime(0, 0, 0, 0, 0, 0), "KSV_SetEPOCTime",
     "year=0 month=0 day=0 hour=0 minute=0 second=0"),
    (lambda c: c.setTimeOfDay(2**40), "KSV_SetTimeOfDay", "epochSeconds=1099511627776"),
    (lambda c: c.setTimeOfDay(epochSeconds=2**64 - 1), "KSV_SetTimeOfDay",
     "epochSeconds=18446744073709551615"),
    (lambda c: c.setNetworkInfo(IPADDRESS, "0.0.0.0"), "KSV_SetNetworkInfo", "type=0 value=0"),
    (lambda c: c.setNetworkInfo(IPADDRESS, "192.168.10.20xyz"), "KSV_SetNetworkInfo",
     "type=0 " + ip_text_sent("192.168.10.20")),
    (lambda c: c.setNetworkInfo(NETMASK, " +255.255.255.128 trailing"), "KSV_SetNetworkInfo",
     "type=1 " + ip_text_sent("255.255.255.128")),
    (lambda c: c.setNetworkInfo(type=GATEWAY, value="192.168.10.254"), "KSV_SetNetworkInfo",
     "type=2 " + ip_text_sent("192.168.10.254")),
    (lambda c: c.setNetworkInfo(DHCP_ON), "KSV_SetNetworkInfo", "type=3 value=0"),
    (lambda c: c.setNetworkInfo(DHCP_OFF, "  12abc"), "KSV_SetNetworkInfo", "type=4 value=12"),
    (lambda c: c.setNetworkInfo(DHCP_ON, "+7"), "KSV_SetNetworkInfo", "type=3 value=7"),
    (lambda c: c.setNetworkInfo(DHCP_ON, "-1"), "KSV_SetNetworkInfo", "type=3 value=4294967295"),
    (lambda c: c.setNetworkInfo(DHCP_ON, "4294967295"), "KSV_SetNetworkInfo",
     "type=3 value=4294967295"),
    (lambda c: c.setNetworkInfo(DHCP_ON, "-4294967295"), "KSV_SetNetworkInfo", "type=3 value=1"),
    (lambda c: c.setNetworkInfo(DHCP_OFF, "0x10"), "KSV_SetNetworkInfo", "type=4 value=0"),
    # the address path is taken only for types 0 to 2, compared without sign
    (lambda c: c.setNetworkInfo(KSV_NETWORK_INFO_TYPE(-1), "1.2.3.4"), "KSV_SetNetworkInfo",
     "type=-1 value=1"),
    (lambda c: c.setNetworkInfo(KSV_NETWORK_INFO_TYPE(9), "5"), "KSV_SetNetworkInfo",
     "type=9 value=5"),
    # entries are clamped to 0..65535
    (lambda c: c.setQuantization2([-5, 70000, 65535, 0] * 16), "KSV_SetQuantization2",
     "table=" + ",".join(["0,65535,65535,0"] * 16)),
    (lambda c: c.setQuantization2(range(64)), "KSV_SetQuantization2",
     "table=" + ",".join(str(i) for i in range(64))),
    (lambda c: c.setQuantization(tuple(range(64, 0, -1))), "KSV_SetQuantization",
     "index=63 value=1"),
    (lambda c: c.setQuantization([0] * 63 + [-2**31]), "KSV_SetQuantization", "index=63 value=0"),
    (lambda c: c.setQuantization([0] * 63 + [2**31 - 1]), "KSV_SetQuantization",
     "index=63 value=65535"),
]


@pytest.mark.parametrize("call, function, expected", SENT)
def test_sdk_receives_the_arguments(nx4, sim, call, function, expected):
    counts = Counts(sim, function)
    with contextlib.suppress(KSVException):  # what the rig makes of the values is not the point
        call(nx4)
    assert counts[function] == (64 if function == "KSV_SetQuantization" else 1)
    assert sent(sim, function) == expected


def test_set_quantization_sends_every_entry_in_order(nx4, sim):
    counts = Counts(sim, "KSV_SetQuantization")
    table = [(i * 37) % 300 - 20 for i in range(64)]
    nx4.setQuantization(table)
    assert counts["KSV_SetQuantization"] == 64
    assert nx4.quantization() == [min(max(v, 0), 65535) for v in table]


# ---------------------------------------------------------------------------------------------
# The SDK's answers, read back exactly

FORCED = [
    # (function, {field: value}, call, expected result)
    ("KSV_GetSyncInMode", {"mode": 2, "signal": 1}, lambda c: c.syncInMode(),
     (pyksvlib.KSV_SYNC_EXTERNAL_PTP, pyksvlib.KSV_SIGNAL_NEGA)),
    ("KSV_GetSyncOutSignal", {"signal": 1}, lambda c: c.syncOutSignal(), pyksvlib.KSV_SIGNAL_NEGA),
    ("KSV_GetSyncOutDelay", {"delay": -5}, lambda c: c.syncOutDelay(), -5),
    ("KSV_GetSyncOutWidth", {"width": 2**31 - 1}, lambda c: c.syncOutWidth(), 2**31 - 1),
    ("KSV_GetSyncOutMagnification", {"magnification": 0}, lambda c: c.syncOutMagnification(), 0),
    ("KSV_GetSyncOutTimes", {"times": 257}, lambda c: c.syncOutTimes(), pyksvlib.X0_5),
    ("KSV_GetLEDMode", {"mode": 1}, lambda c: c.ledMode(), True),
    ("KSV_GetLEDMode", {"mode": 2}, lambda c: c.ledMode(), False),  # exactly 1 is on
    ("KSV_GetLEDMode", {"mode": -1}, lambda c: c.ledMode(), False),
    ("KSV_GetLEDMode", {"mode": 0}, lambda c: c.ledMode(), False),
    ("KSV_IsSupported", {"supported": 2}, lambda c: c.isSupported(pyksvlib.KSV_CAP_FAN), True),
    ("KSV_IsSupported", {"supported": 255}, lambda c: c.isSupported(pyksvlib.KSV_CAP_FAN), True),
    ("KSV_IsSupported", {"supported": 0}, lambda c: c.isSupported(pyksvlib.KSV_CAP_FAN), False),
    ("KSV_GetExposeTime", {"expOn": 123, "expOff": -456}, lambda c: c.exposeTime(), (123, -456)),
    ("KSV_GetMinExposeTime", {"expOn": 7, "expOff": 8}, lambda c: c.minExposeTime(), (7, 8)),
    ("KSV_GetSyncInDelay", {"delay": 11}, lambda c: c.syncInDelay(), 11),
    ("KSV_GetTrigInDelay", {"delay": 12}, lambda c: c.trigInDelay(), 12),
    ("KSV_GetTrigOutWidth", {"width": 13}, lambda c: c.trigOutWidth(), 13),
    ("KSV_GetExposeDelay", {"delay": 14}, lambda c: c.exposeDelay(), 14),
    ("KSV_GetPPOutWidth", {"width": 15}, lambda c: c.ppOutWidth(), 15),
    ("KSV_GetPPOutDelay", {"delay": -2**31}, lambda c: c.ppOutDelay(), -2**31),
    ("KSV_GetGeneralOutSignal", {"type": 14}, lambda c: c.generalOutSignal(0),
     pyksvlib.PTP_PP_POS),
    ("KSV_GetGeneralInSignal", {"type": 3}, lambda c: c.generalInSignal(1),
     pyksvlib.TRIG_NEG_IN),
    ("KSV_GetSupportedGeneralOutSignal", {"supported": 9},
     lambda c: c.supportedGeneralOutSignal(pyksvlib.IRIG_RESET_POS), True),
    ("KSV_GetSupportedGeneralInSignal", {"supported": 128},
     lambda c: c.supportedGeneralInSignal(pyksvlib.POWER_OFF_POS_IN), True),
    ("KSV_GetSupportedGeneralInSignal", {"supported": 0},
     lambda c: c.supportedGeneralInSignal(pyksvlib.EVENT_POS_IN), False),
    ("KSV_GetExternalSyncStatus", {"status": 3, "frequency": 1000},
     lambda c: c.externalSyncStatus(), (3, 1000)),
    ("KSV_GetMacAddress", {"macAddress": 0x0A1B2C3D4E5F}, lambda c: c.macAddress(),
     "0A:1B:2C:3D:4E:5F"),
    # the bytes that the SDK does not write read as 0
    ("KSV_GetMacAddress", {"macAddress": 0xFFEEDDCCBBAA, "macAddressBytes": 3},
     lambda c: c.macAddress(), "FF:EE:DD:00:00:00"),
    ("KSV_GetMacAddress", {"macAddressBytes": 0}, lambda c: c.macAddress(), "00:00:00:00:00:00"),
    ("KSV_GetIPAddress", {"ipAddress": 0xFFFFFFFF}, lambda c: c.ipAddress(), "255.255.255.255"),
    ("KSV_GetIPAddress", {"ipAddress": 0xC0A8000A}, lambda c: c.ipAddress(), "192.168.0.10"),
    ("KSV_GetIPAddress", {"ipAddress": 0}, lambda c: c.ipAddress(), "0.0.0.0"),
    ("KSV_GetXferDataSize", {"size": 2**32 - 1}, lambda c: c.xferDataSize(), 4294967295),
    ("KSV_GetMaxXferDataSize", {"size": 2**31}, lambda c: c.maxXferDataSize(), 2147483648),
    ("KSV_GetMaxXferDataSize", {"size": 2**32 - 1}, lambda c: c.maxXferDataSize(), 4294967295),
    ("KSV_GetQuantization2", {"table": 65535}, lambda c: c.quantization2(), [65535] * 64),
    ("KSV_GetQuantization", {"value": 40000}, lambda c: c.quantization(), [40000] * 64),
]


@pytest.mark.parametrize("function, outputs, call, expected", FORCED)
def test_sdk_answers_are_read_back_exactly(nx4, sim, function, outputs, call, expected):
    for field, value in outputs.items():
        sim.set_output(function, field, value)
    result = call(nx4)
    assert result == expected
    assert type(result) is type(expected)
    if isinstance(expected, tuple):
        assert [type(v) for v in result] == [type(v) for v in expected]


@pytest.mark.parametrize(
    "function, field, call, enum",
    [
        ("KSV_GetSyncOutSignal", "signal", lambda c: c.syncOutSignal(), KSV_SIGNAL),
        ("KSV_GetSyncOutTimes", "times", lambda c: c.syncOutTimes(), KSV_SYNC_OUT_TIMES),
        ("KSV_GetGeneralOutSignal", "type", lambda c: c.generalOutSignal(0),
         KSV_GENERAL_OUT_SIGNAL_TYPE),
        ("KSV_GetGeneralInSignal", "type", lambda c: c.generalInSignal(0),
         KSV_GENERAL_IN_SIGNAL_TYPE),
        ("KSV_GetSyncInMode", "mode", lambda c: c.syncInMode()[0], KSV_SYNC_MODE),
    ],
)
def test_sdk_values_without_a_member_come_back_as_they_are(nx4, sim, function, field, call, enum):
    sim.set_output(function, field, 99)
    result = call(nx4)
    assert type(result) is enum
    assert int(result) == 99 and result.name == "???"


def test_sync_out_times_of_257_is_the_x0_5_member(nx4, sim):
    sim.set_output("KSV_GetSyncOutTimes", "times", 257)
    result = nx4.syncOutTimes()
    assert result == KSV_SYNC_OUT_TIMES.X0_5 and result.value == 257 and result.name == "X0_5"


def test_quantization_lists_hold_64_python_ints(each_camera):
    _, camera = each_camera
    for table in (camera.quantization(), camera.quantization2()):
        assert type(table) is list and len(table) == 64
        assert all(type(v) is int and 0 <= v <= 65535 for v in table)
    assert camera.quantization() == camera.quantization2()


# ---------------------------------------------------------------------------------------------
# SDK failures

FAILURES = [
    ("KSV_GetSyncInMode", lambda c: c.syncInMode()),
    ("KSV_SetSyncInMode", lambda c: c.setSyncInMode(pyksvlib.KSV_SYNC_INTERNAL)),
    ("KSV_GetSyncOutSignal", lambda c: c.syncOutSignal()),
    ("KSV_SetSyncOutSignal", lambda c: c.setSyncOutSignal(pyksvlib.KSV_SIGNAL_POSI)),
    ("KSV_GetSyncOutDelay", lambda c: c.syncOutDelay()),
    ("KSV_SetSyncOutDelay", lambda c: c.setSyncOutDelay(0)),
    ("KSV_GetSyncOutWidth", lambda c: c.syncOutWidth()),
    ("KSV_SetSyncOutWidth", lambda c: c.setSyncOutWidth(1000)),
    ("KSV_GetSyncOutMagnification", lambda c: c.syncOutMagnification()),
    ("KSV_SetSyncOutMagnification", lambda c: c.setSyncOutMagnification(1)),
    ("KSV_GetLEDMode", lambda c: c.ledMode()),
    ("KSV_SetLEDMode", lambda c: c.setLEDMode(True)),
    ("KSV_GetExposeTime", lambda c: c.exposeTime()),
    ("KSV_GetMinExposeTime", lambda c: c.minExposeTime()),
    ("KSV_SetExposeTime", lambda c: c.setExposeTime(10000000, 10000000)),
    ("KSV_IsSupported", lambda c: c.isSupported(pyksvlib.KSV_CAP_FAN)),
    ("KSV_GetSyncOutTimes", lambda c: c.syncOutTimes()),
    ("KSV_SetSyncOutTimes", lambda c: c.setSyncOutTimes(pyksvlib.X1)),
    ("KSV_GetSyncInDelay", lambda c: c.syncInDelay()),
    ("KSV_SetSyncInDelay", lambda c: c.setSyncInDelay(0)),
    ("KSV_GetTrigInDelay", lambda c: c.trigInDelay()),
    ("KSV_SetTrigInDelay", lambda c: c.setTrigInDelay(0)),
    ("KSV_GetTrigOutWidth", lambda c: c.trigOutWidth()),
    ("KSV_SetTrigOutWidth", lambda c: c.setTrigOutWidth(1000)),
    ("KSV_GetExposeDelay", lambda c: c.exposeDelay()),
    ("KSV_SetExposeDelay", lambda c: c.setExposeDelay(0)),
    ("KSV_GetPPOutWidth", lambda c: c.ppOutWidth()),
    ("KSV_SetPPOutWidth", lambda c: c.setPPOutWidth(1000)),
    ("KSV_GetPPOutDelay", lambda c: c.ppOutDelay()),
    ("KSV_SetPPOutDelay", lambda c: c.setPPOutDelay(0)),
    ("KSV_GetGeneralOutSignal", lambda c: c.generalOutSignal(0)),
    ("KSV_SetGeneralOutSignal", lambda c: c.setGeneralOutSignal(0, pyksvlib.VSYNC_POS)),
    ("KSV_GetSupportedGeneralOutSignal", lambda c: c.supportedGeneralOutSignal(pyksvlib.VSYNC_POS)),
    ("KSV_GetGeneralInSignal", lambda c: c.generalInSignal(0)),
    ("KSV_SetGeneralInSignal", lambda c: c.setGeneralInSignal(0, pyksvlib.TRIG_POS_IN)),
    ("KSV_GetSupportedGeneralInSignal", lambda c: c.supportedGeneralInSignal(pyksvlib.TRIG_POS_IN)),
    ("KSV_GetExternalSyncStatus", lambda c: c.externalSyncStatus()),
    ("KSV_SetEPOCTime", lambda c: c.setEPOCTime(2024, 1, 2, 3, 4, 5)),
    ("KSV_SetTimeOfDay", lambda c: c.setTimeOfDay(1700000000)),
    ("KSV_GetMacAddress", lambda c: c.macAddress()),
    ("KSV_GetIPAddress", lambda c: c.ipAddress()),
    ("KSV_SetNetworkInfo", lambda c: c.setNetworkInfo(DHCP_OFF)),
    ("KSV_SetNetworkInfo", lambda c: c.setNetworkInfo(IPADDRESS, MONO_IP)),
    ("KSV_GetQuantization2", lambda c: c.quantization2()),
    ("KSV_SetQuantization2", lambda c: c.setQuantization2(table64())),
    ("KSV_GetQuantization", lambda c: c.quantization()),
    ("KSV_SetQuantization", lambda c: c.setQuantization(table64())),
    ("KSV_GetXferDataSize", lambda c: c.xferDataSize()),
    ("KSV_GetMaxXferDataSize", lambda c: c.maxXferDataSize()),
]


@pytest.mark.parametrize("function, call", FAILURES)
def test_sdk_failures_raise_under_the_function_name(nx4, sim, function, call):
    code = 37
    sim.fail_call(function, code)
    with pytest.raises(KSVException) as raised:
        call(nx4)
    assert raised.value.errorCode == code
    assert str(raised.value).startswith(f"{function}:{code} ")
    call(nx4)  # the next call succeeds again


def test_a_failed_read_of_one_entry_returns_nothing(nx4, sim):
    counts = Counts(sim, "KSV_GetQuantization")
    sim.fail_call("KSV_GetQuantization", 11, skip=5)
    with pytest.raises(KSVException) as raised:
        nx4.quantization()
    assert raised.value.errorCode == 11
    assert counts["KSV_GetQuantization"] == 6
    assert sent(sim, "KSV_GetQuantization") == "index=5"


# ---------------------------------------------------------------------------------------------
# The camera's copy of its quantization table


@pytest.fixture
def cache(ksvtest):
    return ksvtest.quantizationCache


def test_the_table_getters_leave_the_copy_alone(nx4, sim, cache):
    before = cache(nx4)
    assert before == nx4.quantization2()
    sim.set_output("KSV_GetQuantization2", "table", 99)
    sim.set_output("KSV_GetQuantization", "value", 98)
    assert nx4.quantization2() == [99] * 64 and nx4.quantization() == [98] * 64
    assert cache(nx4) == before


def test_set_quantization2_keeps_the_clamped_table_only_on_success(nx4, sim, cache):
    before = cache(nx4)
    table = [-5, 70000] + list(range(62))
    sim.fail_call("KSV_SetQuantization2", 23)
    with pytest.raises(KSVException):
        nx4.setQuantization2(table)
    assert cache(nx4) == before
    nx4.setQuantization2(table)
    assert cache(nx4) == [0, 65535] + list(range(62)) == nx4.quantization2()


def test_set_quantization_failing_at_index_10_keeps_the_entries_sent(nx4, sim, cache):
    before = cache(nx4)
    table = [1000 + i for i in range(64)]
    counts = Counts(sim, "KSV_SetQuantization")
    sim.fail_call("KSV_SetQuantization", 12, skip=10)
    with pytest.raises(KSVException) as raised:
        nx4.setQuantization(table)
    assert str(raised.value).startswith("KSV_SetQuantization:12 ")
    assert counts["KSV_SetQuantization"] == 11  # indices 0 to 10; nothing after the failure
    assert sent(sim, "KSV_SetQuantization") == "index=10 value=1010"
    assert cache(nx4) == table[:10] + before[10:]
    assert nx4.quantization2() == table[:10] + before[10:]  # the camera has what was sent


def test_set_quantization_refused_for_its_size_keeps_the_copy(nx4, cache):
    before = cache(nx4)
    with pytest.raises(WrapperException):
        nx4.setQuantization([7] * 63)
    assert cache(nx4) == before


# ---------------------------------------------------------------------------------------------
# Conversions of the binding


@pytest.mark.parametrize(
    "call",
    [
        lambda c: c.setSyncInMode(1),  # a plain integer is no enumeration member
        lambda c: c.setSyncInMode(pyksvlib.KSV_SIGNAL_NEGA),  # a member of another type
        lambda c: c.setSyncInMode(pyksvlib.KSV_SYNC_EXTERNAL, 1),
        lambda c: c.setSyncOutSignal(1),
        lambda c: c.setSyncOutSignal(signal=pyksvlib.KSV_SIGNAL_NEGA),  # unnamed
        lambda c: c.setSyncOutDelay(delay=100),  # unnamed
        lambda c: c.setSyncOutDelay(2**31),
        lambda c: c.setSyncOutDelay(100.5),
        lambda c: c.setSyncOutMagnification(magnification=2),
        lambda c: c.setLEDMode(mode=True),
        lambda c: c.setLEDMode("on"),
        lambda c: c.isSupported(21),
        lambda c: c.setSyncOutTimes(257),
        lambda c: c.setSyncInDelay(-2**31 - 1),
        lambda c: c.setGeneralOutSignal(0, 0),
        lambda c: c.setGeneralOutSignal(0, pyksvlib.EVENT_POS_IN),
        lambda c: c.setGeneralInSignal(0, pyksvlib.VSYNC_POS),
        lambda c: c.supportedGeneralInSignal(0),
        lambda c: c.setEPOCTime(2**31, 1, 1, 0, 0, 0),
        lambda c: c.setEPOCTime(2024, 1, 1, 0, 0),
        lambda c: c.setTimeOfDay(-1),
        lambda c: c.setTimeOfDay(2**64),
        lambda c: c.setNetworkInfo(0, "192.168.10.20"),
        lambda c: c.setNetworkInfo(IPADDRESS, 5),
        lambda c: c.setQuantization2("abc"),
        lambda c: c.setQuantization2(b"\x01" * 64),
        lambda c: c.setQuantization2([2**31] * 64),
        lambda c: c.setQuantization([1.5] * 64),
        lambda c: c.setExposeTime(1000),
    ],
)
def test_arguments_that_do_not_convert_raise_type_error(nx4, sim, call):
    setters = [f for f, _ in FAILURES if f.startswith("KSV_Set") or f.startswith("KSV_Is")]
    counts = Counts(sim, *setters, "KSV_GetSupportedGeneralInSignal")
    with pytest.raises(TypeError):
        call(nx4)
    assert all(counts[f] == 0 for f in counts.before)


def test_sequences_reach_the_table_setters(nx4, sim):
    nx4.setQuantization2(range(64))
    assert nx4.quantization2() == list(range(64))
    nx4.setQuantization2(tuple(range(64, 128)))
    assert nx4.quantization2() == list(range(64, 128))
    with pytest.raises(WrapperException, match="^quantization table size must be 64$"):
        nx4.setQuantization2(range(63))


TABLE_SETTERS = [
    # (setter, getter, SDK function)
    ("setQuantization", "quantization", "KSV_SetQuantization"),
    ("setQuantization2", "quantization2", "KSV_SetQuantization2"),
]


@pytest.mark.parametrize("table", list(SEQUENCES.values()), ids=list(SEQUENCES))
@pytest.mark.parametrize("setter, getter, function", TABLE_SETTERS)
def test_table_setters_take_sequences(nx4, setter, getter, function, table):
    getattr(nx4, setter)(table())
    assert getattr(nx4, getter)() == VALUES


@pytest.mark.parametrize("table", list(NOT_SEQUENCES.values()), ids=list(NOT_SEQUENCES))
@pytest.mark.parametrize("setter, getter, function", TABLE_SETTERS)
def test_table_setters_refuse_other_iterables(nx4, sim, setter, getter, function, table):
    with pytest.raises(TypeError, match=NO_MATCH):
        getattr(nx4, setter)(table())
    assert sim.call_count(function) == 0


def test_enum_arguments_accept_members_made_from_values(nx4, sim):
    nx4.setSyncInMode(KSV_SYNC_MODE(1), KSV_SIGNAL(1))
    assert nx4.syncInMode() == (pyksvlib.KSV_SYNC_EXTERNAL, pyksvlib.KSV_SIGNAL_NEGA)


# ---------------------------------------------------------------------------------------------
# Round trips on each camera of the default rig

KR5 = {"kr5"}  # the KR5 lacks the PP output, the general ports, the clock and the network


def out_table(seed):
    return [(seed + 7 * i) % 250 + 1 for i in range(64)]


ROUND_TRIPS = [
    # (setter, getter, value read back, models that refuse with 26)
    (lambda c: c.setSyncInMode(pyksvlib.KSV_SYNC_EXTERNAL, pyksvlib.KSV_SIGNAL_NEGA),
     lambda c: c.syncInMode(), (pyksvlib.KSV_SYNC_EXTERNAL, pyksvlib.KSV_SIGNAL_NEGA), set()),
    (lambda c: c.setSyncInMode(pyksvlib.KSV_SYNC_EXTERNAL_PTP),
     lambda c: c.syncInMode(), (pyksvlib.KSV_SYNC_EXTERNAL_PTP, pyksvlib.KSV_SIGNAL_POSI),
     KR5),
    (lambda c: c.setSyncOutSignal(pyksvlib.KSV_SIGNAL_NEGA), lambda c: c.syncOutSignal(),
     pyksvlib.KSV_SIGNAL_NEGA, set()),
    (lambda c: c.setSyncOutDelay(5000), lambda c: c.syncOutDelay(), 5000, set()),
    (lambda c: c.setSyncOutWidth(2500), lambda c: c.syncOutWidth(), 2500, set()),
    (lambda c: c.setSyncOutMagnification(0), lambda c: c.syncOutMagnification(), 0, set()),
    (lambda c: c.setSyncOutMagnification(4), lambda c: c.syncOutMagnification(), 4, set()),
    (lambda c: c.setLEDMode(False), lambda c: c.ledMode(), False, set()),
    (lambda c: c.setExposeTime(15000000, 5000000), lambda c: c.exposeTime(),
     (15000000, 5000000), set()),
    (lambda c: c.setSyncOutTimes(pyksvlib.X0_5), lambda c: c.syncOutTimes(), pyksvlib.X0_5,
     set()),
    (lambda c: c.setSyncOutTimes(pyksvlib.X20), lambda c: c.syncOutTimes(), pyksvlib.X20, set()),
    (lambda c: c.setSyncInDelay(300), lambda c: c.syncInDelay(), 300, set()),
    (lambda c: c.setTrigInDelay(400), lambda c: c.trigInDelay(), 400, set()),
    (lambda c: c.setTrigOutWidth(500), lambda c: c.trigOutWidth(), 500, set()),
    (lambda c: c.setExposeDelay(600), lambda c: c.exposeDelay(), 600, set()),
    (lambda c: c.setPPOutWidth(700), lambda c: c.ppOutWidth(), 700, KR5),
    (lambda c: c.setPPOutDelay(800), lambda c: c.ppOutDelay(), 800, KR5),
    (lambda c: c.setGeneralOutSignal(1, pyksvlib.READY_NEG), lambda c: c.generalOutSignal(1),
     pyksvlib.READY_NEG, KR5),
    (lambda c: c.setGeneralInSignal(0, pyksvlib.SYNC_NEG_IN), lambda c: c.generalInSignal(0),
     pyksvlib.SYNC_NEG_IN, KR5),
    (lambda c: c.setNetworkInfo(IPADDRESS, "192.168.10.50"), lambda c: c.ipAddress(),
     "192.168.10.50", KR5),
    (lambda c: c.setQuantization2(out_table(3)), lambda c: c.quantization2(), out_table(3), set()),
    (lambda c: c.setQuantization(out_table(5)), lambda c: c.quantization(), out_table(5), set()),
]


@pytest.mark.parametrize("setter, getter, expected, refusing", ROUND_TRIPS)
def test_round_trip(each_camera, setter, getter, expected, refusing):
    model, camera = each_camera
    if model in refusing:
        with pytest.raises(KSVException) as raised:
            setter(camera)
        assert raised.value.errorCode == 26
        camera.setSyncOutDelay(7000)  # still usable
        assert camera.syncOutDelay() == 7000
        return
    assert getter(camera) != expected
    setter(camera)
    assert getter(camera) == expected


def test_network_settings_on_a_kr5_are_refused_with_26(kr5):
    for call in (lambda: kr5.macAddress(), lambda: kr5.ipAddress(),
                 lambda: kr5.setNetworkInfo(DHCP_ON), lambda: kr5.setTimeOfDay(0),
                 lambda: kr5.setEPOCTime(2024, 1, 1, 0, 0, 0),
                 lambda: kr5.supportedGeneralOutSignal(pyksvlib.VSYNC_POS)):
        with pytest.raises(KSVException) as raised:
            call()
        assert raised.value.errorCode == 26


@pytest.mark.parametrize("model", ["nx4 mono", "nx4 color"])
def test_network_camera_reports_its_own_address(rig, model):
    camera = create(model)
    assert camera.ipAddress() == (MONO_IP if model == "nx4 mono" else COLOR_IP)
    assert camera.macAddress() == ("02:00:00:00:0A:10" if model == "nx4 mono"
                                   else "02:00:00:00:0A:11")


REFUSALS = [
    # (setter, getter, code)
    (lambda c: c.setSyncOutDelay(100000001), lambda c: c.syncOutDelay(), 5),
    (lambda c: c.setSyncOutWidth(50), lambda c: c.syncOutWidth(), 5),
    (lambda c: c.setSyncOutMagnification(31), lambda c: c.syncOutMagnification(), 5),
    (lambda c: c.setSyncInMode(KSV_SYNC_MODE(7)), lambda c: c.syncInMode(), 5),
    (lambda c: c.setSyncOutSignal(KSV_SIGNAL(5)), lambda c: c.syncOutSignal(), 5),
    (lambda c: c.setSyncOutTimes(KSV_SYNC_OUT_TIMES(3)), lambda c: c.syncOutTimes(), 5),
    (lambda c: c.setExposeTime(1000, 1000), lambda c: c.exposeTime(), 8),
    (lambda c: c.setTrigInDelay(100000001), lambda c: c.trigInDelay(), 5),
    (lambda c: c.setTrigOutWidth(99), lambda c: c.trigOutWidth(), 5),
]

NX4_REFUSALS = [
    (lambda c: c.setPPOutWidth(0), lambda c: c.ppOutWidth(), 5),
    (lambda c: c.setGeneralOutSignal(2, pyksvlib.VSYNC_POS), lambda c: c.generalOutSignal(0), 5),
    (lambda c: c.setGeneralOutSignal(0, pyksvlib.IRIG_RESET_POS),
     lambda c: c.generalOutSignal(0), 26),
    (lambda c: c.setGeneralInSignal(1, pyksvlib.POWER_OFF_NEG_IN),
     lambda c: c.generalInSignal(1), 26),
    (lambda c: c.setEPOCTime(2023, 2, 29, 12, 0, 0), lambda c: c.ipAddress(), 5),
    (lambda c: c.setTimeOfDay(253402300800), lambda c: c.ipAddress(), 5),
    (lambda c: c.setNetworkInfo(IPADDRESS, "0.0.0.0"), lambda c: c.ipAddress(), 5),
    (lambda c: c.setNetworkInfo(IPADDRESS, "192.168.10.1"), lambda c: c.ipAddress(), 5),
    (lambda c: c.setNetworkInfo(IPADDRESS, MONO_IP if c.ipAddress() == COLOR_IP else COLOR_IP),
     lambda c: c.ipAddress(), 5),  # the other camera's address
    (lambda c: c.setNetworkInfo(NETMASK, "255.0.255.0"), lambda c: c.ipAddress(), 5),
]


@pytest.mark.parametrize("setter, getter, code", REFUSALS)
def test_values_the_camera_refuses_change_nothing(each_camera, setter, getter, code):
    _, camera = each_camera
    before = getter(camera)
    with pytest.raises(KSVException) as raised:
        setter(camera)
    assert raised.value.errorCode == code
    assert getter(camera) == before


@pytest.mark.parametrize("model", ["nx4 mono", "nx4 color"])
@pytest.mark.parametrize("setter, getter, code", NX4_REFUSALS)
def test_values_a_network_camera_refuses_change_nothing(rig, model, setter, getter, code):
    camera = create(model)
    before = getter(camera)
    with pytest.raises(KSVException) as raised:
        setter(camera)
    assert raised.value.errorCode == code
    assert getter(camera) == before


def test_supported_signal_types_follow_the_model(nx4):
    assert nx4.supportedGeneralOutSignal(pyksvlib.VSYNC_POS)
    assert not nx4.supportedGeneralOutSignal(pyksvlib.STRADDLING_NEG)
    assert nx4.supportedGeneralInSignal(pyksvlib.TRIG_NEG_IN)
    assert not nx4.supportedGeneralInSignal(pyksvlib.EXPOSE_POS_IN)


@pytest.mark.parametrize(
    "capability, kr5_has, nx4_has",
    [
        (pyksvlib.KSV_CAP_RESET_DEVICE, True, False),
        (pyksvlib.KSV_CAP_GENERAL_IO, False, True),
        (pyksvlib.KSV_CAP_NETWORK_INFO, False, True),
        (pyksvlib.KSV_CAP_FAN, True, True),
        (pyksvlib.KSV_CAP_COMMAND_PASSTHROUGH, False, False),
    ],
)
def test_capabilities_follow_the_model(each_camera, capability, kr5_has, nx4_has):
    model, camera = each_camera
    assert camera.isSupported(capability) is (kr5_has if model == "kr5" else nx4_has)


def test_external_sync_status_follows_the_sync_input(each_camera):
    _, camera = each_camera
    assert camera.externalSyncStatus() == (0, 0)
    camera.setSyncInMode(pyksvlib.KSV_SYNC_EXTERNAL)
    assert camera.externalSyncStatus() == (2, 0)  # the rig feeds no sync signal


def test_frame_sizes_follow_the_resolution(each_camera, sim):
    _, camera = each_camera
    handle = handle_of(sim, camera)
    assert camera.maxXferDataSize() == camera.xferDataSize()  # at the largest resolution
    full = camera.maxXferDataSize()
    assert sim.set("KSV_SetResolution", handle, 256, 128) == 0
    assert camera.xferDataSize() == sim.get("KSV_GetXferDataSize", handle, ctypes.c_uint32)[1][0]
    assert camera.xferDataSize() < full == camera.maxXferDataSize()


def frame_clock(sim, camera):
    """The camera clock that a frame's NX-4 transfer header carries, in epoch seconds."""
    handle = handle_of(sim, camera)
    size = camera.xferDataSize()
    buffer = (ctypes.c_uint8 * size)()
    record = XferData(ctypes.cast(buffer, ctypes.c_void_p).value, 0, 0, 0, 0)
    assert sim.sdk("KSV_GetSingleXferData", ctypes.c_void_p(handle), ctypes.byref(record)) == 0
    seconds = ctypes.c_uint64()
    assert sim.sdk("KSV_GetTimeCode2EPOC", buffer, ctypes.byref(seconds)) == 0
    return seconds.value


# A generous bound for the clock running on between setting and reading it.
CLOCK_SLACK = 3600


@pytest.mark.parametrize("model", ["nx4 mono", "nx4 color"])
def test_camera_clock_round_trip(rig, sim, model):
    camera = create(model)
    camera.setTimeOfDay(2000000000)
    assert 2000000000 <= frame_clock(sim, camera) <= 2000000000 + CLOCK_SLACK
    camera.setEPOCTime(2030, 6, 15, 12, 30, 45)
    expected = calendar.timegm((2030, 6, 15, 12, 30, 45))
    assert expected <= frame_clock(sim, camera) <= expected + CLOCK_SLACK


@pytest.mark.parametrize("model", ["nx4 mono", "nx4 color"])
def test_mask_and_gateway_round_trip_through_discovery(rig, model):
    camera = create(model)
    camera.setNetworkInfo(NETMASK, "255.255.0.0")
    camera.setNetworkInfo(GATEWAY, "192.168.200.1")
    camera.close()  # an open camera does not answer a discovery
    (found,) = [info for info in CameraFactory().discovery("192.168.10.1")
                if info.ipAddress == ADDRESSES[model]]
    assert (found.subnetmask, found.defaultGateway) == ("255.255.0.0", "192.168.200.1")


def test_set_network_info_with_dhcp_keeps_the_address(nx4):
    nx4.setNetworkInfo(DHCP_ON)
    nx4.setNetworkInfo(DHCP_OFF, "1")
    assert nx4.ipAddress() == MONO_IP


# ---------------------------------------------------------------------------------------------
# Registration: order, names and defaults

REGISTRATIONS = [
    # (method, parameters as the signature shows them: name, or name=default)
    ("syncInMode", []),
    ("setSyncInMode", ["mode", "signal=<KSV_SIGNAL.KSV_SIGNAL_POSI: 0>"]),
    ("syncOutSignal", []),
    ("setSyncOutSignal", ["arg0"]),
    ("syncOutDelay", []),
    ("setSyncOutDelay", ["arg0"]),
    ("syncOutWidth", []),
    ("setSyncOutWidth", ["arg0"]),
    ("syncOutMagnification", []),
    ("setSyncOutMagnification", ["arg0"]),
    ("ledMode", []),
    ("setLEDMode", ["arg0"]),
    ("exposeTime", []),
    ("minExposeTime", []),
    ("setExposeTime", ["expOn", "expOff"]),
    ("isSupported", ["capability"]),
    ("syncOutTimes", []),
    ("setSyncOutTimes", ["times"]),
    ("syncInDelay", []),
    ("setSyncInDelay", ["delay"]),
    ("trigInDelay", []),
    ("setTrigInDelay", ["delay"]),
    ("trigOutWidth", []),
    ("setTrigOutWidth", ["width"]),
    ("exposeDelay", []),
    ("setExposeDelay", ["delay"]),
    ("ppOutWidth", []),
    ("setPPOutWidth", ["width"]),
    ("ppOutDelay", []),
    ("setPPOutDelay", ["delay"]),
    ("generalOutSignal", ["portNo"]),
    ("setGeneralOutSignal", ["portNo", "type"]),
    ("supportedGeneralOutSignal", ["type"]),
    ("generalInSignal", ["portNo"]),
    ("setGeneralInSignal", ["portNo", "type"]),
    ("supportedGeneralInSignal", ["type"]),
    ("externalSyncStatus", []),
    ("setEPOCTime", ["year", "month", "day", "hour", "minute", "second"]),
    ("setTimeOfDay", ["epochSeconds"]),
    ("macAddress", []),
    ("ipAddress", []),
    ("setNetworkInfo", ["type", "value=''"]),
    ("quantization2", []),
    ("setQuantization2", ["table"]),
    ("quantization", []),
    ("setQuantization", ["table"]),
    ("xferDataSize", []),
    ("maxXferDataSize", []),
]


def test_methods_follow_close_in_registration_order():
    names = [name for name, _ in REGISTRATIONS]
    methods = [name for name in vars(pyksvlib.Camera) if not name.startswith("_")]
    assert len(names) == 48
    assert [name for name in methods if name in names] == names
    assert methods.index("close") < methods.index("syncInMode")
    assert methods[-1] == "maxXferDataSize"


def parameters(signature):
    """The parameters after self in a pybind11 signature line, as name or name=default."""
    inner = signature[signature.index("(") + 1:signature.rindex(") ->")]
    parts, depth, current = [], 0, ""
    for char in inner:
        if char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
            continue
        depth += char in "[(<"
        depth -= char in "])>"
        current += char
    parts.append(current.strip())
    result = []
    for part in parts[1:]:
        name, rest = part.split(":", 1)
        result.append(name + ("=" + rest.split(" = ", 1)[1] if " = " in rest else ""))
    return result


@pytest.mark.parametrize("name, expected", REGISTRATIONS)
def test_signatures_show_declared_names_and_defaults(name, expected):
    signature = getattr(pyksvlib.Camera, name).__doc__.split("\n", 1)[0]
    assert signature.startswith(name + "(self: pyksvlib.Camera")
    assert parameters(signature) == expected
