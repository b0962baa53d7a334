"""Detection and discovery on the virtual rig, and opening what was found."""

import ctypes
import threading
import time

import pytest

from ksvsim_records import (
    DEVICE_KR5,
    DEVICE_NX4,
    DeviceList,
    NetworkRecord,
    c_int32,
    c_uint32,
    ip,
    ip_text,
)
from rig_texts import LONG_DISCOVERY_MS, NO_WAIT_BOUND, TWO_LINKS, with_timeout

KR5 = [(0, DEVICE_KR5, ""), (3, DEVICE_KR5, "")]


def nx4(*addresses):
    return [(0xFFFFFFFF, DEVICE_NX4, address) for address in addresses]


@pytest.fixture
def rig(sdk):
    assert sdk.load_rig(TWO_LINKS) == 0, sdk.last_error()
    return sdk


@pytest.mark.parametrize(
    "flags, adapter, target, direct, expected",
    [
        (0, "", "", 0, KR5 + nx4("192.168.10.10", "10.0.5.5", "10.0.5.6")),
        (1, "", "", 0, KR5),
        (2, "", "", 0, nx4("192.168.10.10", "10.0.5.5", "10.0.5.6")),
        (3, "", "", 0, KR5 + nx4("192.168.10.10", "10.0.5.5", "10.0.5.6")),
        (2, "10.0.0.1", "", 0, nx4("10.0.5.5", "10.0.5.6")),
        (0, "192.168.10.1", "", 0, KR5 + nx4("192.168.10.10")),
        (2, "", "10.0.5.6", 1, nx4("10.0.5.6")),
        (3, "", "192.168.10.10", 1, KR5 + nx4("192.168.10.10")),
        (2, "", "10.0.5.99", 1, []),
        # A search for one address: a discovery that keeps only its answer.
        (2, "", "10.0.5.6", 0, nx4("10.0.5.6")),
        # A direct ask leaves only through an adapter whose subnet holds the target.
        (2, "192.168.10.1", "10.0.5.6", 1, []),
        (2, "10.0.0.1", "10.0.5.6", 1, nx4("10.0.5.6")),
    ],
)
def test_detect2_honours_every_field_of_its_condition(
    rig, flags, adapter, target, direct, expected
):
    code, result = rig.detect2(flags, adapter, target, direct)
    assert code == 0
    assert result.entries() == expected


@pytest.mark.parametrize(
    "flags, adapter, target, direct, code",
    [
        (4, "", "", 0, 5),  # no such model
        (1, "192.168.10.1", "", 0, 5),  # network fields on a USB search
        (1, "", "10.0.5.6", 1, 5),
        (2, "", "", 1, 5),  # a direct ask of nobody
        (2, "", "10.0.5.6", 2, 5),
        (2, "10.9.9.9", "", 0, 33),  # no such adapter
    ],
)
def test_detect2_refuses_impossible_conditions(rig, flags, adapter, target, direct, code):
    assert rig.detect2(flags, adapter, target, direct)[0] == code


def seconds(call):
    start = time.monotonic()
    call()
    return time.monotonic() - start


def test_discovery_waits_its_timeout_per_adapter(sdk):
    timeout = 0.1
    assert sdk.load_rig(with_timeout(TWO_LINKS, int(timeout * 1000))) == 0
    assert seconds(lambda: sdk.detect2(2)) >= 2 * timeout
    assert seconds(lambda: sdk.detect2(0, adapter="10.0.0.1")) >= timeout
    records, count = (NetworkRecord * 16)(), c_uint32(16)
    adapter = c_uint32(ip("10.0.0.1"))
    assert (
        seconds(lambda: sdk.sdk("KSV_DiscoveryDevice", adapter, ctypes.byref(count), records))
        >= timeout
    )


def test_a_direct_ask_the_usb_bus_and_the_adapter_list_do_not_discover(sdk):
    # A discovery would wait far longer than the bound, which only a hang would reach otherwise.
    assert sdk.load_rig(with_timeout(TWO_LINKS, LONG_DISCOVERY_MS)) == 0
    records, count = (NetworkRecord * 16)(), c_uint32(16)
    assert seconds(lambda: sdk.detect2(2, target="10.0.5.6", direct=1)) < NO_WAIT_BOUND
    assert seconds(lambda: sdk.detect2(1)) < NO_WAIT_BOUND
    assert seconds(lambda: sdk.sdk("KSV_DetectDevice", ctypes.byref(DeviceList()))) < NO_WAIT_BOUND
    assert (
        seconds(lambda: sdk.sdk("KSV_GetAdaptersInfoList", ctypes.byref(count), records))
        < NO_WAIT_BOUND
    )


def test_open_network_camera_answers_a_direct_ask_but_not_discovery(rig):
    handle = rig.open_network("10.0.5.5")
    assert rig.detect2(2)[1].entries() == nx4("192.168.10.10", "10.0.5.6")
    assert rig.detect2(2, target="10.0.5.5", direct=1)[1].entries() == nx4("10.0.5.5")
    opened = ctypes.c_void_p()
    assert rig.sdk("KSV_OpenDevice2", c_uint32(0), ctypes.byref(opened)) == 9
    assert rig.sdk("KSV_CloseDevice", ctypes.c_void_p(handle)) == 0
    assert rig.detect2(2)[1].entries() == nx4("192.168.10.10", "10.0.5.5", "10.0.5.6")


def camera_address(sim, handle):
    code, (address,) = sim.get("KSV_GetIPAddress", handle, c_uint32)
    return ip_text(address) if code == 0 else code


def open2(sim, index):
    handle = ctypes.c_void_p()
    code = sim.sdk("KSV_OpenDevice2", c_uint32(index), ctypes.byref(handle))
    return code, handle.value


def test_open_device2_opens_an_entry_of_the_latest_result(rig):
    rig.detect2(0)
    code, usb = open2(rig, 1)
    assert code == 0 and camera_address(rig, usb) == 26  # the KR5 at entry 1 has no network
    code, handle = open2(rig, 3)
    assert code == 0 and camera_address(rig, handle) == "10.0.5.5"
    assert open2(rig, 5)[0] == 3
    # The latest result is a direct ask with one entry.
    rig.detect2(2, target="10.0.5.6", direct=1)
    assert open2(rig, 1)[0] == 3
    code, handle = open2(rig, 0)
    assert code == 0 and camera_address(rig, handle) == "10.0.5.6"
    # A result of a rig that has been replaced since opens nothing.
    rig.detect2(2, target="10.0.5.6", direct=1)
    rig.load_rig(TWO_LINKS)
    assert open2(rig, 0)[0] == 3


def test_open_device2_without_any_result_in_this_thread_opens_nothing(rig):
    outcome = []
    worker = threading.Thread(target=lambda: outcome.append(open2(rig, 0)[0]))
    rig.detect2(0)
    worker.start()
    worker.join()
    assert outcome == [3]


def test_threads_open_the_cameras_of_their_own_results(rig):
    addresses = ["192.168.10.10", "10.0.5.5", "10.0.5.6"]
    both_asked = threading.Barrier(len(addresses))
    opened = {}

    def ask_then_open(address):
        rig.detect2(2, target=address, direct=1)
        both_asked.wait()
        code, handle = open2(rig, 0)
        opened[address] = camera_address(rig, handle) if code == 0 else code

    workers = [threading.Thread(target=ask_then_open, args=(a,)) for a in addresses]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert opened == {a: a for a in addresses}


def test_usb_camera_opens_by_device_number_once(rig):
    handle = ctypes.c_void_p()
    assert rig.sdk("KSV_OpenDevice", c_int32(3), ctypes.byref(handle)) == 0
    assert rig.sdk("KSV_OpenDevice", c_int32(3), ctypes.byref(ctypes.c_void_p())) == 9
    assert rig.sdk("KSV_OpenDevice", c_int32(7), ctypes.byref(ctypes.c_void_p())) == 3
    # An open USB camera is still on the bus.
    devices = DeviceList()
    assert rig.sdk("KSV_DetectDevice", ctypes.byref(devices)) == 0
    assert list(devices.deviceNo[: devices.count]) == [0, 3]


def test_discovery_through_an_unknown_adapter_fails(rig):
    count, records = c_uint32(16), (NetworkRecord * 16)()
    assert (
        rig.sdk("KSV_DiscoveryDevice", c_uint32(ip("10.9.9.9")), ctypes.byref(count), records) == 33
    )


def test_lists_stop_at_the_capacity_the_caller_gives(rig):
    count, records = c_uint32(1), (NetworkRecord * 16)()
    assert (
        rig.sdk("KSV_DiscoveryDevice", c_uint32(ip("10.0.0.1")), ctypes.byref(count), records) == 0
    )
    assert count.value == 1
    assert records[1].ipAddress == 0
