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
