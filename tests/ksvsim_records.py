"""ctypes forms of the SDK's records, and address helpers, for tests that call the SDK directly."""

import ctypes

c_uint32 = ctypes.c_uint32
c_int32 = ctypes.c_int32
c_uint8 = ctypes.c_uint8

MAX_DEVICE = 16

# Device codes and device types of the SDK.
DEVICECODE_NX4_MONO = 0xA7
DEVICECODE_NX4_COLOR = 0xA8
DEVICECODE_KR5 = 0xFF
DEVICE_KR5 = 0
DEVICE_NX4 = 1


class DeviceList(ctypes.Structure):
    _fields_ = [
        ("count", c_uint32),
        ("deviceNo", c_uint32 * MAX_DEVICE),
        ("reserved", c_uint8 * 140),
    ]


class DetectCondition(ctypes.Structure):
    _fields_ = [
        ("targetFlags", c_uint32),
        ("adapterIP", c_uint32),
        ("targetIP", c_uint32),
        ("direct", c_uint32),
        ("reserved", c_uint8 * 16),
    ]


class DetectResult(ctypes.Structure):
    _fields_ = [
        ("count", c_uint32),
        ("deviceNo", c_uint32 * MAX_DEVICE),
        ("deviceType", c_uint32 * MAX_DEVICE),
        ("ipAddress", c_uint32 * MAX_DEVICE),
    ]

    def entries(self):
        """(deviceNo, deviceType, ip text or '') of the entries the count covers."""
        return [
            (
                self.deviceNo[i],
                self.deviceType[i],
                ip_text(self.ipAddress[i]) if self.ipAddress[i] else "",
            )
            for i in range(min(self.count, MAX_DEVICE))
        ]


class NetworkRecord(ctypes.Structure):
    _fields_ = [
        ("ipAddress", c_uint32),
        ("subnetMask", c_uint32),
        ("defaultGateway", c_uint32),
        ("macAddress", c_uint8 * 6),
        ("reserved", c_uint8 * 2),
        ("deviceCode", c_uint32),
    ]

    def text(self):
        """(ip, mask, gateway, mac, deviceCode) with addresses as text."""
        return (
            ip_text(self.ipAddress),
            ip_text(self.subnetMask),
            ip_text(self.defaultGateway),
            mac_text(self.macAddress),
            self.deviceCode,
        )


class ResolutionLimit(ctypes.Structure):
    _fields_ = [
        (name, c_int32)
        for name in ("widthMax", "heightMax", "widthMin", "heightMin", "widthStep", "heightStep")
    ]


class FramerateLimit(ctypes.Structure):
    _fields_ = [("framerateMin", c_int32), ("framerateMax", c_int32)]


class Nx4XferHeader(ctypes.Structure):
    _fields_ = [
        ("version", ctypes.c_uint8),
        ("deviceType", ctypes.c_uint8),
        ("imageNo", ctypes.c_uint16),
        ("isPacketDropped", ctypes.c_uint8),
        ("isNoSync", ctypes.c_uint8),
        ("isOverSync", ctypes.c_uint8),
        ("isPtp", ctypes.c_uint8),
        ("isTrigger", ctypes.c_uint8),
        ("reserved", ctypes.c_uint8 * 7),
        ("epochTime", ctypes.c_uint64),
    ]


class GpuSetup(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int32), ("height", ctypes.c_int32)]


assert ctypes.sizeof(Nx4XferHeader) == 24
assert ctypes.sizeof(GpuSetup) == 8


class XferData(ctypes.Structure):
    _fields_ = [
        ("data", ctypes.c_void_p),
        ("dataSize", ctypes.c_uint32),
        ("sequenceNo", ctypes.c_uint16),
        ("isDamaged", ctypes.c_uint8),
        ("reserved", ctypes.c_uint8),
    ]


assert ctypes.sizeof(XferData) == 16


def ip(text):
    """The SDK's number for a dotted IPv4 text: first octet in the most significant byte."""
    a, b, c, d = (int(part) for part in text.split("."))
    return a << 24 | b << 16 | c << 8 | d


def ip_text(number):
    return ".".join(str(number >> shift & 0xFF) for shift in (24, 16, 8, 0))


def mac_text(raw):
    return ":".join(f"{byte:02X}" for byte in raw)


def mac_bytes(text):
    return (c_uint8 * 6)(*(int(part, 16) for part in text.split(":")))


def network_record(ip_address, mask, gateway="0.0.0.0", mac="00:00:00:00:00:00", device_code=0):
    return NetworkRecord(
        ip(ip_address), ip(mask), ip(gateway), mac_bytes(mac), (c_uint8 * 2)(), device_code
    )
