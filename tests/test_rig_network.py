"""Network settings on the virtual rig: forced settings, a camera's own address, its MAC."""

import ctypes
import os

import pytest

from ksvsim_records import DEVICECODE_NX4_MONO, NetworkRecord, c_uint32, c_uint8, ip, network_record
from pyrun import check_python
from rig_texts import DEFAULT, TWO_LINKS

TESTS = os.path.dirname(os.path.abspath(__file__))
ADAPTER = "192.168.10.1"
MAC_10 = "02:00:00:00:0A:10"
IPADDRESS, NETMASK, GATEWAY, DHCP_ON = 0, 1, 2, 3


@pytest.fixture
def rig(sdk):
    assert sdk.load_rig(TWO_LINKS) == 0, sdk.last_error()
    return sdk


def force(sim, setting, adapter=ADAPTER, temporary=1):
    result = NetworkRecord()
    code = sim.sdk(
        "KSV_ForceSetNetworkSetting",
        c_uint32(ip(adapter)),
        ctypes.byref(setting),
        c_uint32(temporary),
        ctypes.byref(result),
    )
    return code, result.text()


def answers(sim, address):
    return [entry[2] for entry in sim.detect2(2, target=address, direct=1)[1].entries()]


def discovered(sim):
    return [entry[2] for entry in sim.detect2(2)[1].entries()]


def test_forcing_a_setting_moves_the_camera_to_its_new_address(rig):
    code, result = force(
        rig, network_record("192.168.10.50", "255.255.255.0", "192.168.10.254", MAC_10)
    )
    assert code == 0
    assert result == (
        "192.168.10.50",
        "255.255.255.0",
        "192.168.10.254",
        MAC_10,
        DEVICECODE_NX4_MONO,
    )
    assert answers(rig, "192.168.10.50") == ["192.168.10.50"]
    assert answers(rig, "192.168.10.10") == []
    assert discovered(rig)[0] == "192.168.10.50"


def test_camera_forced_off_its_subnet_is_discovered_but_cannot_be_asked(rig):
    assert force(rig, network_record("172.16.0.5", "255.255.0.0", mac=MAC_10))[0] == 0
    assert "172.16.0.5" in discovered(rig)
    assert answers(rig, "172.16.0.5") == []


@pytest.mark.parametrize(
    "setting, adapter, code",
    [
        (network_record("192.168.10.50", "255.255.255.0", mac="02:00:00:00:0A:99"), ADAPTER, 35),
        # The camera is on the other adapter's link.
        (network_record("10.0.5.50", "255.255.0.0", mac="02:00:00:00:0B:10"), ADAPTER, 35),
        (network_record("192.168.10.50", "255.255.255.0", mac=MAC_10), "10.9.9.9", 33),
        (network_record("192.168.10.50", "255.0.255.0", mac=MAC_10), ADAPTER, 35),
        (network_record("192.168.10.255", "255.255.255.0", mac=MAC_10), ADAPTER, 35),
        (network_record("192.168.10.50", "255.255.255.0", "10.0.0.1", MAC_10), ADAPTER, 35),
        (network_record("192.168.10.1", "255.255.255.0", mac=MAC_10), ADAPTER, 35),  # the adapter's
        (
            network_record("10.0.5.5", "255.255.0.0", mac="02:00:00:00:0B:11"),
            "10.0.0.1",
            35,
        ),  # taken
    ],
)
def test_refused_forced_setting_changes_nothing(rig, setting, adapter, code):
    assert force(rig, setting, adapter)[0] == code
    assert discovered(rig) == ["192.168.10.10", "10.0.5.5", "10.0.5.6"]


def test_open_camera_takes_no_forced_setting(rig):
    rig.open_network("192.168.10.10")
    assert force(rig, network_record("192.168.10.50", "255.255.255.0", mac=MAC_10))[0] == 35
    assert answers(rig, "192.168.10.10") == ["192.168.10.10"]


def test_permanent_setting_survives_a_reset_but_not_a_new_rig(tmp_path):
    # In a process of its own: the start rig's camera keeps the setting until the rig is replaced.
    # Its start rig is the default one without discovery wait.
    start_rig = tmp_path / "rig.txt"
    start_rig.write_text(DEFAULT)
    out = check_python(
        """
        import pyksvlib
        from ksvsim import Simulator
        from ksvsim_records import network_record
        from test_rig_network import force, discovered
        pyksvlib.CameraFactory()
        sim = Simulator()
        print(force(sim, network_record("192.168.10.60", "255.255.255.0", mac="02:00:00:00:0A:10"),
                    temporary=0)[0])
        temporary = network_record("192.168.10.61", "255.255.255.0", mac="02:00:00:00:0A:11")
        print(force(sim, temporary)[0])
        sim.reset()
        print(discovered(sim))
        sim.load_rig("")
        sim.reset()
        print(discovered(sim))
        """,
        path_first=TESTS,
        env={"KSVSIM_RIG": str(start_rig)},
    )
    assert out.splitlines() == [
        "0",
        "0",
        "['192.168.10.60', '192.168.10.11']",
        "['192.168.10.10', '192.168.10.11']",
    ]


def test_camera_sets_its_own_address(rig):
    handle = rig.open_network("192.168.10.10")
    assert (
        rig.sdk(
            "KSV_SetNetworkInfo", ctypes.c_void_p(handle), IPADDRESS, c_uint32(ip("192.168.10.70"))
        )
        == 0
    )
    assert rig.get("KSV_GetIPAddress", handle, c_uint32) == (0, [ip("192.168.10.70")])
    assert answers(rig, "192.168.10.70") == ["192.168.10.70"]


@pytest.mark.parametrize(
    "kind, value",
    [
        (IPADDRESS, "0.0.0.0"),
        (IPADDRESS, "127.0.0.1"),
        (IPADDRESS, "192.168.10.1"),  # the adapter's
        (IPADDRESS, "192.168.10.255"),
        (NETMASK, "255.0.255.0"),
        (GATEWAY, "10.0.0.1"),  # not on the camera's subnet
        (7, "0.0.0.0"),  # no such setting
    ],
)
def test_camera_refuses_a_bad_address_and_keeps_its_own(rig, kind, value):
    handle = rig.open_network("192.168.10.10")
    assert rig.sdk("KSV_SetNetworkInfo", ctypes.c_void_p(handle), kind, c_uint32(ip(value))) == 5
    assert rig.get("KSV_GetIPAddress", handle, c_uint32) == (0, [ip("192.168.10.10")])


def test_camera_reports_its_mac_and_switches_dhcp(rig):
    handle = rig.open_network("192.168.10.10")
    mac = (c_uint8 * 6)()
    assert rig.sdk("KSV_GetMacAddress", ctypes.c_void_p(handle), mac) == 0
    assert bytes(mac) == bytes.fromhex("02000000 0A10")
    assert rig.sdk("KSV_SetNetworkInfo", ctypes.c_void_p(handle), DHCP_ON, c_uint32(0)) == 0
    assert rig.get("KSV_GetIPAddress", handle, c_uint32) == (0, [ip("192.168.10.10")])
