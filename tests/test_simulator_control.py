import pyksvlib  # noqa: F401  (loads the SDK library that the helper drives)

# These run after the SDK has started in this process, where KSV_Initialize answers 2.


def start_sdk():
    pyksvlib.CameraFactory()


def test_fail_call_skips_then_fails_the_given_number_of_calls(sim):
    start_sdk()
    sim.fail_call("KSV_Initialize", 7, skip=1, times=2)
    assert [sim.sdk("KSV_Initialize") for _ in range(4)] == [2, 7, 7, 2]


def test_fail_call_without_end_and_reset_clears_it(sim):
    start_sdk()
    sim.fail_call("KSV_Initialize", -5, times=-1)
    assert [sim.sdk("KSV_Initialize") for _ in range(3)] == [-5, -5, -5]
    sim.reset()
    assert sim.sdk("KSV_Initialize") == 2


def test_call_records_count_every_call_and_clear_on_reset(sim):
    start_sdk()
    assert sim.call_count("KSV_Initialize") == 0
    assert sim.last_call("KSV_Initialize") is None
    sim.fail_call("KSV_Initialize", 9)
    sim.sdk("KSV_Initialize")
    sim.sdk("KSV_Initialize")
    assert sim.call_count("KSV_Initialize") == 2
    assert sim.last_call("KSV_Initialize") == ""
    sim.reset()
    assert sim.call_count("KSV_Initialize") == 0
    assert sim.last_call("KSV_Initialize") is None
    assert sim.last_error() == ""
