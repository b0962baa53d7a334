"""The control interface on the rig's functions: injected faults, forced outputs, call records,
and calls from many threads at once."""

import ctypes
import threading
import time

import pytest

from ksvsim_records import (
    DetectCondition,
    DetectResult,
    DeviceList,
    NetworkRecord,
    c_int32,
    c_uint32,
    c_uint8,
    ip,
    network_record,
)
from rig_texts import LONG_DISCOVERY_MS, NO_WAIT_BOUND, TWO_LINKS, with_timeout


def test_injected_fault_returns_its_code_and_does_nothing(sdk):
    handle = sdk.open_usb(0)
    sdk.fail_call("KSV_SetResolution", 16)
    assert sdk.set("KSV_SetResolution", handle, 640, 480) == 16
    assert sdk.get("KSV_GetResolution", handle, c_int32, c_int32) == (0, [1280, 1024])
    assert sdk.set("KSV_SetResolution", handle, 640, 480) == 0


def test_injected_fault_skips_the_discovery_wait(sdk):
    assert sdk.load_rig(with_timeout(TWO_LINKS, LONG_DISCOVERY_MS)) == 0
    sdk.fail_call("KSV_DetectDevice2", 34)
    start = time.monotonic()
    assert sdk.detect2(2)[0] == 34
    assert time.monotonic() - start < NO_WAIT_BOUND


def test_injected_open_failure_leaves_the_camera_closed(sdk):
    sdk.fail_call("KSV_OpenDevice", 9)
    handle = ctypes.c_void_p()
    assert sdk.sdk("KSV_OpenDevice", c_int32(0), ctypes.byref(handle)) == 9
    assert sdk.open_usb(0) != 0


def test_forced_count_fills_the_sixteen_slots_with_distinct_device_numbers(sdk):
    sdk.set_output("KSV_DetectDevice", "count", 20)
    devices = DeviceList()
    assert sdk.sdk("KSV_DetectDevice", ctypes.byref(devices)) == 0
    assert devices.count == 20
    assert devices.deviceNo[0] == 0
    assert sorted(devices.deviceNo) == list(range(16))

    sdk.set_output("KSV_DetectDevice2", "count", 20)
    code, result = sdk.detect2(1)
    assert (code, result.count) == (0, 20)
    assert len({entry[0] for entry in result.entries()}) == 16


@pytest.mark.parametrize("function", ["KSV_DetectDevice", "KSV_DetectDevice2"])
def test_forced_count_of_zero_reports_nothing(sdk, function):
    sdk.set_output(function, "count", 0)
    record = DeviceList() if function == "KSV_DetectDevice" else DetectResult()
    args = [ctypes.byref(record)]
    if function == "KSV_DetectDevice2":
        args.insert(0, ctypes.byref(DetectCondition(1, 0, 0, 0)))
    assert sdk.sdk(function, *args) == 0
    assert record.count == 0


def test_forced_count_on_network_lists_keeps_within_the_given_slots(sdk):
    sdk.set_output("KSV_GetAdaptersInfoList", "count", 20)
    count, records = c_uint32(16), (NetworkRecord * 16)()
    assert sdk.sdk("KSV_GetAdaptersInfoList", ctypes.byref(count), records) == 0
    assert count.value == 20
    assert records[0].text()[0] == "192.168.10.1"


@pytest.mark.parametrize(
    "getter, field, forced, types, expected",
    [
        ("KSV_IsXferring", "state", 2, [c_uint32], [2]),
        ("KSV_GetResolution", "height", 99, [c_int32, c_int32], [1280, 99]),
        ("KSV_GetSerialNo", "serialNo", -1, [ctypes.c_uint64], [2**64 - 1]),
        ("KSV_GetSensorTemperature", "temperature", -12, [c_int32], [-12]),
        ("KSV_GetFanState", "state", 5, [c_int32], [5]),
        ("KSV_GetLEDMode", "mode", 2, [c_int32], [2]),
    ],
)
def test_forced_output_replaces_a_successful_answer(sdk, getter, field, forced, types, expected):
    handle = sdk.open_usb(0)
    sdk.set_output(getter, field, forced)
    assert sdk.get(getter, handle, *types) == (0, expected)


def test_forced_mac_and_forced_setting_result(sdk):
    handle = sdk.open_network("192.168.10.10")
    sdk.set_output("KSV_GetMacAddress", "macAddress", 0x0A0B0C0D0E0F)
    mac = (c_uint8 * 6)()
    assert sdk.sdk("KSV_GetMacAddress", ctypes.c_void_p(handle), mac) == 0
    assert list(mac) == [10, 11, 12, 13, 14, 15]

    sdk.set_output("KSV_ForceSetNetworkSetting", "deviceCode", 0x42)
    setting = network_record("192.168.10.50", "255.255.255.0", mac="02:00:00:00:0A:11")
    result = NetworkRecord()
    assert (
        sdk.sdk(
            "KSV_ForceSetNetworkSetting",
            c_uint32(ip("192.168.10.1")),
            ctypes.byref(setting),
            c_uint32(1),
            ctypes.byref(result),
        )
        == 0
    )
    assert result.text() == ("192.168.10.50", "255.255.255.0", "0.0.0.0", "02:00:00:00:0A:11", 0x42)


def test_call_records_hold_every_argument_with_records_flattened(sdk):
    handle = sdk.open_usb(0)
    sdk.detect2(2, target="192.168.10.10", direct=1)
    assert (
        sdk.last_call("KSV_DetectDevice2")
        == "targetFlags=2 adapterIP=0 targetIP=3232238090 direct=1"
    )
    setting = network_record(
        "192.168.10.50", "255.255.255.0", "192.168.10.254", "02:00:00:00:0a:10", 167
    )
    sdk.sdk(
        "KSV_ForceSetNetworkSetting",
        c_uint32(ip("192.168.10.1")),
        ctypes.byref(setting),
        c_uint32(1),
        ctypes.byref(NetworkRecord()),
    )
    assert sdk.last_call("KSV_ForceSetNetworkSetting") == (
        "adapterIP=3232238081 ipAddress=3232238130 subnetMask=4294967040 defaultGateway=3232238334 "
        "macAddress=02:00:00:00:0A:10 deviceCode=167 temporary=1"
    )
    table = (ctypes.c_uint16 * 64)(*range(64))
    sdk.sdk("KSV_SetQuantization2", ctypes.c_void_p(handle), table)
    assert sdk.last_call("KSV_SetQuantization2") == f"handle={handle} table=" + ",".join(
        map(str, range(64))
    )
    sdk.set("KSV_SetEPOCTime", handle, 2024, 13, 40, 25, 61, 61)
    assert sdk.last_call("KSV_SetEPOCTime") == (
        f"handle={handle} year=2024 month=13 day=40 hour=25 minute=61 second=61"
    )
    sdk.sdk("KSV_SetTimeOfDay", ctypes.c_void_p(handle), ctypes.c_uint64(2**64 - 1))
    assert sdk.last_call("KSV_SetTimeOfDay") == f"handle={handle} epochSeconds={2**64 - 1}"
    sdk.sdk(
        "KSV_GetQuantization",
        ctypes.c_void_p(handle),
        c_uint32(70),
        ctypes.byref(ctypes.c_uint16()),
    )
    assert sdk.last_call("KSV_GetQuantization") == f"handle={handle} index=70"
    sdk.sdk("KSV_ResetDevice", c_int32(4))
    assert sdk.last_call("KSV_ResetDevice") == "deviceNo=4"


def test_calls_from_many_threads_keep_each_camera_consistent(sdk):
    rig = "adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\ndiscovery-timeout 0\n"
    addresses = [f"192.168.10.{20 + i}" for i in range(6)]
    rig += "".join(f"nx4 mono {a} 02:00:00:00:0A:{20 + i:02X}\n" for i, a in enumerate(addresses))
    assert sdk.load_rig(rig) == 0
    failures = []

    def work(address, index):
        for round_ in range(40):
            handle = sdk.open_network(address)
            width = 96 + 2 * ((index * 40 + round_) % 500)
            codes = [sdk.set("KSV_SetResolution", handle, width, 480)]
            code, size = sdk.get("KSV_GetResolution", handle, c_int32, c_int32)
            codes += [code, sdk.sdk("KSV_CloseDevice", ctypes.c_void_p(handle))]
            if codes != [0, 0, 0] or size != [width, 480]:
                failures.append((address, codes, size))

    def discover():
        for _ in range(100):
            code, result = sdk.detect2(2)
            if code != 0 or result.count > len(addresses):
                failures.append(("discovery", code, result.count))

    workers = [threading.Thread(target=work, args=(a, i)) for i, a in enumerate(addresses)]
    workers.append(threading.Thread(target=discover))
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert failures == []
