"""Expected docstrings of Camera's image, timing, buffer and device-information methods.

Each line ends at the "|" marker: the blanks before it are the line's fill; \\t is a TAB.
"""

from factory_docstrings import text  # noqa: F401  (the marker-free text)

RESOLUTION_DOC = """\
""Get resolution of the device.                 |
                                                  |
The resolution comes as a Resolution object.      |
                                                  |
Returns                                           |
-------                                           |
Resolution obj                                    |
    the device resolution.                        |
""                                              |
"""

RESOLUTION_MAX_DOC = """\
""Get Maximum resolution of the device.         |
                                                  |
The maximum resolution at the current framerate.  |
                                                  |
Returns                                           |
-------                                           |
Resolution obj                                    |
    the maximum resolution.                       |
""                                              |
"""

RESOLUTION_LIMIT_DOC = """\
""Get resolution limit info of the device.      |
                                                  |
The limits come as a ResolutionLimit object.      |
                                                  |
Returns                                           |
-------                                           |
ResolutionLimit obj                               |
    the limit info of the resolution.             |
""                                              |
"""

FRAMERATE_DOC = """\
""Get framerate of the device.                  |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the framerate.                                |
""                                              |
"""

FRAMERATE_MAX_DOC = """\
""Get maximum framerate of the device.          |
                                                  |
The maximum framerate at the current resolution.  |
                                                  |
Returns                                           |
-------                                           |
int                                               |
""                                              |
"""

SHUTTER_DOC = """\
""Get shutter speed of the device.              |
                                                  |
The shutter speed in 1/x[sec] units.              |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the shutter speed 1/x[sec].                   |
""                                              |
"""

FRAMERATE_SHUTTER_DOC = """\
""Get framerate and shutter speed of the device.|
                                                  |
Both values in one call, the shutter speed in     |
1/x[sec] units.                                   |
                                                  |
Returns                                           |
-------                                           |
(int, int)                                        |
    (framerate, shutter speed 1/x[sec]).          |
""                                              |
"""

SET_FRAMERATE_DOC = """\
""Set framerate to the device.                  |
                                                  |
Parameters                                        |
----------                                        |
framerate : int                                   |
    the framerate to set.                         |
""                                              |
"""

SET_SHUTTER_DOC = """\
""Set shutter speed  to the device.             |
                                                  |
Parameters                                        |
----------                                        |
shutter : int                                     |
    the shutter speed 1/x[sec] to set.            |
""                                              |
"""

SET_FRAMERATE_SHUTTER_DOC = """\
""Set Framerate and shutter speed to the device.|
                                                  |
Sets the framerate and the shutter speed          |
1/x[sec] at the same time.                        |
                                                  |
Parameters                                        |
----------                                        |
framerate : int                                   |
    the framerate to set.                         |
shutter speed : int                               |
    the shutter speed 1/x[sec] to set.            |
                                                  |
""                                              |
"""

COLORTYPE_DOC = """\
""Get color type of the device.                 |
                                                  |
The color type as defined in the KSV_COLOR_TYPE   |
enum.                                             |
                                                  |
Returns                                           |
-------                                           |
KSV_COLOR_TYPE(enum)                              |
    the color type of the device.                 |
""                                              |
"""

RING_BUFFER_COUNT_DOC = """\
""Get ring buffer count of continuous transfer. |
                                                  |
The ring buffer count of the internal transfer    |
thread. It affects the stability of transfer and  |
the memory use. Default is 1024.                  |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the ring buffer count.                        |
""                                              |
"""

SET_RING_BUFFER_COUNT_DOC = """\
""Set ring buffer count for continuous transfer.|
                                                  |
The ring buffer count of the internal transfer    |
thread. It affects the stability of transfer and  |
the memory use. Default is 1024.                  |
                                                  |
Minimum count=4, Maximum count = 65535            |
                                                  |
Parameters                                        |
----------                                        |
count : int                                       |
    the ring buffer count to set.                 |
""                                              |
"""

XFER_TIMEOUT_DOC = """\
""Get transfer timeout duration.                |
                                                  |
The timeouts in ms of single transfer and of      |
continuous transfer, as a tuple.                  |
                                                  |
Returns                                           |
-------                                           |
(int, int)                                        |
    (single, continuous) timeout in ms.           |
""                                              |
"""

SET_XFER_TIMEOUT_DOC = """\
""Set timeout duration for transfer.            |
                                                  |
Sets both timeouts. 0 lets the duration be        |
decided automatically from the framerate.         |
                                                  |
Parameters                                        |
----------                                        |
single : int                                      |
    timeout in ms of single transfer.             |
continuous : int                                  |
    timeout in ms of continuous transfer.         |
""                                              |
"""

RESET_DEVICE_DOC = """\
""Reset the device.                          |
                                              |
Supported only for a USB camera created from  |
a device number with create(); otherwise      |
KSVException is raised with errorCode         |
KSV_ERROR_NOTSUPPORT.                         |
""                                          |
"""

RESET_SEQUENCE_NO_DOC = """\
""Reset the sequence number.\t\t\t\t   |
""                                          |
"""

FRAMERATE_LIMIT_DOC = """\
""Get framerate limit info of the device.    |
                                               |
The limits come as a FramerateLimit object.    |
                                               |
Returns                                        |
-------                                        |
FrameRateLimit obj                             |
    the limit info of the framerate.           |
""                                           |
"""

DEVICE_NAME_DOC = """\
""Get the device name.                          |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the device name.                              |
""                                              |
"""

MODEL_CODE_DOC = """\
""Get the model code of the device.             |
                                                  |
The device type reported by KSVLIB. It identifies |
the model in more detail than KSV_DEVICE_TYPE and |
uses other values, so it cannot be compared with  |
DeviceInfo.deviceType.                            |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the model code.                               |
""                                              |
"""

DEVICE_VERSION_DOC = """\
""Get the device version.                       |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the device version number.                    |
""                                              |
"""

SERIAL_NO_DOC = """\
""Get the device serial number.                 |
                                                  |
When the camera's serial number starts with M,    |
the value is the number after the M.              |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the serial number.                            |
""                                              |
"""

SET_RESOLUTION_SIZE_DOC = """\
""Set resolution to the device.                 |
                                                  |
This overload of setResolution takes width and    |
height.                                           |
                                                  |
Parameters                                        |
----------                                        |
width : int                                       |
    width of the resolution to set.               |
height : int                                      |
    height of the resolution to set.              |
""                                              |
"""

SET_RESOLUTION_RECORD_DOC = """\
""Set resolution to the device.                 |
                                                  |
This overload of setResolution takes a            |
resolution object.                                |
                                                  |
Parameters                                        |
----------                                        |
resolution : Resolution obj                       |
    the resolution to set.                        |
""                                              |
"""
