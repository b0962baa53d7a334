"""ctypes access to the simulator's control interface.

Loads the libksvlib.so that lies beside the installed pyksvlib extension, which is the copy the
extension itself uses, so faults injected here reach the module's SDK calls.
"""

import ctypes
import os
import re

import numpy as np

import pyksvlib
from ksvsim_records import DetectCondition, DetectResult, ip
from ksvsim_records import GpuSetup

LIBRARY_PATH = os.path.join(os.path.dirname(pyksvlib.__file__), "libksvlib.so")
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "sdk", "ksvlib.h")


def sdk_functions():
    """Every function that sdk/ksvlib.h declares, in the order of the header."""
    with open(HEADER) as header:
        return re.findall(r"KSVLIB_API KSVRESULT (KSV_\w+)\(", header.read())

KR5 = 0xFF
NX4_MONO = 0xA7
NX4_COLOR = 0xA8


class SdkError(Exception):
    """An SDK function returned a result other than 0."""

    def __init__(self, function, code):
        super().__init__(f"{function} returned {code}")
        self.function = function
        self.code = code


class ControlError(Exception):
    """The control interface refused a request: an unknown function or output name."""


UNKNOWN_FUNCTION_COUNT = 0xFFFFFFFF


def address(array):
    return ctypes.c_void_p(array.ctypes.data)


class Simulator:
    def __init__(self, path=LIBRARY_PATH):
        self.lib = ctypes.CDLL(path)
        lib = self.lib
        lib.KSVSIM_Reset.restype = ctypes.c_int
        lib.KSVSIM_LastError.restype = ctypes.c_char_p
        lib.KSVSIM_FailCall.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int]
        lib.KSVSIM_FailCall.restype = ctypes.c_int
        lib.KSVSIM_SetOutput.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_longlong]
        lib.KSVSIM_SetOutput.restype = ctypes.c_int
        lib.KSVSIM_ClearOutputs.restype = None
        lib.KSVSIM_CallCount.argtypes = [ctypes.c_char_p]
        lib.KSVSIM_CallCount.restype = ctypes.c_uint
        lib.KSVSIM_LastCall.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        lib.KSVSIM_LastCall.restype = ctypes.c_int
        lib.KSVSIM_LoadRig.argtypes = [ctypes.c_char_p]
        lib.KSVSIM_LoadRig.restype = ctypes.c_int
        lib.KSVSIM_EncodeFrame.argtypes = (
            [ctypes.c_int] * 3
            + [ctypes.c_void_p] * 2
            + [
                ctypes.c_ushort,
                ctypes.c_void_p,
                ctypes.c_int,
            ]
        )
        lib.KSVSIM_EncodeFrame.restype = ctypes.c_int
        lib.KSVSIM_RenderScene.argtypes = [ctypes.c_int] * 3 + [ctypes.c_uint, ctypes.c_void_p]
        lib.KSVSIM_RenderScene.argtypes.append(ctypes.c_int)
        lib.KSVSIM_RenderScene.restype = ctypes.c_int
        lib.KSVSIM_CodecWorkers.restype = ctypes.c_uint
        lib.KSV_SetWhiteBalanceGain.argtypes = [ctypes.c_double] * 3
        lib.KSV_SetupGPUDecode.argtypes = [GpuSetup]

    def reset(self):
        assert self.lib.KSVSIM_Reset() == 0, self.last_error()

    def load_rig(self, text):
        """Replace the rig with `text`; 0, or 1 with the reason in last_error()."""
        return self.lib.KSVSIM_LoadRig(text.encode())

    def last_error(self):
        return self.lib.KSVSIM_LastError().decode()

    def fail_call(self, function, code, skip=0, times=1):
        """Make `function` return `code` on its calls skip+1 .. skip+times from now (-1: all)."""
        if self.lib.KSVSIM_FailCall(function.encode(), code, skip, times) != 0:
            raise ControlError(self.last_error())

    def set_output(self, function, field, value):
        """Make `function` succeed but report `value` in its output `field`."""
        if self.lib.KSVSIM_SetOutput(function.encode(), field.encode(), value) != 0:
            raise ControlError(self.last_error())

    def clear_outputs(self):
        self.lib.KSVSIM_ClearOutputs()

    def call_count(self, function):
        count = self.lib.KSVSIM_CallCount(function.encode())
        if count == UNKNOWN_FUNCTION_COUNT:
            raise ControlError(self.last_error())
        return count

    def last_call(self, function):
        """The argument text of the function's last call, or None when it was not called."""
        size = self.lib.KSVSIM_LastCall(function.encode(), None, 0)
        if size == -2:
            raise ControlError(self.last_error())
        if size < 0:
            return None
        buf = ctypes.create_string_buffer(size + 1)
        self.lib.KSVSIM_LastCall(function.encode(), buf, size + 1)
        return buf.value.decode()

    def sdk(self, function, *args):
        """Call an exported KSV_ function directly; returns its result code."""
        fn = getattr(self.lib, function)
        fn.restype = ctypes.c_int32
        return fn(*args)

    def get(self, function, handle, *out_types, args=()):
        """Call a getter with `handle`, then `args`, then one output of each type.

        Returns (code, [values])."""
        outs = [t() for t in out_types]
        code = self.sdk(function, ctypes.c_void_p(handle), *args, *(ctypes.byref(o) for o in outs))
        return code, [o.value for o in outs]

    def set(self, function, handle, *args):
        """Call a setter with `handle` and plain int32 arguments; returns its code."""
        return self.sdk(function, ctypes.c_void_p(handle), *(ctypes.c_int32(a) for a in args))

    def detect2(self, flags=0, adapter="", target="", direct=0):
        """KSV_DetectDevice2 with the condition given in text; returns (code, DetectResult)."""
        condition = DetectCondition(
            flags, ip(adapter) if adapter else 0, ip(target) if target else 0, direct
        )
        result = DetectResult()
        return self.sdk("KSV_DetectDevice2", ctypes.byref(condition), ctypes.byref(result)), result

    def open_usb(self, device_no=0):
        handle = ctypes.c_void_p()
        code = self.sdk("KSV_OpenDevice", ctypes.c_int32(device_no), ctypes.byref(handle))
        assert code == 0, f"KSV_OpenDevice({device_no}) returned {code}"
        return handle.value

    def open_network(self, address):
        """Opens the network camera at `address` as the module does: ask, then open entry 0."""
        code, result = self.detect2(2, target=address, direct=1)
        assert code == 0 and result.count == 1, (code, result.count)
        handle = ctypes.c_void_p()
        code = self.sdk("KSV_OpenDevice2", ctypes.c_uint32(0), ctypes.byref(handle))
        assert code == 0, f"KSV_OpenDevice2 for {address} returned {code}"
        return handle.value
    def checked(self, function, *args):
        """Call an exported KSV_ function; raises SdkError unless it returns 0."""
        code = self.sdk(function, *args)
        if code != 0:
            raise SdkError(function, code)

    # The codec ----------------------------------------------------------------------------

    def render_scene(self, width, height, color, sequence_no):
        """The scene of that frame: (height, width) bytes, or (height, width, 3) blue-green-red."""
        out = np.zeros((height, width, 3) if color else (height, width), np.uint8)
        written = self.lib.KSVSIM_RenderScene(
            width, height, int(color), sequence_no, address(out), out.size
        )
        assert written == out.size, self.last_error()
        return out

    def encode_frame(self, device_code, pixels, table, sequence_no=0):
        """A camera's frame of the (height, width) picture, as a new uint8 array."""
        pixels = np.ascontiguousarray(pixels, np.uint8)
        table = np.ascontiguousarray(table, np.uint16)
        height, width = pixels.shape
        out = np.zeros(width * height + 4096, np.uint8)
        size = self.lib.KSVSIM_EncodeFrame(
            device_code,
            width,
            height,
            address(pixels),
            address(table),
            sequence_no,
            address(out),
            out.size,
        )
        assert size > 0, self.last_error()
        return out[:size].copy()

    def decode(self, frame, x, y, width, height, table, threads=1, color=False):
        """KSV_DecodeData (or ..MultiThread when threads is not 1) into a new tight array."""
        out = np.zeros((height, width, 3) if color else (height, width), np.uint8)
        table = np.ascontiguousarray(table, np.uint16)
        args = [address(out), x, y, width, height, width, address(frame), address(table)]
        if threads == 1:
            self.checked("KSV_DecodeData", *args)
        else:
            self.checked("KSV_DecodeDataMultiThread", *args, threads)
        return out

    def decode_dct(self, frame, x, y, width, height, table):
        """KSV_DecodeDCTData into a zero-filled int16 array of the rounded-up region."""
        out = np.zeros(((height + 7) // 8 * 8, (width + 7) // 8 * 8), np.int16)
        table = np.ascontiguousarray(table, np.uint16)
        self.checked(
            "KSV_DecodeDCTData",
            address(out),
            x,
            y,
            width,
            height,
            out.shape[1] * 2,
            address(frame),
            address(table),
        )
        return out

    def decode_dc(self, frame, bx, by, count_x, count_y):
        out = np.zeros((count_y, count_x), np.uint8)
        self.checked("KSV_DecodeDCData", address(out), bx, by, count_x, count_y, address(frame))
        return out

    def codec_workers(self):
        """Worker threads that the codec has started and that are running."""
        return self.lib.KSVSIM_CodecWorkers()

    def set_white_balance(self, red, green, blue):
        return self.sdk("KSV_SetWhiteBalanceGain", red, green, blue)
