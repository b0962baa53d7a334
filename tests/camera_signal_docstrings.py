"""Expected docstrings of Camera's signal, exposure, clock, network, quantization and
frame-size methods, by method name.

Each line ends at the "|" marker: the blanks before it are the line's fill.
"""

from factory_docstrings import text  # noqa: F401  (the marker-free text)

SYNC_IN_MODE_DOC = """\
""Get synchronous signal input mode.            |
                                                  |
Gets the input mode (Internal/External) and the   |
polarity of the synchronization signal. The       |
polarity is valid only when external              |
synchronization is set; in any other mode         |
KSV_SIGNAL_POSI is returned.                      |
                                                  |
Returns                                           |
-------                                           |
(KSV_SYNC_MODE, KSV_SIGNAL)                       |
    (sync input mode, signal polarity).           |
""                                              |
"""

SET_SYNC_IN_MODE_DOC = """\
""Set synchronous signal input mode.            |
                                                  |
Restarting the device will reset this setting.    |
Changing the mode resets the sync output          |
magnification rate to x1.                         |
Set the exposure time and framerate before        |
synchronizing to an external device.              |
                                                  |
Parameters                                        |
----------                                        |
mode : KSV_SYNC_MODE(enum)                        |
    the sync input mode (Internal/External)       |
    to set.                                       |
signal : KSV_SIGNAL(enum)                         |
    the polarity (positive/negative) to set.      |
""                                              |
"""

SYNC_OUT_SIGNAL_DOC = """\
""Get polarity of synchronization signal output.|
                                                  |
Returns                                           |
-------                                           |
KSV_SIGNAL(enum)                                  |
    the signal polarity (positive/negative).      |
""                                              |
"""

SET_SYNC_OUT_SIGNAL_DOC = """\
""Set polarity of synchronization signal output.|
                                                  |
Restarting the device will reset this setting.    |
                                                  |
Parameters                                        |
----------                                        |
signal : KSV_SIGNAL(enum)                         |
    the polarity (positive/negative) to set.      |
""                                              |
"""

SYNC_OUT_DELAY_DOC = """\
""Get delay of synchronization signal output.   |
                                                  |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the delay in ns.                              |
""                                              |
"""

SET_SYNC_OUT_DELAY_DOC = """\
""Set delay of synchronization signal output.   |
                                                  |
Restarting the device will reset this setting.    |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Parameters                                        |
----------                                        |
delay : int                                       |
    the delay in ns to set.                       |
""                                              |
"""

SYNC_OUT_WIDTH_DOC = """\
""Get output width of synchronization signal.   |
                                                  |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the output width in ns.                       |
""                                              |
"""

SET_SYNC_OUT_WIDTH_DOC = """\
""Set output width of synchronization signal.   |
                                                  |
Restarting the device will reset this setting.    |
Changing the output width resets the output       |
magnification rate to x1.                         |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Parameters                                        |
----------                                        |
width : int                                       |
    the output width in ns to set.                |
""                                              |
"""

SYNC_OUT_MAGNIFICATION_DOC = """\
""Get output magnification of the sync signal.  |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the output magnification rate, where 0 means  |
    x0.5 (KSV_SYNC_OUT_MAGNIFICATION_0_5).        |
""                                              |
"""

SET_SYNC_OUT_MAGNIFICATION_DOC = """\
""Set output magnification of the sync signal.  |
                                                  |
Opening the device will reset this setting.       |
Changing the framerate or the exposure/non-exposure|
time also resets the rate to x1.                  |
                                                  |
Parameters                                        |
----------                                        |
magnification : int                               |
    the rate to set: 2 for 2x, 4 for 4x, 0 for    |
    0.5x (KSV_SYNC_OUT_MAGNIFICATION_0_5).        |
""                                              |
"""

LED_MODE_DOC = """\
""Get the LED state of the device.              |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if the LED is on, false otherwise.       |
""                                              |
"""

SET_LED_MODE_DOC = """\
""Set the LED state of the device.              |
                                                  |
Restarting the device will reset this setting.    |
                                                  |
Parameters                                        |
----------                                        |
mode : bool                                       |
    True turns the LED on, false turns it off.    |
""                                              |
"""

EXPOSE_TIME_DOC = """\
""Get exposure/non-exposure time of the device. |
                                                  |
The value changes when the framerate and shutter  |
speed change.                                     |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Returns                                           |
-------                                           |
(int, int)                                        |
    (exposure, non-exposure) time in ns.          |
""                                              |
"""

MIN_EXPOSE_TIME_DOC = """\
""Get minimum exposure/non-exposure time.       |
                                                  |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Returns                                           |
-------                                           |
(int, int)                                        |
    (minimum exposure, minimum non-exposure) time |
    in ns.                                        |
""                                              |
"""

SET_EXPOSE_TIME_DOC = """\
""Set exposure/non-exposure time of the device. |
                                                  |
Opening the device will reset this setting.       |
The result of framerateShutter is no longer valid |
once the exposure/non-exposure time is set        |
directly with this function.                      |
The value less than 100nsec is rounded up,        |
so an error will occur.                           |
                                                  |
Parameters                                        |
----------                                        |
expOn : int                                       |
    the exposure time in ns to set.               |
expOff : int                                      |
    the non-exposure time in ns to set.           |
""                                              |
"""

IS_SUPPORTED_DOC = """\
""Check whether the feature is supported.       |
                                                  |
Checks whether the connected camera supports the  |
given capability.                                 |
                                                  |
Parameters                                        |
----------                                        |
capability : KSV_CAPABILITY(enum)                 |
    the capability to check.                      |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if supported, false otherwise.           |
""                                              |
"""

SYNC_OUT_TIMES_DOC = """\
""Get output times of the sync signal.(NX-4)      |
                                                  |
Returns                                           |
-------                                           |
KSV_SYNC_OUT_TIMES(enum)                          |
    the output times of the sync signal.          |
""                                              |
"""

SET_SYNC_OUT_TIMES_DOC = """\
""Set output times of the sync signal.(NX-4)      |
                                                  |
Parameters                                        |
----------                                        |
times : KSV_SYNC_OUT_TIMES(enum)                  |
    the output times to set.                      |
""                                              |
"""

SYNC_IN_DELAY_DOC = """\
""Get delay of sync signal input.(NX-4)           |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the delay in ns.                              |
""                                              |
"""

SET_SYNC_IN_DELAY_DOC = """\
""Set delay of sync signal input.(NX-4)           |
                                                  |
Parameters                                        |
----------                                        |
delay : int                                       |
    the delay in ns to set.                       |
""                                              |
"""

TRIG_IN_DELAY_DOC = """\
""Get delay of trigger signal input.(NX-4)        |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the delay in ns.                              |
""                                              |
"""

SET_TRIG_IN_DELAY_DOC = """\
""Set delay of trigger signal input.(NX-4)        |
                                                  |
Parameters                                        |
----------                                        |
delay : int                                       |
    the delay in ns to set.                       |
""                                              |
"""

TRIG_OUT_WIDTH_DOC = """\
""Get width of trigger signal output.(NX-4)       |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the output width in ns.                       |
""                                              |
"""

SET_TRIG_OUT_WIDTH_DOC = """\
""Set width of trigger signal output.(NX-4)       |
                                                  |
Parameters                                        |
----------                                        |
width : int                                       |
    the output width in ns to set.                |
""                                              |
"""

EXPOSE_DELAY_DOC = """\
""Get delay of exposure.(NX-4)                    |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the delay in ns.                              |
""                                              |
"""

SET_EXPOSE_DELAY_DOC = """\
""Set delay of exposure.(NX-4)                    |
                                                  |
Parameters                                        |
----------                                        |
delay : int                                       |
    the delay in ns to set.                       |
""                                              |
"""

PP_OUT_WIDTH_DOC = """\
""Get width of PP signal output.(NX-4)            |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the output width in ns.                       |
""                                              |
"""

SET_PP_OUT_WIDTH_DOC = """\
""Set width of PP signal output.(NX-4)            |
                                                  |
Parameters                                        |
----------                                        |
width : int                                       |
    the output width in ns to set.                |
""                                              |
"""

PP_OUT_DELAY_DOC = """\
""Get delay of PP signal output.(NX-4)            |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the delay in ns.                              |
""                                              |
"""

SET_PP_OUT_DELAY_DOC = """\
""Set delay of PP signal output.(NX-4)            |
                                                  |
Parameters                                        |
----------                                        |
delay : int                                       |
    the delay in ns to set.                       |
""                                              |
"""

GENERAL_OUT_SIGNAL_DOC = """\
""Get general output signal of the port.(NX-4)    |
                                                  |
Parameters                                        |
----------                                        |
portNo : int                                      |
    the port number.                              |
                                                  |
Returns                                           |
-------                                           |
KSV_GENERAL_OUT_SIGNAL_TYPE(enum)                 |
    the signal type of the port.                  |
""                                              |
"""

SET_GENERAL_OUT_SIGNAL_DOC = """\
""Set general output signal to the port.(NX-4)    |
                                                  |
Parameters                                        |
----------                                        |
portNo : int                                      |
    the port number.                              |
type : KSV_GENERAL_OUT_SIGNAL_TYPE(enum)          |
    the signal type to set.                       |
""                                              |
"""

SUPPORTED_GENERAL_OUT_SIGNAL_DOC = """\
""Check if the output signal is supported.(NX-4)  |
                                                  |
Parameters                                        |
----------                                        |
type : KSV_GENERAL_OUT_SIGNAL_TYPE(enum)          |
    the signal type to check.                     |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if supported, false otherwise.           |
""                                              |
"""

GENERAL_IN_SIGNAL_DOC = """\
""Get general input signal of the port.(NX-4)     |
                                                  |
Parameters                                        |
----------                                        |
portNo : int                                      |
    the port number.                              |
                                                  |
Returns                                           |
-------                                           |
KSV_GENERAL_IN_SIGNAL_TYPE(enum)                  |
    the signal type of the port.                  |
""                                              |
"""

SET_GENERAL_IN_SIGNAL_DOC = """\
""Set general input signal to the port.(NX-4)     |
                                                  |
Parameters                                        |
----------                                        |
portNo : int                                      |
    the port number.                              |
type : KSV_GENERAL_IN_SIGNAL_TYPE(enum)           |
    the signal type to set.                       |
""                                              |
"""

SUPPORTED_GENERAL_IN_SIGNAL_DOC = """\
""Check if the input signal is supported.(NX-4)   |
                                                  |
Parameters                                        |
----------                                        |
type : KSV_GENERAL_IN_SIGNAL_TYPE(enum)           |
    the signal type to check.                     |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if supported, false otherwise.           |
""                                              |
"""

EXTERNAL_SYNC_STATUS_DOC = """\
""Get external sync status.(NX-4)                 |
                                                  |
Gets the external sync status and its frequency.  |
Status: 0 no sync, 1 synced, 2 no signal,         |
3 over sync.                                      |
                                                  |
Returns                                           |
-------                                           |
(int, int)                                        |
    (sync status, frequency in Hz).               |
""                                              |
"""

SET_EPOC_TIME_DOC = """\
""Set camera clock by date and time.(NX-4)        |
                                                  |
Parameters                                        |
----------                                        |
year : int                                        |
month : int                                       |
day : int                                         |
hour : int                                        |
minute : int                                      |
second : int                                      |
""                                              |
"""

SET_TIME_OF_DAY_DOC = """\
""Set camera clock by epoch time.(NX-4)           |
                                                  |
Parameters                                        |
----------                                        |
epochSeconds : int                                |
    the epoch time in seconds to set.             |
""                                              |
"""

MAC_ADDRESS_DOC = """\
""Get MAC address of the device.(NX-4)            |
                                                  |
Returns                                           |
-------                                           |
str                                               |
    the MAC address. (e.g. "00:11:22:33:44:55") |
""                                              |
"""

IP_ADDRESS_DOC = """\
""Get IP address of the device.(NX-4)             |
                                                  |
Returns                                           |
-------                                           |
str                                               |
    the IP address. (e.g. "192.168.0.10")       |
""                                              |
"""

SET_NETWORK_INFO_DOC = """\
""Set network information to the device.(NX-4)    |
                                                  |
Parameters                                        |
----------                                        |
type : KSV_NETWORK_INFO_TYPE(enum)                |
    the type of the setting:                      |
    IPADDRESS/NETMASK/GATEWAY/DHCP_ON/DHCP_OFF.   |
value : str or int                                |
    the value to set; an IP address string can be |
    used for IPADDRESS, NETMASK and GATEWAY.      |
""                                              |
"""

QUANTIZATION2_DOC = """\
""Get quantization table of the device.(NX-4)     |
                                                  |
Returns                                           |
-------                                           |
list of int                                       |
    the quantization table (64 values).           |
""                                              |
"""

SET_QUANTIZATION2_DOC = """\
""Set quantization table to the device.(NX-4)     |
                                                  |
Parameters                                        |
----------                                        |
table : list of int                               |
    the quantization table to set (64 values).    |
""                                              |
"""

QUANTIZATION_DOC = """\
""Get quantization table stored in the device.  |
                                                  |
The table is read one entry at a time, which      |
issues 64 commands to the device; an NX-4 reads   |
the whole table at once with quantization2().     |
                                                  |
Returns                                           |
-------                                           |
list(int)                                         |
    the quantization table of 64 values.          |
""                                              |
"""

SET_QUANTIZATION_DOC = """\
""Set quantization table to the device.         |
                                                  |
The table is written one entry at a time, which   |
issues 64 commands to the device; an NX-4 writes  |
the whole table at once with setQuantization2().  |
Restarting the device resets this setting.        |
                                                  |
Parameters                                        |
----------                                        |
table : list(int)                                 |
    the quantization table of 64 values.          |
""                                              |
"""

XFER_DATA_SIZE_DOC = """\
""Get transfer data size of current resolution. |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the size in bytes of one compressed frame.    |
""                                              |
"""

MAX_XFER_DATA_SIZE_DOC = """\
""Get transfer data size of max resolution.     |
                                                  |
Allocate a buffer of this size to hold a frame of |
any resolution the camera supports.               |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    the size in bytes of one compressed frame at  |
    the maximum resolution.                       |
""                                              |
"""
