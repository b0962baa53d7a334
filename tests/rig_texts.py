"""Rigs that the tests load."""

# Two adapters, two USB cameras and three network cameras, one of them on the second adapter by
# name; discovery does not wait.
TWO_LINKS = """
adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
adapter 10.0.0.1 255.255.0.0 10.0.0.254 02:00:00:00:0B:01
kr5 0
kr5 3 mono                 # a second USB camera
nx4 mono 192.168.10.10 02:00:00:00:0A:10
nx4 color 10.0.5.5 02:00:00:00:0B:10
nx4 mono 10.0.5.6 02:00:00:00:0B:11 10.0.0.1
discovery-timeout 0
"""


# The default rig, except that a discovery does not wait: for tests that search the network but
# are not about the wait.
DEFAULT = """
adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01
kr5 0 mono
nx4 mono 192.168.10.10 02:00:00:00:0A:10
nx4 color 192.168.10.11 02:00:00:00:0A:11
gpu on
discovery-timeout 0
"""

# A discovery time-out far longer than any call that must not wait could take, even on a slow
# machine, and the bound that such a call stays under.
LONG_DISCOVERY_MS = 30000
NO_WAIT_BOUND = 10.0


def with_timeout(text, ms):
    return text.replace("discovery-timeout 0", f"discovery-timeout {ms}")
