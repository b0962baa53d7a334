"""Expected class docstrings of the value records, byte for byte.

Each line ends at the "|" marker: the blanks before it are the line's fill.
"""

RESOLUTION_DOC = """\
""                                              |
                                                  |
Camera resolution information.                    |
                                                  |
Attributes                                        |
----------                                        |
width : int                                       |
    width of resolution                           |
height : int                                      |
    height of resolution                          |
""                                              |
"""

LIMIT_DOC = """\
""                                              |
                                                  |
Limit information includes min, mas, step.        |
                                                  |
Attributes                                        |
----------                                        |
min : int                                         |
    Minimum limit value.                          |
max : int                                         |
    Maximum limit value.                          |
step : int                                        |
    Step value fro parameter.                     |
""                                              |
"""

RESOLUTION_LIMIT_DOC = """\
""                                              |
                                                  |
Limit information for resolution.                 |
                                                  |
Attributes                                        |
----------                                        |
limitW : Limit obj                                |
    Limit information of width.                   |
limitH : Limit obj                                |
    Limit information of height.                  |
""                                              |
"""

DEVICE_INFO_DOC = """\
""                                              |
                                                  |
Detected device information.                      |
                                                  |
Each model is identified by what CameraFactory.   |
create() takes to open it: a USB camera(KR5) by   |
deviceNo, a network camera(NX-4) by ipAddress.    |
                                                  |
Attributes                                        |
----------                                        |
deviceNo : int or None                            |
    USB device number for KR5, None for NX-4.     |
deviceType : KSV_DEVICE_TYPE(enum)                |
    Device type of the camera.                    |
ipAddress : str or None                           |
    IP address for NX-4, None for KR5.            |
""                                              |
"""

NETWORK_INFO_DOC = """\
""                                              |
                                                  |
Network information of the adapter or the device. |
                                                  |
Attributes                                        |
----------                                        |
ipAddress : str                                   |
    IP address. (e.g. "192.168.0.10")           |
subnetmask : str                                  |
    Subnet mask.                                  |
defaultGateway : str                              |
    Default gateway.                              |
macAddress : str                                  |
    MAC address. (e.g. "00:11:22:33:44:55")     |
deviceCode : int                                  |
    Device code.                                  |
""                                              |
"""

NX4_XFER_HEADER_DOC = """\
""                                              |
                                                  |
Parsed 16-byte transfer header of NX-4 data.      |
                                                  |
Attributes                                        |
----------                                        |
version : int                                     |
    Header version.                               |
deviceType : int                                  |
    Device type.                                  |
imageNo : int                                     |
    Image (frame) number from the camera.         |
isPacketDropped : bool                            |
    True if the packet was dropped.               |
isNoSync : bool                                   |
    True if no sync.                              |
isOverSync : bool                                 |
    True if over sync.                            |
isPtp : bool                                      |
    True if PTP is active.                        |
isTrigger : bool                                  |
    True if trigger is active.                    |
epochTime : int                                   |
    Epoch time (seconds) of the frame.            |
""                                              |
"""

FRAMERATE_LIMIT_DOC = """\
""                                              |
                                                  |
Limit information for framerate.                  |
                                                  |
Attributes                                        |
----------                                        |
min : minimum value                               |
    Minimum framerate.\t\t\t\t\t\t\t   |
max : max value                                   |
    Max framerate.\t\t\t\t\t\t\t\t   |
""                                              |
"""


def text(marked):
    """The docstring without its line-end markers."""
    return marked.replace("|\n", "\n")
