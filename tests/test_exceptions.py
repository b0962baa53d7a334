import pytest

import pyksvlib
from pyrun import check_python


@pytest.mark.parametrize("name", ["KSVException", "WrapperException"])
def test_exception_types_are_runtime_errors_of_the_module(name):
    exception_type = getattr(pyksvlib, name)
    assert exception_type.__bases__ == (RuntimeError,)
    assert exception_type.__module__ == "pyksvlib"
    assert exception_type.__name__ == name


def test_neither_type_derives_from_the_other():
    assert not issubclass(pyksvlib.KSVException, pyksvlib.WrapperException)
    assert not issubclass(pyksvlib.WrapperException, pyksvlib.KSVException)
    with pytest.raises(pyksvlib.WrapperException):
        try:
            raise pyksvlib.WrapperException("x")
        except pyksvlib.KSVException:
            pytest.fail("a KSVException handler caught a WrapperException")


def test_only_the_translator_sets_error_code():
    assert not hasattr(pyksvlib.KSVException("made in Python"), "errorCode")


# SDK failures reach Python through the first construction of the factory, which starts the SDK;
# a new interpreter gives a factory that has not been constructed yet.
@pytest.mark.parametrize(
    "code, message",
    [
        (10, "KSV_Initialize:10 the device is not open."),
        (28, "KSV_Initialize:28 failed to allocate buffer."),
        (38, "KSV_Initialize:38 "),
        (-1, "KSV_Initialize:-1 "),
    ],
)
def test_sdk_failure_becomes_ksv_exception_with_error_code(code, message):
    out = check_python(
        f"""
        import pyksvlib
        from ksvsim import Simulator
        Simulator().fail_call("KSV_Initialize", {code})
        try:
            pyksvlib.CameraFactory()
        except RuntimeError as e:
            assert type(e) is pyksvlib.KSVException, type(e)
            assert type(e.errorCode) is int
            assert e.args == (str(e),)
            print(repr(str(e)), e.errorCode)
        """,
        path_first=_tests_dir(),
    )
    assert out == f"{message!r} {code}\n"


def _tests_dir():
    import os

    return os.path.dirname(os.path.abspath(__file__))


# Every result message a user can meet, as the SDK's table gives it. Code 0 ("succeeded") never
# becomes an exception; the C++ unit tests check its text.
RESULT_MESSAGES = {
    1: "ksvlib is not initialized.",
    2: "initialization has already completed.",
    3: "the specified deviceNo doesn't exist.",
    4: "the specified device handle may be null.",
    5: "the specified argument may be null.",
    6: "the specified resolution cannot be set.",
    7: "the specified framerate cannot be set.",
    8: "the specified exposure time or non-exposure time (clock units) cannot be set.",
    9: "failed to open the device.",
    10: "the device is not open.",
    11: "failed to read data from the device.",
    12: "failed to write data from the device.",
    13: "couldn't load sdk modules.",
    14: "exclusive process of the function has timed out.",
    15: "failed to send a GET command to the device.",
    16: "failed to send a SET command to the device.",
    17: "the data of specified size could not be read from the device.",
    18: "the data of specified size could not be written from the device.",
    19: "the header information in the data received from the device is invalid.",
    20: "unable to start data transfer.",
    21: "an unexpected error occurred during waiting for a data transfer from the device.",
    22: "the data transfer ended abnormally.",
    23: "unable to process as a data transfer is in progress.",
    24: "the specified ring buffer count is invalid.",
    25: "unable to process as a synchronize to external signal is in progress.",
    26: "this function is not supported.",
    27: "GPU decode process failed.",
    28: "failed to allocate buffer.",
    29: "failed to release the buffer.",
    30: "failed to synchronize GPU processing.",
    31: "failed to copy GPU memory.",
    32: "the setup required for GPU processing is not done, please run setupGPUDecode.",
    33: "failed to get network adapter information.",
    34: "failed to detect the device.",
    35: "failed to set the network setting.",
    36: "failed to close the device.",
    37: "external sync signal is not detected.",
    # Codes outside the table: the message ends with the blank after the number.
    38: "",
    -1: "",
    2**31 - 1: "",
    -2**31: "",
}


@pytest.mark.parametrize("code", RESULT_MESSAGES)
def test_every_result_code_gives_its_message(sdk, code):
    factory = pyksvlib.CameraFactory()
    sdk.fail_call("KSV_DetectDevice", code)
    with pytest.raises(pyksvlib.KSVException) as raised:
        factory.detect()
    assert str(raised.value) == f"KSV_DetectDevice:{code} {RESULT_MESSAGES[code]}"
    assert raised.value.errorCode == code
