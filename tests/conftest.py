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


@pytest.fixture
def sdk(sim):
    """The simulator with the SDK started (the first factory starts it)."""
    import pyksvlib

    pyksvlib.CameraFactory()
    return sim
