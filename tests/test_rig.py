"""The virtual rig: the default rig, the rig text, KSVSIM_RIG, KSVSIM_LoadRig and KSVSIM_Reset."""

import ctypes
import os
import signal
import socket
import subprocess
import sys

import pytest

from ksvsim_records import (
    DEVICE_KR5,
    DEVICE_NX4,
    DEVICECODE_NX4_COLOR,
    DEVICECODE_NX4_MONO,
    DeviceList,
    NetworkRecord,
    c_int32,
    c_uint32,
    c_uint8,
    ip,
)
from pyrun import check_python, run_python
from rig_texts import DEFAULT, TWO_LINKS

TESTS = os.path.dirname(os.path.abspath(__file__))
NO_DEVICE_NO = 0xFFFFFFFF


def detect_usb(sim):
    devices = DeviceList()
    assert sim.sdk("KSV_DetectDevice", ctypes.byref(devices)) == 0
    return list(devices.deviceNo[: devices.count])


def network_records(sim, function, *args):
    count = c_uint32(16)
    records = (NetworkRecord * 16)()
    assert sim.sdk(function, *args, ctypes.byref(count), records) == 0
    return [records[i].text() for i in range(count.value)]


def test_default_rig_has_one_usb_and_two_network_cameras(sdk):
    assert detect_usb(sdk) == [0]
    code, result = sdk.detect2()
    assert code == 0
    assert result.entries() == [
        (0, DEVICE_KR5, ""),
        (NO_DEVICE_NO, DEVICE_NX4, "192.168.10.10"),
        (NO_DEVICE_NO, DEVICE_NX4, "192.168.10.11"),
    ]
    assert network_records(sdk, "KSV_GetAdaptersInfoList") == [
        ("192.168.10.1", "255.255.255.0", "0.0.0.0", "02:00:00:00:0A:01", 0)
    ]
    assert [
        r[0::3] for r in network_records(sdk, "KSV_DiscoveryDevice", c_uint32(ip("192.168.10.1")))
    ] == [
        ("192.168.10.10", "02:00:00:00:0A:10"),
        ("192.168.10.11", "02:00:00:00:0A:11"),
    ]
    cameras = [
        (sdk.open_usb(0), [0], [1280, 1024]),
        (sdk.open_network("192.168.10.10"), [0], [1246, 1008]),
        (sdk.open_network("192.168.10.11"), [1], [1246, 1008]),
    ]
    for handle, color, resolution in cameras:
        assert sdk.get("KSV_GetColorType", handle, c_int32) == (0, color)
        assert sdk.get("KSV_GetResolution", handle, c_int32, c_int32) == (0, resolution)


def test_discovery_reports_each_model_s_device_code(sdk):
    assert sdk.load_rig(DEFAULT) == 0, sdk.last_error()
    codes = [r[4] for r in network_records(sdk, "KSV_DiscoveryDevice", c_uint32(0))]
    assert codes == [DEVICECODE_NX4_MONO, DEVICECODE_NX4_COLOR]


def test_loaded_rig_replaces_the_cameras_and_closes_open_handles(sdk):
    handle = sdk.open_usb(0)
    assert sdk.load_rig(TWO_LINKS) == 0
    assert sdk.get("KSV_GetResolution", handle, c_int32, c_int32)[0] == 10
    assert detect_usb(sdk) == [0, 3]
    assert len(sdk.detect2(2)[1].entries()) == 3


# Each bad line comes after good ones that would change the rig if anything were kept.
GOOD_LINES = "adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\nkr5 5\n"


@pytest.mark.parametrize(
    "line, reason",
    [
        ("kr5 16", "DEVICENO must be 0 to 15, not 16"),
        ("kr5 one", 'DEVICENO must be a whole number, not "one"'),
        ("kr5 1 color", "the KR5 is monochrome only"),
        ("kr5 5", "an earlier line has this DEVICENO"),
        ("kr5 1 sequence 65536", "sequence must be 0 to 65535, not 65536"),
        ("kr5 1 mono 7", 'expected "kr5 DEVICENO [mono] [sequence N]"'),
        ("nx4 grey 192.168.10.20 02:00:00:00:0A:20", 'the NX-4 is "mono" or "color", not "grey"'),
        ("nx4 mono 192.168.10.256 02:00:00:00:0A:20", 'IP "192.168.10.256" is not an IPv4 address'),
        ("nx4 mono 192.168.10.20 02:00:00:00:0A", 'MAC "02:00:00:00:0A" is not of the form'),
        ("nx4 mono 192.168.10.1 02:00:00:00:0A:20", "an earlier line has this IP or MAC"),
        (
            "nx4 mono 192.168.10.255 02:00:00:00:0A:20",
            "is not a host address on a 255.255.255.0 subnet",
        ),
        ("nx4 mono 172.16.0.5 02:00:00:00:0A:20", "no adapter's subnet holds 172.16.0.5"),
        (
            "nx4 mono 192.168.10.20 02:00:00:00:0A:20 10.9.9.9",
            "no adapter line has ADAPTERIP 10.9.9.9",
        ),
        (
            "nx4 mono 10.0.5.5 02:00:00:00:0A:20 192.168.10.1",
            "the subnet of adapter 192.168.10.1/255.255.255.0 does not hold 10.0.5.5",
        ),
        (
            "adapter 192.168.20.1 255.0.255.0 0.0.0.0 02:00:00:00:0C:01",
            "MASK 255.0.255.0 is not a subnet mask",
        ),
        ("adapter 192.168.20.1 255.255.255.0 10.0.0.1 02:00:00:00:0C:01", "is not a host setting"),
        ("adapter 192.168.20.1 255.255.255.0", 'expected "adapter IP MASK GATEWAY MAC"'),
        ("gpu maybe", 'expected "gpu on|off"'),
        ("discovery-timeout -5", 'MS must be a whole number, not "-5"'),
        ("discovery-timeout 60001", "MS must be 0 to 60000, not 60001"),
        ("camera 1", 'unknown item "camera"'),
    ],
)
def test_malformed_line_is_refused_naming_it_and_nothing_is_kept(sdk, line, reason):
    text = GOOD_LINES + "# a comment\n\n" + line + "   # trailing comment\n"
    assert sdk.load_rig(text) == 1
    assert sdk.last_error().startswith(f'rig line 5 "{line}": ')
    assert reason in sdk.last_error()
    assert detect_usb(sdk) == [0]


# A case with this line gets a short id: pytest before 9 makes the id from the whole value and puts
# it into the environment (PYTEST_CURRENT_TEST), where a megabyte keeps any child from starting.
MEGABYTE_LINE = "kr5 " + "9" * 1_000_000


@pytest.mark.parametrize(
    "line, message",
    [
        pytest.param(
            MEGABYTE_LINE,
            'rig line 1 "kr5 ' + "9" * 76 + '" (the first 80 of 1000004 bytes): DEVICENO must be a '
            'whole number, not "' + "9" * 24 + '" (the first 24 of 1000000 bytes)',
            id="megabyte line",
        ),
        (
            "kr5 \x1b[2J\x7f\u00e9\t1",
            r'rig line 1 "kr5 \x1b[2J\x7f\xc3\xa9\x091": DEVICENO must be a whole number, '
            r'not "\x1b[2J\x7f\xc3\xa9"',
        ),
        (
            'camera"\\ 1',
            r'rig line 1 "camera\"\\ 1": unknown item "camera\"\\"; '
            "expected adapter, kr5, nx4, gpu or discovery-timeout",
        ),
    ],
)
def test_refused_line_is_quoted_short_and_escaped(sdk, line, message):
    assert sdk.load_rig(line + "\n") == 1
    assert sdk.last_error() == message


def test_comments_blank_lines_and_an_empty_rig_load(sdk):
    assert sdk.load_rig("# nothing here\n\n   \n") == 0
    assert detect_usb(sdk) == []
    assert sdk.detect2()[1].count == 0
    assert network_records(sdk, "KSV_GetAdaptersInfoList") == []


def test_reset_restores_every_setting_and_closes_handles(sdk):
    handle = sdk.open_usb(0)
    assert sdk.set("KSV_SetResolution", handle, 640, 480) == 0
    sdk.reset()
    assert sdk.get("KSV_GetResolution", handle, c_int32, c_int32)[0] == 10
    assert sdk.get("KSV_GetResolution", sdk.open_usb(0), c_int32, c_int32) == (0, [1280, 1024])


@pytest.mark.parametrize("gpu, supported", [("on", 1), ("off", 0)])
def test_gpu_line_decides_whether_cameras_support_gpu_decoding(sdk, gpu, supported):
    assert sdk.load_rig(f"kr5 0\ngpu {gpu}\n") == 0
    handle = sdk.open_usb(0)
    gpu_decode = 20
    assert sdk.get("KSV_IsSupported", handle, c_uint8, args=(c_int32(gpu_decode),)) == (
        0,
        [supported],
    )


def test_rig_file_named_by_environment_is_the_start_rig(tmp_path):
    rig = tmp_path / "rig.txt"
    rig.write_text("kr5 7\nkr5 2\n")
    out = check_python(
        """
        import ctypes, pyksvlib
        from ksvsim import Simulator
        from ksvsim_records import DeviceList
        def usb(sim):
            devices = DeviceList()
            sim.sdk("KSV_DetectDevice", ctypes.byref(devices))
            return list(devices.deviceNo[:devices.count])
        pyksvlib.CameraFactory()
        sim = Simulator()
        print(usb(sim))
        sim.load_rig("kr5 1")
        print(usb(sim))
        print(sim.lib.KSVSIM_Reset(), usb(sim))
        """,
        path_first=TESTS,
        env={"KSVSIM_RIG": str(rig)},
    )
    assert out == "[2, 7]\n[1]\n0 [2, 7]\n"


@pytest.mark.parametrize(
    "content, reason",
    [
        (None, 'rig.txt", which cannot be read'),
        ("kr5 0\nkr5 zero\n", 'rig line 2 "kr5 zero"'),
    ],
)
def test_unusable_rig_file_leaves_an_empty_rig_and_says_why(tmp_path, content, reason):
    rig = tmp_path / "rig.txt"
    if content is not None:
        rig.write_text(content)
    out = check_python(
        """
        import ctypes, pyksvlib
        from ksvsim import Simulator
        from ksvsim_records import DeviceList
        pyksvlib.CameraFactory()
        sim = Simulator()
        devices = DeviceList()
        print(sim.sdk("KSV_DetectDevice", ctypes.byref(devices)), devices.count)
        print(sim.lib.KSVSIM_Reset(), sim.last_error())
        """,
        path_first=TESTS,
        env={"KSVSIM_RIG": str(rig)},
    )
    lines = out.splitlines()
    assert lines[0] == "0 0"
    assert lines[1].startswith("1 KSVSIM_RIG")
    assert lines[1].count("KSVSIM_RIG") == 1
    assert reason in lines[1]


BIG = 1 << 20  # the most a rig file may hold


def rig_file_answers(path):
    """(KSV_DetectDevice's USB device numbers, KSVSIM_Reset's result and last error, stderr) of
    a process whose start rig is the file at `path`."""
    result = run_python(
        """
        import ctypes, pyksvlib
        from ksvsim import Simulator
        from ksvsim_records import DeviceList
        pyksvlib.CameraFactory()
        sim = Simulator()
        devices = DeviceList()
        sim.sdk("KSV_DetectDevice", ctypes.byref(devices))
        print(list(devices.deviceNo[:devices.count]))
        print(sim.lib.KSVSIM_Reset(), sim.last_error())
        """,
        path_first=TESTS,
        env={"KSVSIM_RIG": str(path)},
    )
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines(), result.stderr


@pytest.mark.parametrize("path", ["/dev/null", "empty", "link to /dev/null"])
def test_empty_rig_file_is_an_empty_rig(tmp_path, path):
    if path == "empty":
        path = tmp_path / "rig.txt"
        path.write_text("")
    elif path == "link to /dev/null":
        path = tmp_path / "rig.txt"
        path.symlink_to("/dev/null")
    assert rig_file_answers(path) == (["[]", "0 "], "")


def test_rig_file_of_the_largest_size_is_read(tmp_path):
    rig = tmp_path / "rig.txt"
    line = "kr5 4\n"
    rig.write_text(line + "#" * (BIG - len(line) - 1) + "\n")
    assert rig_file_answers(rig) == (["[4]", "0 "], "")


def test_rig_file_reached_through_a_link_is_read(tmp_path):
    rig = tmp_path / "rig.txt"
    rig.write_text("kr5 6\n")
    link = tmp_path / "link.txt"
    link.symlink_to(rig)
    assert rig_file_answers(link) == (["[6]", "0 "], "")


def test_rig_file_beyond_the_largest_size_is_refused(tmp_path):
    path = tmp_path / "rig.txt"
    path.write_text("kr5 4\n" + "#" * (BIG - 6) + "\n")
    (devices, reset), stderr = rig_file_answers(path)
    reason = (f'KSVSIM_RIG names "{path}", which is larger than 1048576 bytes, '
              "the most a rig file may hold")
    assert devices == "[]"
    assert reset == f"1 {reason}"
    assert stderr == f"ksvsim: {reason}; the rig is empty\n"


@pytest.fixture
def special_file(tmp_path, request):
    """A file of the kind the test's parameter names, and the words that name that kind."""
    kind = request.param
    if kind == "directory":
        yield tmp_path, "a directory"
    elif kind == "fifo":
        # Opening it to read would wait for a writer that never comes.
        os.mkfifo(tmp_path / "rig.fifo")
        yield tmp_path / "rig.fifo", "a FIFO (named pipe)"
    elif kind == "socket":
        with socket.socket(socket.AF_UNIX) as listening:
            listening.bind(str(tmp_path / "rig.sock"))
            listening.listen()
            yield tmp_path / "rig.sock", "a socket"
    elif kind == "link to a fifo":
        os.mkfifo(tmp_path / "rig.fifo")
        (tmp_path / "rig.txt").symlink_to(tmp_path / "rig.fifo")
        yield tmp_path / "rig.txt", "a FIFO (named pipe)"
    else:
        # A device that never ends; another device than /dev/null is no rig either.
        yield "/dev/zero", "a character device"


@pytest.mark.parametrize(
    "special_file", ["directory", "fifo", "socket", "link to a fifo", "/dev/zero"], indirect=True
)
def test_rig_path_that_is_no_regular_file_is_refused_without_waiting(special_file):
    path, kind = special_file
    # run_python's time-out turns a process that waits on the file into a failure.
    (devices, reset), stderr = rig_file_answers(path)
    reason = f'KSVSIM_RIG names "{path}", which is {kind}, not a regular file'
    assert devices == "[]"
    assert reset == f"1 {reason}"
    assert stderr == f"ksvsim: {reason}; the rig is empty\n"


# Waits in opening the FIFO for writing, as a program feeding it would, then writes a line; dies
# of SIGPIPE, as such a program would, when the FIFO's reader has gone.
FIFO_WRITER = """
import signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
print("opening", flush=True)
with open(sys.argv[1], "w") as fifo:
    fifo.write("kr5 0\\n")
"""


@pytest.mark.parametrize("special_file", ["fifo", "link to a fifo"], indirect=True)
def test_writer_waiting_on_a_fifo_rig_path_is_left_waiting(special_file):
    path, kind = special_file
    writer = subprocess.Popen(
        [sys.executable, "-c", FIFO_WRITER, str(path)], stdout=subprocess.PIPE, text=True
    )
    reader = -1
    try:
        # The writer is in its open by the time the other process, slow to start, looks at the path.
        assert writer.stdout.readline() == "opening\n"
        (devices, reset), stderr = rig_file_answers(path)
        reason = f'KSVSIM_RIG names "{path}", which is {kind}, not a regular file'
        assert (devices, reset) == ("[]", f"1 {reason}")
        assert stderr == f"ksvsim: {reason}; the rig is empty\n"
        assert reset.count("KSVSIM_RIG") == 1
        assert writer.poll() is None, "the refused rig path released the FIFO's writer"
        # Opening the read end releases the writer, which writes its line and ends.
        reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        returncode = writer.wait(timeout=60)
        assert returncode != -signal.SIGPIPE, "the FIFO's writer died of SIGPIPE"
        assert returncode == 0
        assert os.read(reader, 100) == b"kr5 0\n"
    finally:
        if reader >= 0:
            os.close(reader)
        if writer.poll() is None:
            writer.kill()
        writer.wait()
        writer.stdout.close()


@pytest.mark.parametrize(
    "content, quoted",
    [
        (
            b"kr5 0\nkr5 1\x00\x1b\xff\n",
            r'rig line 2 "kr5 1\x00\x1b\xff": DEVICENO must be a whole number, not "1\x00\x1b\xff"',
        ),
        pytest.param(
            b"kr5 0\n" + MEGABYTE_LINE.encode() + b"\n",
            'rig line 2 "kr5 ' + "9" * 76 + '" (the first 80 of 1000004 bytes): DEVICENO must be '
            'a whole number, not "' + "9" * 24 + '" (the first 24 of 1000000 bytes)',
            id="megabyte line",
        ),
    ],
)
def test_bad_line_of_a_rig_file_is_quoted_short_and_escaped(tmp_path, content, quoted):
    rig = tmp_path / "rig.txt"
    rig.write_bytes(content)
    (devices, reset), stderr = rig_file_answers(rig)
    assert devices == "[]"
    assert reset == f"1 KSVSIM_RIG: {quoted}"
    assert stderr == f"ksvsim: KSVSIM_RIG: {quoted}; the rig is empty\n"


@pytest.mark.parametrize(
    "function, args, recorded",
    [
        ("KSV_GetAdaptersInfoList", (), "count={}"),
        ("KSV_DiscoveryDevice", (c_uint32(0),), "adapterIP=0 count={}"),
    ],
)
@pytest.mark.parametrize("capacity", [0, 1, 7])
def test_list_calls_record_the_capacity_they_receive(sdk, function, args, recorded, capacity):
    count = c_uint32(capacity)
    records = (NetworkRecord * 16)()
    assert sdk.sdk(function, *args, ctypes.byref(count), records) == 0
    assert sdk.last_call(function) == recorded.format(capacity)
    assert sdk.sdk(function, *args, None, records) == 5  # a null count records as 0
    assert sdk.last_call(function) == recorded.format(0)
