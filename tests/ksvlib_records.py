"""ctypes forms of the SDK records that the tests exchange with the simulator."""

import ctypes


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
