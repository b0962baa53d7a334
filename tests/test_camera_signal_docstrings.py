"""Docstrings of Camera's signal, exposure, clock, network, quantization and frame-size methods."""

import pytest

import camera_signal_docstrings as docs
import pyksvlib

EXPECTED = [
    ("syncInMode", docs.SYNC_IN_MODE_DOC),
    ("setSyncInMode", docs.SET_SYNC_IN_MODE_DOC),
    ("syncOutSignal", docs.SYNC_OUT_SIGNAL_DOC),
    ("setSyncOutSignal", docs.SET_SYNC_OUT_SIGNAL_DOC),
    ("syncOutDelay", docs.SYNC_OUT_DELAY_DOC),
    ("setSyncOutDelay", docs.SET_SYNC_OUT_DELAY_DOC),
    ("syncOutWidth", docs.SYNC_OUT_WIDTH_DOC),
    ("setSyncOutWidth", docs.SET_SYNC_OUT_WIDTH_DOC),
    ("syncOutMagnification", docs.SYNC_OUT_MAGNIFICATION_DOC),
    ("setSyncOutMagnification", docs.SET_SYNC_OUT_MAGNIFICATION_DOC),
    ("ledMode", docs.LED_MODE_DOC),
    ("setLEDMode", docs.SET_LED_MODE_DOC),
    ("exposeTime", docs.EXPOSE_TIME_DOC),
    ("minExposeTime", docs.MIN_EXPOSE_TIME_DOC),
    ("setExposeTime", docs.SET_EXPOSE_TIME_DOC),
    ("isSupported", docs.IS_SUPPORTED_DOC),
    ("syncOutTimes", docs.SYNC_OUT_TIMES_DOC),
    ("setSyncOutTimes", docs.SET_SYNC_OUT_TIMES_DOC),
    ("syncInDelay", docs.SYNC_IN_DELAY_DOC),
    ("setSyncInDelay", docs.SET_SYNC_IN_DELAY_DOC),
    ("trigInDelay", docs.TRIG_IN_DELAY_DOC),
    ("setTrigInDelay", docs.SET_TRIG_IN_DELAY_DOC),
    ("trigOutWidth", docs.TRIG_OUT_WIDTH_DOC),
    ("setTrigOutWidth", docs.SET_TRIG_OUT_WIDTH_DOC),
    ("exposeDelay", docs.EXPOSE_DELAY_DOC),
    ("setExposeDelay", docs.SET_EXPOSE_DELAY_DOC),
    ("ppOutWidth", docs.PP_OUT_WIDTH_DOC),
    ("setPPOutWidth", docs.SET_PP_OUT_WIDTH_DOC),
    ("ppOutDelay", docs.PP_OUT_DELAY_DOC),
    ("setPPOutDelay", docs.SET_PP_OUT_DELAY_DOC),
    ("generalOutSignal", docs.GENERAL_OUT_SIGNAL_DOC),
    ("setGeneralOutSignal", docs.SET_GENERAL_OUT_SIGNAL_DOC),
    ("supportedGeneralOutSignal", docs.SUPPORTED_GENERAL_OUT_SIGNAL_DOC),
    ("generalInSignal", docs.GENERAL_IN_SIGNAL_DOC),
    ("setGeneralInSignal", docs.SET_GENERAL_IN_SIGNAL_DOC),
    ("supportedGeneralInSignal", docs.SUPPORTED_GENERAL_IN_SIGNAL_DOC),
    ("externalSyncStatus", docs.EXTERNAL_SYNC_STATUS_DOC),
    ("setEPOCTime", docs.SET_EPOC_TIME_DOC),
    ("setTimeOfDay", docs.SET_TIME_OF_DAY_DOC),
    ("macAddress", docs.MAC_ADDRESS_DOC),
    ("ipAddress", docs.IP_ADDRESS_DOC),
    ("setNetworkInfo", docs.SET_NETWORK_INFO_DOC),
    ("quantization2", docs.QUANTIZATION2_DOC),
    ("setQuantization2", docs.SET_QUANTIZATION2_DOC),
    ("quantization", docs.QUANTIZATION_DOC),
    ("setQuantization", docs.SET_QUANTIZATION_DOC),
    ("xferDataSize", docs.XFER_DATA_SIZE_DOC),
    ("maxXferDataSize", docs.MAX_XFER_DATA_SIZE_DOC),
]


def registered(name):
    """The registered text; pybind11 shows the signature, an empty line, it and a line feed."""
    signature, rest = getattr(pyksvlib.Camera, name).__doc__.split("\n", 1)
    assert signature.startswith(name + "(")
    assert rest.startswith("\n") and rest.endswith("\n")
    return rest[1:-1]


@pytest.mark.parametrize("name, expected", EXPECTED)
def test_docstring_is_the_documented_text(name, expected):
    assert registered(name) == docs.text(expected)


# Descriptions that run one column past the width, as the documentation has them.
LONG_LINES = {("setSyncOutMagnification", "Changing the framerate or the exposure/non-exposure")}


@pytest.mark.parametrize("name", [name for name, _ in EXPECTED])
def test_docstring_follows_the_layout_rule(name):
    lines = registered(name).split("\n")
    assert lines.pop() == ""  # every line ends with a line feed
    summary, closing = lines[0], lines[-1]
    assert summary.startswith('""') and len(summary.strip()) > 2
    assert lines[1].strip() == ""
    assert closing == '""'.ljust(48) and lines[-2].strip() != ""
    for line in lines:
        assert line.isascii()
        if line is summary and line.rstrip().endswith("(NX-4)"):
            assert len(line) == 50  # its two double quotes counted once
        elif (name, line) in LONG_LINES:
            assert len(line) == 51
        else:
            assert len(line) == 50 - line.count('"'), line
    for index, line in enumerate(lines):
        if line.rstrip() in ("Parameters", "Returns"):
            assert lines[index - 1].strip() == ""
            assert lines[index + 1] == "-" * len(line.rstrip()) + " " * (50 - len(line.rstrip()))


def test_the_100ns_lines_stand_together_in_seven_docstrings():
    def has_them(name):
        lines = [line.rstrip() for line in registered(name).split("\n")]
        pairs = zip(lines, lines[1:])
        return ("The value less than 100nsec is rounded up,", "so an error will occur.") in pairs

    assert [name for name, _ in EXPECTED if has_them(name)] == [
        "syncOutDelay", "setSyncOutDelay", "syncOutWidth", "setSyncOutWidth", "exposeTime",
        "minExposeTime", "setExposeTime"]
