"""Expected docstrings of CameraFactory's methods and of Camera.open and Camera.close.

Each line ends at the "|" marker: the blanks before it are the line's fill.
"""

DETECT_DOC = """\
""Detect the USB camera.(KR5)                   |
                                                  |
Detects the connected USB cameras and returns the |
list of their device numbers. Network devices     |
(NX-4) are not searched, so there is no network   |
wait; use detect2 for network devices.            |
                                                  |
Returns                                           |
-------                                           |
list of int                                       |
    the device numbers of the detected cameras.   |
""                                              |
"""

ADAPTERS_DOC = """\
""Get network adapter information list.(NX-4)     |
                                                  |
Returns                                           |
-------                                           |
list of NetworkInfo obj                           |
    the network adapters of the PC.               |
""                                              |
"""

OPEN_DOC = """\
""This opens camera and initialization.         |
                                                  |
See CameraFactory to instance camera object.      |
                                                  |
""                                              |
"""

CLOSE_DOC = """\
""This closes camera.                           |
                                                  |
Close camera using this when no longer need it.   |
                                                  |
""                                              |
"""

DETECT2_DOC = """\
""Detect cameras matching the search conditions.|
                                                  |
With no argument every model is searched. A       |
network device(NX-4) is found by a discovery that |
waits for a time-out on every network adapter of  |
the PC, whether a camera answers or not.          |
                                                  |
Examples:                                         |
  detect2()                                       |
      every model.                                |
  detect2(KSV_DETECT_TARGET_KR5)                  |
      USB only, no network wait.                  |
  detect2(KSV_DETECT_TARGET_NX4)                  |
      discovery on every network adapter.         |
  detect2(KSV_DETECT_TARGET_NX4,                  |
          adapterIP="192.168.0.1")              |
      discovery on that adapter only.             |
  detect2(targetIP="192.168.0.10")              |
      asks that address directly, no discovery.   |
                                                  |
A USB device is reported with its device number and|
a network device with its IP address, which are   |
what create() takes to open them. A network device|
does not answer a discovery while it is open, and |
a discovery interrupts the data transfer of the   |
open camera; close the camera before searching    |
again.                                            |
                                                  |
Parameters                                        |
----------                                        |
deviceTypeFlags : int                             |
    A combination of KSV_DETECT_TARGET_KR5 and    |
    KSV_DETECT_TARGET_NX4. KSV_DETECT_TARGET_ALL  |
    (0) searches all types. Default is            |
    KSV_DETECT_TARGET_ALL.                        |
adapterIP : str                                   |
    Adapter to run the discovery on; empty        |
    searches all adapters. Cannot be given with   |
    targetIP.                                     |
    NX-4 only, default is "".                     |
targetIP : str                                    |
    Address of the network device to ask directly;|
    only that device is returned.                 |
    NX-4 only, default is "".                     |
                                                  |
Returns                                           |
-------                                           |
list of DeviceInfo obj                            |
    the detected cameras.                         |
""                                              |
"""

CREATE_DOC = """\
""Create the camera and open it.                |
                                                  |
Returns a Camera object to control. With no       |
argument the first USB camera(KR5) found is       |
opened; only when no USB camera is connected, the |
network is searched and the first network         |
camera(NX-4) found is opened instead.             |
                                                  |
Examples:                                         |
  create()                                        |
      first USB camera, or the first network      |
      camera when there is none.                  |
  create(1)                                       |
      USB camera of device number 1.              |
  create(ip="192.168.0.10")                     |
      that network camera, asked directly.        |
  create(deviceType=KSV_DEVICE_NX4)               |
      first network camera found by discovery.    |
                                                  |
A USB camera is picked by deviceNo and a network  |
camera by ip, so the two cannot be given together.|
A discovery waits for a time-out on every network |
adapter of the PC.                                |
                                                  |
Parameters                                        |
----------                                        |
deviceNo : int or None                            |
    Device number of the USB camera. Giving it    |
    searches USB only; None opens the first camera|
    found. Default is None.                       |
openAuto : bool                                   |
    Open the camera automatically.                |
    Default is True.                              |
deviceType : KSV_DEVICE_TYPE(enum) or None        |
    KSV_DEVICE_KR5 or KSV_DEVICE_NX4 searches that|
    model only; None searches USB first and the   |
    network only when no USB camera is found.     |
    Default is None.                              |
ip : str                                          |
    Address of the network camera, asked directly,|
    e.g. "192.168.0.10". Default is "".           |
                                                  |
Returns                                           |
-------                                           |
Camera obj                                        |
    the Camera object of the device.              |
""                                              |
"""

DISCOVERY_DOC = """\
""Discover network devices on the adapter.(NX-4)  |
                                                  |
A network device does not answer a discovery while|
it is open, and a discovery interrupts the data   |
transfer of the open camera; close the camera     |
before searching again.                           |
                                                  |
Parameters                                        |
----------                                        |
adapterIP : str                                   |
    Address of the adapter to search on.          |
                                                  |
Returns                                           |
-------                                           |
list of NetworkInfo obj                           |
    the detected devices.                         |
""                                              |
"""

FORCE_SET_NETWORK_SETTING_DOC = """\
""Force network setting to the device.(NX-4)      |
                                                  |
Sets the network setting of the device that the   |
MAC address in the target record names.           |
                                                  |
Parameters                                        |
----------                                        |
adapterIP : str                                   |
    Address of the adapter to use.                |
target : NetworkInfo obj                          |
    The setting to set; the device is identified  |
    by its macAddress attribute.                  |
temporary : bool                                  |
    When True the setting is temporary and not    |
    saved to the device. Default is False.        |
                                                  |
Returns                                           |
-------                                           |
NetworkInfo obj                                   |
    the network setting of the device afterwards. |
""                                              |
"""


def text(marked):
    """The docstring without its line-end markers."""
    return marked.replace("|\n", "\n")
