import ctypes
import os

import pytest

import factory_docstrings as docs
import pyksvlib
from pyksvlib import CameraFactory, KSVException, WrapperException
from pyrun import check_python
from rig_texts import DEFAULT

TESTS = os.path.dirname(os.path.abspath(__file__))

USB_NO = 0
MONO_IP, COLOR_IP, ADAPTER_IP = "192.168.10.10", "192.168.10.11", "192.168.10.1"


def ip_number(text):
    a, b, c, d = (int(x) for x in text.split("."))
    return (a << 24) | (b << 16) | (c << 8) | d


def condition(flags, adapter, target, direct):
    return f"targetFlags={flags} adapterIP={adapter} targetIP={target} direct={direct}"


@pytest.fixture
def factory(sim):
    factory = CameraFactory()
    sim.reset()  # drops the call records of the SDK start
    assert sim.load_rig(DEFAULT) == 0, sim.last_error()  # the default rig without discovery wait
    return factory


@pytest.fixture
def empty_rig(sim):
    sim.load_rig(f"adapter {ADAPTER_IP} 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\n"
                 "discovery-timeout 0\n")


# ---------------------------------------------------------------------------------------------
# create: the decision table


def test_create_opens_the_first_usb_camera_without_network_search(factory, sim):
    camera = factory.create()
    assert type(camera) is pyksvlib.Camera
    assert sim.call_count("KSV_DetectDevice") == 1
    assert sim.call_count("KSV_DetectDevice2") == 0
    assert sim.last_call("KSV_OpenDevice").startswith(f"deviceNo={USB_NO}")
    assert sim.call_count("KSV_GetQuantization2") == 1
    camera.close()
    assert sim.call_count("KSV_CloseDevice") == 1


def test_create_by_ip_asks_the_address_directly_twice(factory, sim):
    camera = factory.create(ip=MONO_IP)
    direct = condition(2, 0, ip_number(MONO_IP), 1)
    assert sim.call_count("KSV_DetectDevice2") == 2  # once in create, once in open
    assert sim.last_call("KSV_DetectDevice2") == direct
    assert sim.last_call("KSV_OpenDevice2").startswith("index=0")
    assert sim.call_count("KSV_DetectDevice") == 0
    camera.close()


# Several cameras of each kind. The USB cameras are listed in ascending order (0, 3, 5), the
# network cameras in the order they answer a discovery, which is the rig's (.12 first).
SEVERAL_CAMERAS = f"""
adapter {ADAPTER_IP} 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
kr5 5
kr5 0
kr5 3
nx4 mono 192.168.10.12 02:00:00:00:10:12
nx4 color {COLOR_IP} 02:00:00:00:10:11
nx4 mono {MONO_IP} 02:00:00:00:10:10
discovery-timeout 0
"""


@pytest.mark.parametrize(
    "args, kwargs, opened",
    [
        ((), {}, 0),
        ((3,), {}, 3),
        ((), {"deviceNo": 5}, 5),
        ((), {"deviceNo": 0}, 0),
        ((), {"deviceNo": 3, "deviceType": pyksvlib.KSV_DEVICE_KR5}, 3),
    ],
    ids=["first", "positional 3", "deviceNo 5", "deviceNo 0", "deviceNo 3 KR5"],
)
def test_create_opens_the_usb_camera_it_is_asked_for(factory, sim, args, kwargs, opened):
    assert sim.load_rig(SEVERAL_CAMERAS) == 0, sim.last_error()
    camera = factory.create(*args, **kwargs)
    assert sim.call_count("KSV_OpenDevice") == 1
    assert sim.last_call("KSV_OpenDevice") == f"deviceNo={opened}"
    assert sim.call_count("KSV_DetectDevice2") == 0
    camera.close()


@pytest.mark.parametrize("usb", [True, False], ids=["deviceType NX4", "fallback"])
def test_create_opens_the_first_network_camera_found(factory, sim, usb):
    rig = SEVERAL_CAMERAS
    if not usb:  # create() falls back to the network
        rig = "\n".join(line for line in rig.split("\n") if not line.startswith("kr5"))
    assert sim.load_rig(rig) == 0, sim.last_error()
    camera = factory.create(deviceType=pyksvlib.KSV_DEVICE_NX4) if usb else factory.create()
    assert sim.call_count("KSV_DetectDevice") == (0 if usb else 1)
    assert sim.call_count("KSV_DetectDevice2") == 2  # the discovery, then the direct ask of open
    assert sim.last_call("KSV_DetectDevice2") == condition(2, 0, ip_number("192.168.10.12"), 1)
    assert sim.call_count("KSV_OpenDevice2") == 1
    camera.close()


def test_create_without_open_leaves_the_camera_closed(factory, sim):
    camera = factory.create(None, False)
    assert sim.call_count("KSV_OpenDevice") == 0
    camera.close()
    assert sim.call_count("KSV_CloseDevice") == 0


@pytest.mark.parametrize(
    "kwargs, code, usb_searches, network_searches",
    [
        ({"deviceNo": 7}, 3, 1, 0),
        ({"deviceType": pyksvlib.KSV_DEVICE_KR5}, 34, 1, 0),
        ({}, 34, 1, 1),
        ({"deviceType": pyksvlib.KSV_DEVICE_NX4}, 34, 0, 1),
        ({"ip": "192.168.10.99"}, 34, 0, 1),
    ],
)
def test_create_reports_cameras_it_cannot_find(factory, sim, empty_rig, kwargs, code,
                                                usb_searches, network_searches):
    with pytest.raises(KSVException) as raised:
        factory.create(**kwargs)
    assert str(raised.value) == "couldn't find any camera"
    assert raised.value.errorCode == code
    assert sim.call_count("KSV_DetectDevice") == usb_searches
    assert sim.call_count("KSV_DetectDevice2") == network_searches


def test_a_failed_usb_search_is_not_followed_by_a_network_search(factory, sim):
    sim.fail_call("KSV_DetectDevice", 11)
    with pytest.raises(KSVException) as raised:
        factory.create()
    assert (str(raised.value), raised.value.errorCode) == (
        "KSV_DetectDevice:11 failed to read data from the device.", 11)
    assert sim.call_count("KSV_DetectDevice2") == 0


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"deviceType": pyksvlib.KSV_DEVICE_TYPE(2), "deviceNo": 1, "ip": "x"},
         "deviceType must be KSV_DEVICE_KR5 or KSV_DEVICE_NX4."),
        ({"deviceNo": 1, "ip": "not an address"},
         "ip and deviceNo cannot be given together. ip picks a network camera and deviceNo a "
         "USB camera."),
        ({"ip": MONO_IP, "deviceType": pyksvlib.KSV_DEVICE_KR5},
         "ip is for a network camera, so it cannot be used with deviceType=KSV_DEVICE_KR5."),
        ({"deviceNo": 1, "deviceType": pyksvlib.KSV_DEVICE_NX4},
         "deviceNo is for a USB camera, so it cannot be used with deviceType=KSV_DEVICE_NX4. "
         "Pick a network camera by ip."),
        ({"ip": "0.0.0.0"}, 'ip is not a valid IP address: "0.0.0.0"'),
        ({"ip": "192.168.10"}, 'ip is not a valid IP address: "192.168.10"'),
    ],
)
def test_create_argument_errors(factory, sim, kwargs, message):
    with pytest.raises(WrapperException) as raised:
        factory.create(**kwargs)
    assert str(raised.value) == message
    assert not hasattr(raised.value, "errorCode")
    assert sim.call_count("KSV_DetectDevice") + sim.call_count("KSV_DetectDevice2") == 0


@pytest.mark.parametrize(
    "call",
    [
        lambda f: f.create(deviceType=1),
        lambda f: f.create(deviceNo=2**31),
        lambda f: f.detect2(deviceTypeFlags=-1),
        lambda f: f.detect2(2**32),
        lambda f: f.discovery(),
        lambda f: f.forceSetNetworkSetting(ADAPTER_IP, None),
    ],
)
def test_the_binding_refuses_arguments_it_cannot_convert(factory, call):
    with pytest.raises(TypeError):
        call(factory)


# ---------------------------------------------------------------------------------------------
# detect, detect2, adapters, discovery, forceSetNetworkSetting


def test_detect_lists_usb_device_numbers(factory):
    assert factory.detect() == [USB_NO]


@pytest.mark.parametrize(
    "args, sent",
    [
        ((), condition(0, 0, 0, 0)),
        ((1,), condition(1, 0, 0, 0)),
        ((0, ADAPTER_IP), condition(0, ip_number(ADAPTER_IP), 0, 0)),
        ((3, "", MONO_IP), condition(2, 0, ip_number(MONO_IP), 1)),
    ],
)
def test_detect2_sends_its_conditions(factory, sim, args, sent):
    sim.load_rig(f"adapter {ADAPTER_IP} 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\nkr5 0\n"
                 f"nx4 mono {MONO_IP} 02:00:00:00:10:10\ndiscovery-timeout 0\n")
    factory.detect2(*args)
    assert sim.last_call("KSV_DetectDevice2") == sent


def test_detect2_returns_usb_and_network_devices(factory, sim):
    devices = factory.detect2()
    assert [repr(d) for d in devices] == [
        "(deviceNo=0,deviceType=0,ipAddress=None)",
        f"(deviceNo=None,deviceType=1,ipAddress={MONO_IP})",
        f"(deviceNo=None,deviceType=1,ipAddress={COLOR_IP})",
    ]
    assert [d.ipAddress for d in factory.detect2(targetIP=COLOR_IP)] == [COLOR_IP]


@pytest.mark.parametrize(
    "args, message",
    [
        ((1, "bad text"), "adapterIP and targetIP are for a network device, so they cannot be used "
                          "with KSV_DETECT_TARGET_KR5."),
        ((1, "", MONO_IP), "adapterIP and targetIP are for a network device, so they cannot be "
                           "used with KSV_DETECT_TARGET_KR5."),
        ((0, "x", "y"), "adapterIP and targetIP cannot be given together. A target is asked "
                        "directly, not searched for on an adapter."),
        ((2, "300.1.1.1"), 'adapterIP is not a valid IP address: "300.1.1.1"'),
        ((0, "", " 1.2.3"), 'targetIP is not a valid IP address: " 1.2.3"'),
    ],
)
def test_detect2_argument_errors_come_before_any_sdk_call(factory, sim, args, message):
    with pytest.raises(WrapperException) as raised:
        factory.detect2(*args)
    assert str(raised.value) == message
    assert sim.call_count("KSV_DetectDevice2") == 0


# The factory's list searches: SDK function and the method that calls it.
LIST_SEARCHES = [
    ("KSV_DetectDevice", lambda f: f.detect()),
    ("KSV_DetectDevice2", lambda f: f.detect2()),
    ("KSV_GetAdaptersInfoList", lambda f: f.adapters()),
    ("KSV_DiscoveryDevice", lambda f: f.discovery(ADAPTER_IP)),
]


@pytest.mark.parametrize("function, call", LIST_SEARCHES)
def test_lists_hold_at_most_sixteen_entries(factory, sim, function, call):
    sim.set_output(function, "count", 20)
    assert len(call(factory)) == 16
    sim.set_output(function, "count", 0)
    assert call(factory) == []


@pytest.mark.parametrize(
    "function, call",
    LIST_SEARCHES + [
        ("KSV_ForceSetNetworkSetting",
         lambda f: f.forceSetNetworkSetting(ADAPTER_IP, pyksvlib.NetworkInfo())),
    ],
)
def test_sdk_failures_name_the_function(factory, sim, function, call):
    sim.fail_call(function, 33)
    with pytest.raises(KSVException) as raised:
        call(factory)
    assert str(raised.value) == f"{function}:33 failed to get network adapter information."
    assert raised.value.errorCode == 33


def test_adapters_and_discovery_return_network_records(factory, sim):
    (adapter,) = factory.adapters()
    assert repr(adapter) == (f"(ipAddress={ADAPTER_IP},subnetmask=255.255.255.0,"
                             "defaultGateway=0.0.0.0,macAddress=02:00:00:00:0A:01,deviceCode=0)")
    found = factory.discovery(adapterIP=ADAPTER_IP)
    assert [(n.ipAddress, n.deviceCode) for n in found] == [(MONO_IP, 167), (COLOR_IP, 168)]
    assert all(len(n.macAddress) == 17 for n in found)
    assert sim.last_call("KSV_DiscoveryDevice").startswith(f"adapterIP={ip_number(ADAPTER_IP)}")


@pytest.mark.parametrize("function, call, args", [
    ("KSV_GetAdaptersInfoList", lambda f: f.adapters(), "count=16"),
    ("KSV_DiscoveryDevice", lambda f: f.discovery(ADAPTER_IP),
     f"adapterIP={ip_number(ADAPTER_IP)} count=16"),
])
def test_network_lists_are_asked_with_room_for_sixteen(factory, sim, function, call, args):
    call(factory)
    assert sim.last_call(function) == args


def test_discovery_refuses_an_empty_adapter_without_asking(factory, sim):
    with pytest.raises(WrapperException) as raised:
        factory.discovery("")
    assert str(raised.value) == 'adapterIP is not a valid IP address: ""'
    assert sim.call_count("KSV_DiscoveryDevice") == 0


def test_force_set_network_setting_moves_the_camera(factory, sim):
    (mono, _) = factory.discovery(ADAPTER_IP)
    target = pyksvlib.NetworkInfo()
    target.ipAddress, target.subnetmask = "192.168.10.50", "255.255.255.0"
    target.defaultGateway, target.macAddress = "", mono.macAddress.lower()
    result = factory.forceSetNetworkSetting(ADAPTER_IP, target, temporary=True)
    assert (result.ipAddress, result.macAddress) == ("192.168.10.50", mono.macAddress)
    assert [d.ipAddress for d in factory.detect2(targetIP="192.168.10.50")] == ["192.168.10.50"]
    assert factory.detect2(targetIP=MONO_IP) == []
    assert "temporary=1" in sim.last_call("KSV_ForceSetNetworkSetting")


def scanf_mac(text):
    """The six bytes that the C library's "%x:%x:%x:%x:%x:%x" scan reads, or six zeros."""
    libc = ctypes.CDLL(None)
    fields = (ctypes.c_uint * 6)()
    converted = libc.sscanf(text.encode(), b"%x:%x:%x:%x:%x:%x",
                            *(ctypes.byref(fields, 4 * i) for i in range(6)))
    return ":".join(f"{f & 0xFF:02X}" for f in fields) if converted == 6 else "00:00:00:00:00:00"


@pytest.mark.parametrize("text", [
    "0x:1:2:3:4:5", "1:0x:2:3:4:5", "1:2:3:0X:4:5", "1:2:3:4:5:0x", "0x:0x:0x:0x:0x:0x",
    "0xg:1:2:3:4:5", "1:2:3:4:5:0xg", "-0x:1:2:3:4:5", "1: 0x:2:3:4:5", "0x1:2:3:4:5:6",
    "0x 1:2:3:4:5", "1:2:3:4:5",
])
def test_mac_text_is_read_as_the_c_library_scans_it(factory, sim, text):
    target = pyksvlib.NetworkInfo()
    target.macAddress = text
    with pytest.raises(KSVException):
        factory.forceSetNetworkSetting(ADAPTER_IP, target)  # no camera has these MACs
    assert f"macAddress={scanf_mac(text)} " in sim.last_call("KSV_ForceSetNetworkSetting")


def test_force_set_network_setting_sends_unparsed_texts_as_zero(factory, sim):
    target = pyksvlib.NetworkInfo()
    target.macAddress = "1FF:0:0:0:0:1"
    with pytest.raises(KSVException) as raised:
        factory.forceSetNetworkSetting(ADAPTER_IP, target)
    assert raised.value.errorCode == 35  # no camera has that MAC address
    sent = sim.last_call("KSV_ForceSetNetworkSetting")
    assert "ipAddress=0 subnetMask=0 defaultGateway=0" in sent
    assert "temporary=0" in sent


# ---------------------------------------------------------------------------------------------
# Camera: open and close


@pytest.fixture
def usb_camera(factory, sim):
    camera = factory.create(openAuto=False)
    sim.reset()
    return camera


def test_open_failure_clears_the_handle_and_keeps_the_camera(usb_camera, sim):
    sim.fail_call("KSV_OpenDevice", 9)
    with pytest.raises(KSVException) as raised:
        usb_camera.open()
    assert str(raised.value) == "KSV_OpenDevice:9 failed to open the device."
    usb_camera.close()
    assert sim.call_count("KSV_CloseDevice") == 0
    usb_camera.open()
    usb_camera.close()
    assert sim.call_count("KSV_CloseDevice") == 1


@pytest.mark.parametrize("kwargs", [{}, {"ip": MONO_IP}], ids=["usb", "network"])
def test_open_of_an_open_camera_keeps_its_device(factory, sim, kwargs):
    camera = factory.create(openAuto=False, **kwargs)
    camera.open()
    opened = sim.last_call("KSV_GetQuantization2")  # "handle=..." of the open device
    with pytest.raises(KSVException) as raised:
        camera.open()
    assert raised.value.errorCode == 9
    camera.close()
    assert sim.call_count("KSV_CloseDevice") == 1
    assert sim.last_call("KSV_CloseDevice") == opened
    camera.open()  # the device was closed in the SDK, so it opens again
    camera.close()
    assert sim.call_count("KSV_CloseDevice") == 2


def test_failed_table_read_leaves_the_camera_open(usb_camera, sim):
    sim.fail_call("KSV_GetQuantization2", 11)
    with pytest.raises(KSVException) as raised:
        usb_camera.open()
    assert str(raised.value).startswith("KSV_GetQuantization2:11 ")
    usb_camera.close()
    assert sim.call_count("KSV_CloseDevice") == 1


def test_open_of_a_network_camera_that_moved_away(factory, sim):
    camera = factory.create(ip=MONO_IP, openAuto=False)
    (mono, _) = factory.discovery(ADAPTER_IP)
    moved = pyksvlib.NetworkInfo()
    moved.ipAddress, moved.subnetmask, moved.macAddress = "192.168.10.60", "255.255.255.0", \
        mono.macAddress
    factory.forceSetNetworkSetting(ADAPTER_IP, moved, True)
    with pytest.raises(KSVException) as raised:
        camera.open()
    assert str(raised.value) == f"couldn't find the camera at {MONO_IP}"
    assert raised.value.errorCode == 34
    assert sim.call_count("KSV_OpenDevice2") == 0


def test_close_swallows_a_failed_close_and_keeps_the_handle(usb_camera, sim):
    usb_camera.open()
    sim.fail_call("KSV_CloseDevice", 36)
    usb_camera.close()
    usb_camera.close()
    assert sim.call_count("KSV_CloseDevice") == 2
    usb_camera.close()
    assert sim.call_count("KSV_CloseDevice") == 2


@pytest.mark.parametrize(
    "state, fault, ends, closes",
    [
        (2, None, 0, 1),  # only a state of exactly 1 means a running transfer
        (1, None, 1, 1),
        (1, "KSV_EndXferData", 1, 0),
        (None, "KSV_IsXferring", 0, 0),
    ],
)
def test_close_stops_a_transfer_first(usb_camera, sim, state, fault, ends, closes):
    usb_camera.open()
    if state is not None:
        sim.set_output("KSV_IsXferring", "state", state)
    if fault:
        sim.fail_call(fault, 22)
    usb_camera.close()
    assert sim.call_count("KSV_EndXferData") == ends
    assert sim.call_count("KSV_CloseDevice") == closes


def test_camera_has_no_constructor():
    with pytest.raises(TypeError):
        pyksvlib.Camera()


def test_factory_objects_share_one_registry():
    # Releasing the registry closes the cameras made through either of two factory objects.
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        sim = Simulator()
        first, second = pyksvlib.CameraFactory(), pyksvlib.CameraFactory()
        print(first is second)
        usb = first.create()
        network = second.create(ip="192.168.10.10")
        del first, second
        del pyksvlib._cleanup
        print(sim.call_count("KSV_CloseDevice"))
        """,
        path_first=TESTS,
    )
    assert out == "False\n2\n"


def test_a_camera_outlives_the_factory_object_that_made_it(factory, sim):
    camera = CameraFactory().create()
    del factory
    camera.close()
    assert sim.call_count("KSV_CloseDevice") == 1


# ---------------------------------------------------------------------------------------------
# Docstrings


@pytest.mark.parametrize(
    "method, expected",
    [
        (CameraFactory.detect, docs.DETECT_DOC),
        (CameraFactory.detect2, docs.DETECT2_DOC),
        (CameraFactory.create, docs.CREATE_DOC),
        (CameraFactory.adapters, docs.ADAPTERS_DOC),
        (CameraFactory.discovery, docs.DISCOVERY_DOC),
        (CameraFactory.forceSetNetworkSetting, docs.FORCE_SET_NETWORK_SETTING_DOC),
        (pyksvlib.Camera.open, docs.OPEN_DOC),
        (pyksvlib.Camera.close, docs.CLOSE_DOC),
    ],
)
def test_method_docstrings_follow_the_layout(method, expected):
    # pybind11 shows the generated signature, an empty line, the registered text and a line feed.
    signature, rest = method.__doc__.split("\n", 1)
    assert signature.startswith(method.__name__ + "(")
    assert rest == "\n" + docs.text(expected) + "\n"
