"""Objects given where a table (a list of int) is expected: the sequences that the table
parameters take, and the other iterables that they refuse. Each entry makes a new object that
holds VALUES in order."""

import collections

import numpy as np

VALUES = list(range(64, 128))

SEQUENCES = {
    "list": lambda: list(VALUES),
    "tuple": lambda: tuple(VALUES),
    "range": lambda: range(64, 128),
    "numpy-array": lambda: np.array(VALUES),
    "user-sequence": lambda: collections.UserList(VALUES),
}

NOT_SEQUENCES = {
    "set": lambda: set(VALUES),
    "frozenset": lambda: frozenset(VALUES),
    "dict-keys": lambda: dict.fromkeys(VALUES).keys(),
    "dict-values": lambda: dict(enumerate(VALUES)).values(),
    "generator": lambda: (value for value in VALUES),
    "list-iterator": lambda: iter(VALUES),
    "map": lambda: map(int, VALUES),
}

# The binding's own refusal of arguments that do not convert.
NO_MATCH = "^(__init__|setQuantization2?)\\(\\): incompatible (function|constructor) arguments"
