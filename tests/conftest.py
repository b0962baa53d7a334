import os

import pytest

# The tests expect the default rig, whatever rig the environment names.
os.environ.pop("KSVSIM_RIG", None)

from ksvsim import Simulator  # noqa: E402


@pytest.fixture(scope="session")
def simulator():
    return Simulator()


@pytest.fixture(autouse=True)
def sim(simulator):
    """The simulator, back in its starting state for each test."""
    simulator.reset()
    yield simulator
    simulator.reset()


@pytest.fixture(scope="session")
def ksvtest():
    """The test-only extension that makes records only a camera hands out (built once, in a
    lasting folder, so that a re-run builds only what changed)."""
    import sys

    from build_helpers import build_test_extension

    sys.path.insert(0, build_test_extension())
    import ksvtest

    return ksvtest


@pytest.fixture
def sdk(sim):
    """The simulator with the SDK started (the first factory starts it)."""
    import pyksvlib

    pyksvlib.CameraFactory()
    return sim
