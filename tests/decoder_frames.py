"""Frames of the three models that the simulator coded from its scene, for the decoder tests."""

from codec_cases import mosaic, scaled_table
from ksvsim import KR5, NX4_COLOR, NX4_MONO

# Large enough for the codec's fixed rate to reach its stated quality, small enough to be quick.
WIDTH, HEIGHT = 320, 240
TABLE = scaled_table(90)
SEQUENCE_NO = 1234

MODELS = {"kr5": KR5, "nx4-mono": NX4_MONO, "nx4-color": NX4_COLOR}


def scene(sim, code, width=WIDTH, height=HEIGHT, sequence_no=SEQUENCE_NO):
    return sim.render_scene(width, height, code == NX4_COLOR, sequence_no)


def frame(sim, code, width=WIDTH, height=HEIGHT, sequence_no=SEQUENCE_NO, table=TABLE):
    """The camera's coded frame of the scene, as a new writable uint8 array."""
    picture = scene(sim, code, width, height, sequence_no)
    if code == NX4_COLOR:
        picture = mosaic(picture)
    return sim.encode_frame(code, picture, table, sequence_no)


def image_shape(code, width, height):
    return (height, width, 3) if code == NX4_COLOR else (height, width)


def fields(text):
    """A call record as a dict of its name=value pairs."""
    return dict(pair.split("=", 1) for pair in text.split())
