import gc
import weakref

import pytest

import pyksvlib
import record_docstrings as docs
from pyksvlib import (DeviceInfo, FramerateLimit, GPUSetup, Limit, NetworkInfo, Nx4XferHeader,
                      Resolution, ResolutionLimit)


@pytest.mark.parametrize(
    "cls, expected",
    [
        (Resolution, docs.RESOLUTION_DOC),
        (Limit, docs.LIMIT_DOC),
        (ResolutionLimit, docs.RESOLUTION_LIMIT_DOC),
        (FramerateLimit, docs.FRAMERATE_LIMIT_DOC),
        (DeviceInfo, docs.DEVICE_INFO_DOC),
        (NetworkInfo, docs.NETWORK_INFO_DOC),
        (Nx4XferHeader, docs.NX4_XFER_HEADER_DOC),
    ],
)
def test_class_docstrings_match_the_layout(cls, expected):
    assert cls.__doc__ == docs.text(expected)


def test_docstring_line_lengths_follow_the_width_rule():
    lines = NetworkInfo.__doc__.split("\n")
    assert lines[-1] == ""
    assert [len(line) for line in lines[:-1]] == [48] + [50] * 6 + [48] + [50] * 5 + [48, 50, 50, 48]
    assert GPUSetup.__doc__ == ""


@pytest.mark.parametrize(
    "make, fields",
    [
        (Resolution, {"width": 0, "height": 0}),
        (lambda: Resolution(-5, 0), {"width": -5, "height": 0}),
        (GPUSetup, {"width": 1246, "height": 1008}),
        (lambda: GPUSetup(0, 0), {"width": 0, "height": 0}),
        (DeviceInfo, {"deviceNo": 0, "deviceType": pyksvlib.KSV_DEVICE_KR5, "ipAddress": None}),
        (NetworkInfo, {"ipAddress": "", "subnetmask": "", "defaultGateway": "", "macAddress": "",
                       "deviceCode": 0}),
        (Nx4XferHeader, {"version": 0, "deviceType": 0, "imageNo": 0, "isPacketDropped": False,
                         "isNoSync": False, "isOverSync": False, "isPtp": False,
                         "isTrigger": False, "epochTime": 0}),
    ],
)
def test_constructor_defaults(make, fields):
    record = make()
    for name, value in fields.items():
        assert getattr(record, name) == value, name
        assert type(getattr(record, name)) is type(value), name


@pytest.mark.parametrize("cls", [Limit, ResolutionLimit, FramerateLimit])
def test_records_made_only_by_methods_have_no_constructor(cls):
    with pytest.raises(TypeError):
        cls()


def test_constructors_take_positional_arguments_only():
    with pytest.raises(TypeError):
        Resolution(width=640, height=480)
    with pytest.raises(TypeError):
        GPUSetup(640)
    with pytest.raises(TypeError):
        Resolution(2**31, 1)


def test_read_write_fields_convert_and_read_only_fields_refuse():
    resolution, info = Resolution(), NetworkInfo()
    resolution.width = 640
    info.macAddress = "not a MAC address"
    info.deviceCode = -1
    assert (resolution.width, info.macAddress, info.deviceCode) == (640, "not a MAC address", -1)
    with pytest.raises(TypeError):
        resolution.height = 1.5
    with pytest.raises(TypeError):
        info.ipAddress = 10
    for record, field in [(DeviceInfo(), "deviceNo"), (DeviceInfo(), "ipAddress"),
                          (Nx4XferHeader(), "epochTime"), (Nx4XferHeader(), "isPtp")]:
        with pytest.raises(AttributeError):
            setattr(record, field, 1)
    with pytest.raises(AttributeError):
        resolution.depth = 8


@pytest.mark.parametrize(
    "record, text",
    [
        (Resolution(), "(0,0)"),
        (Resolution(1920, -1080), "(1920,-1080)"),
        (DeviceInfo(), "(deviceNo=0,deviceType=0,ipAddress=None)"),
        (NetworkInfo(), "(ipAddress=,subnetmask=,defaultGateway=,macAddress=,deviceCode=0)"),
    ],
)
def test_repr_texts(record, text):
    assert repr(record) == text


def test_network_info_repr_shows_texts_unquoted():
    info = NetworkInfo()
    info.ipAddress, info.subnetmask = "192.168.0.10", "255.255.255.0"
    info.defaultGateway, info.macAddress, info.deviceCode = "0.0.0.0", "00:11:22:33:44:55", 167
    assert repr(info) == ("(ipAddress=192.168.0.10,subnetmask=255.255.255.0,"
                          "defaultGateway=0.0.0.0,macAddress=00:11:22:33:44:55,deviceCode=167)")


@pytest.mark.parametrize("cls", [ResolutionLimit, FramerateLimit, Nx4XferHeader, GPUSetup])
def test_records_without_repr_show_the_default_representation(cls):
    assert cls.__repr__ is object.__repr__


@pytest.mark.parametrize(
    "other, equal",
    [
        ((640, 480), True),
        ((640, 481), False),
        ((641, 480), False),
        ((480, 640), False),
        ((-640, 480), False),
        ((640, 480 + 2**16), False),
    ],
)
def test_resolution_equality_compares_width_and_height(other, equal):
    assert (Resolution(640, 480) == Resolution(*other)) is equal
    assert (Resolution(640, 480) != Resolution(*other)) is not equal
    assert (Resolution(*other) == Resolution(640, 480)) is equal


def test_resolution_equality_without_hash():
    assert Resolution.__hash__ is None
    with pytest.raises(TypeError):
        hash(Resolution())
    with pytest.raises(TypeError):
        Resolution() == (0, 0)


def test_limit_keeps_its_resolution_limit_alive(ksvtest):
    limits = ksvtest.resolutionLimit(16, 1280, 16, 8, 1024, 4)
    parent = weakref.ref(limits)
    width, height = limits.limitW, limits.limitH
    del limits
    gc.collect()
    assert parent() is not None
    assert repr(width) == "(min=16,max=1280,step=16)"
    assert (height.min, height.max, height.step) == (8, 1024, 4)
    with pytest.raises(AttributeError):
        width.min = 0
    del width, height
    gc.collect()
    assert parent() is None


def test_framerate_limit_fields_are_read_only(ksvtest):
    limit = ksvtest.framerateLimit(1, 2000)
    assert (limit.limitMin, limit.limitMax) == (1, 2000)
    with pytest.raises(AttributeError):
        limit.limitMax = 10


@pytest.mark.parametrize(
    "number, kind, address, fields, text",
    [
        (0, 0, "", (0, None), "(deviceNo=0,deviceType=0,ipAddress=None)"),
        (-1, 1, "192.168.0.10", (None, "192.168.0.10"),
         "(deviceNo=None,deviceType=1,ipAddress=192.168.0.10)"),
        (5, 1, "", (None, None), "(deviceNo=None,deviceType=1,ipAddress=None)"),
        (3, 0, "10.0.0.1", (3, "10.0.0.1"), "(deviceNo=3,deviceType=0,ipAddress=10.0.0.1)"),
        (2, 7, "", (2, None), "(deviceNo=2,deviceType=7,ipAddress=None)"),
    ],
)
def test_device_info_reads_none_where_a_field_does_not_apply(ksvtest, number, kind, address,
                                                              fields, text):
    info = ksvtest.deviceInfo(number, kind, address)
    assert (info.deviceNo, info.ipAddress) == fields
    assert type(info.deviceType) is pyksvlib.KSV_DEVICE_TYPE and info.deviceType == kind
    assert repr(info) == text
