"""Expected docstrings of the transfer methods of Camera and of XferData's methods.

Each line ends at the "|" marker: the blanks before it are the line's fill.
"""

BEGIN_XFER_DOC = """\
""Begin continuous transfer and start callback. |
                                                  |
The transfer runs on an internal thread, and the  |
callback to the given function starts at once.    |
                                                  |
Parameters                                        |
----------                                        |
function : function<void(XferData*)>              |
    The callback function called with each frame. |
""                                              |
"""

END_XFER_DOC = """\
""Finish continuous transfer.                   |
                                                  |
Stops the internal transfer thread and the        |
callback.                                         |
                                                  |
""                                              |
"""

IS_XFERRING_DOC = """\
""Check if continuous transfer is in progress.  |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True during transfer, false otherwise.        |
""                                              |
"""

GRAB_DOC = """\
""Grab the image data from the device.          |
                                                  |
Returns one image as an XferData object holding   |
compressed data, which must be decoded with a     |
decoder to be treated as an image.                |
                                                  |
While a transfer started by beginXfer runs, it    |
returns the latest frame without waiting; when no |
new frame has arrived since the last call,        |
KSVException is raised with errorCode             |
KSV_ERROR_XFER_DATA_WAIT, which is expected when  |
polling faster than the camera's frame rate.      |
                                                  |
Returns                                           |
-------                                           |
data : Xferdata obj                               |
    The compressed data of one frame.             |
""                                              |
"""

DATA_SIZE_DOC = """\
""Get data size of xferdata.                    |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    The data size of the transferred data.        |
""                                              |
"""

SEQUENCE_NO_DOC = """\
""Get sequence number of the data.              |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    The sequence number of the transferred data.  |
""                                              |
"""

DATA_DOC = """\
""This retrieves image data as a numpy array.   |
                                                  |
Returns the compressed data as a one-dimensional  |
numpy array.                                      |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    The compressed data of the transferred frame. |
""                                              |
"""

RESOLUTION_DOC = """\
""Get resolution of the data.                   |
                                                  |
Returns                                           |
-------                                           |
Resolution obj                                    |
    The resolution of the transferred data.       |
""                                              |
"""

IS_DAMAGED_DOC = """\
""Check whether the transfer data is damaged.   |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if the transfer data is damaged.         |
""                                              |
"""
