"""Reads the frame counter that the simulator's scene shows in its top left corner: light
seven-segment digits on a dark plate.

Where the digits lie is measured on the scene of a number whose digits are all 8 (every segment
lit); which digit a cell shows follows from which of its seven segments are lit, by the usual
seven-segment table below, not by the simulator's."""

import numpy as np

# Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper
# left), g (middle) that each digit lights.
DIGITS = {
    "abcdef": 0,
    "bc": 1,
    "abdeg": 2,
    "abcdg": 3,
    "bcfg": 4,
    "acdfg": 5,
    "acdefg": 6,
    "abc": 7,
    "abcdefg": 8,
    "abcdfg": 9,
}

LIT = 160  # the segments are near white, the plate and the scene around it far darker


def _runs(flags):
    """(first, last) index of each run of True."""
    runs, start = [], None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def _corner(image):
    """The luminance of the top left corner, where the counter lies."""
    height, width = image.shape[:2]
    corner = image[: height // 5, : width // 2].astype(np.float64)
    if corner.ndim == 3:  # blue, green, red
        corner = corner @ np.array([0.114, 0.587, 0.299])
    return corner


class CounterReader:
    """Reads counters from scenes of one size, measured on `eights`: that size's scene of a
    number whose digits are all 8."""

    def __init__(self, eights):
        lit = _corner(eights) >= LIT
        self.cells = _runs(lit.any(axis=0))  # one run of columns a digit
        rows = _runs(lit.any(axis=1))
        assert len(rows) == 1, f"the digits span {len(rows)} bands of rows"
        self.top, self.bottom = rows[0]
        left, right = self.cells[0]
        centre = (left + right) // 2
        self.stroke = int(lit[self.top :, centre].argmin())  # segment a's thickness

    def segments(self, image, cell):
        """The lit segments of the digit cell, as letters."""
        lit = _corner(image) >= LIT
        left, right = cell
        top, bottom, half = self.top, self.bottom, self.stroke // 2
        centre, middle = (left + right) // 2, (top + bottom) // 2
        upper, lower = (top + middle) // 2, (middle + bottom) // 2
        points = {
            "a": (top + half, centre),
            "b": (upper, right - half),
            "c": (lower, right - half),
            "d": (bottom - half, centre),
            "e": (lower, left + half),
            "f": (upper, left + half),
            "g": (middle, centre),
        }
        return "".join(name for name, point in points.items() if lit[point])

    def read(self, image):
        """The number shown, or None when a cell shows no digit."""
        digits = [DIGITS.get(self.segments(image, cell)) for cell in self.cells]
        if None in digits:
            return None
        return int("".join(map(str, digits)))
