"""Expected docstrings of the module functions, of Decoder's methods and of Camera.decoder.

Each line ends at the "|" marker: the blanks before it are the line's fill.
"""

from factory_docstrings import text  # noqa: F401  (the marker-free text)

SET_WHITE_BALANCE_GAIN_DOC = """\
""Set the white balance gain of color decoding.  |
                                                  |
The gain is applied while an NX-4 color model is  |
Bayer-converted by decode() and decodeGPU(); 1.0  |
leaves the channel unchanged. The value is held   |
per process, not per Decoder, so it affects every |
decode that follows.                              |
                                                  |
Parameters                                        |
----------                                        |
gainR : float                                     |
    Red gain (default=1.0).                       |
gainG : float                                     |
    Green gain (default=1.0).                     |
gainB : float                                     |
    Blue gain (default=1.0).                      |
""                                              |
"""

TIME_CODE_2_EPOC_DOC = """\
""Convert the timecode in NX-4 transfer data to  |
epoch time.                                       |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Transfer data from its head, such as          |
    XferData.data(). The timecode is read from the|
    16-byte NX-4 transfer header, so pass the data|
    as is, not the timecode bytes alone.          |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    Epoch time in seconds.                        |
""                                              |
"""

QUANTIZATION_DOC = """\
""Get Quantization of decoder.                  |
                                                  |
Returns                                           |
-------                                           |
list(int)                                         |
    Quantization value list.                      |
""                                              |
"""

SET_QUANTIZATION_DOC = """\
""Set quantization list to decoder.             |
                                                  |
Set quantization list to decoder using list.      |
List size must be 64 and range is 0 to 65535      |
                                                  |
Parameters                                        |
----------                                        |
q : list(int)                                     |
    Quantization list to set.                     |
""                                              |
"""

DECODE_ARRAY_DOC = """\
""Decode compressed data.                       |
                                                  |
Overload using numpy array input.                 |
Decodes the numpy array source to an image.       |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
resolution : Resolution obj                       |
    Resolution of the frame that the data hold.   |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Decompressed image. Shape (h, w) for a        |
    monochrome model, (h, w, 3) BGR for an NX-4   |
    color model.                                  |
""                                              |
"""

DECODE_ARRAY_REGION_DOC = """\
""Decode compressed data.                       |
                                                  |
Overload using numpy array input.                 |
Decodes to the specified roi image.               |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
x : int                                           |
    Decode start position of x coordinate.        |
y : int                                           |
    Decode start position of y coordinate.        |
w : int                                           |
    Decode width start from x.                    |
h : int                                           |
    Decode height start form y.                   |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Array size (h, w), or (h, w, 3) BGR for an    |
    NX-4 color model.                             |
""                                              |
"""

NUM_DECODE_THREAD_DOC = """\
""Get number of thread to decode.               |
                                                  |
Returns the number of threads that decode in      |
this object uses.                                 |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    Number of thread.                             |
""                                              |
"""

SET_NUM_DECODE_THREAD_DOC = """\
""Set number of thread to decode.               |
                                                  |
Set number of thread to decode. min = 1, max = 32.|
                                                  |
Parameters                                        |
----------                                        |
num : int                                         |
    Number of thread.                             |
""                                              |
"""

EXTRACT_SEQUENCE_NO_DOC = """\
""This extract sequence no.                     |
                                                  |
Extracts the sequence number from compressed data |
given as a numpy array. The model is identified   |
from the data header: NX-4 data carry the number  |
in their transfer header, so width and height are |
not used; KR5 data store it at a position that    |
depends on the resolution, so both are required.  |
Passing the resolution of the data works for      |
either model. Data whose header names neither     |
model raise KSVException, as the decodes do.      |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
width : int                                       |
    Width of the frame's resolution               |
    (required for KR5, default=0).                |
height : int                                      |
    Height of the frame's resolution              |
    (required for KR5, default=0).                |
                                                  |
Returns                                           |
-------                                           |
int                                               |
    Sequence number of the compressed data.       |
""                                              |
"""

EXTRACT_NX4_XFER_HEADER_DOC = """\
""This extract 16-byte header from NX-4 data.   |
                                                  |
Extracts the transfer header from compressed NX-4 |
data given as a numpy array.                      |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
                                                  |
Returns                                           |
-------                                           |
Nx4XferHeader obj                                 |
    Parsed header of the transfer data.           |
""                                              |
"""

IS_COLOR_DATA_DOC = """\
""Check whether the data decodes into color.    |
                                                  |
The model is identified by the device code in the |
transfer data header. Only an NX-4 color model is |
Bayer-converted while decoding, and decode()      |
returns a (h, w, 3) BGR array for it.             |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
                                                  |
Returns                                           |
-------                                           |
bool                                              |
    True if decode() returns a BGR color image.   |
""                                              |
"""

DECODE_DCT_ARRAY_DOC = """\
""Decode compressed data into DCT coefficients. |
                                                  |
Overload using numpy array input.                 |
The inverse DCT is not applied, so the result can |
be used for frequency-domain processing.          |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
x : int                                           |
    Decode start position of x coordinate.        |
    Must be 0 or a multiple of 8.                 |
y : int                                           |
    Decode start position of y coordinate.        |
    Must be 0 or a multiple of 8.                 |
w : int                                           |
    Decode width start from x.                    |
    Must be a multiple of 8 for NX-4 data.        |
h : int                                           |
    Decode height start form y.                   |
    Must be a multiple of 8 for NX-4 data.        |
                                                  |
Returns                                           |
-------                                           |
numpy array(int16)                                |
    DCT coefficients laid out as 8x8 blocks, so   |
    the shape is rounded up to a multiple of 8    |
    (KR-5 data only: NX-4 data are rotated by     |
    whole blocks and need w and h in blocks).     |
""                                              |
"""

DECODE_DC_ARRAY_DOC = """\
""Decode compressed DC data.                    |
                                                  |
Uses numpy array input.                           |
Decodes to the specified roi image.               |
                                                  |
Parameters                                        |
----------                                        |
array : numpy array(uint8)                        |
    Numpy array of 1d compressed data.            |
bx : int                                          |
    Decode start block position of x coordinate.  |
by : int                                          |
    Decode start block position of y coordinate.  |
countX : int                                      |
    Decode block count starting from bx.          |
countY : int                                      |
    Decode block count starting from by.          |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Decompressed image, array size (h, w).        |
""                                              |
"""

DECODE_GPU_ARRAY_DOC = """\
""Decode compressed data from GPU.                          |
                                                              |
Uses numpy array input.                                       |
setupGPUDecode must be called before this function.           |
                                                              |
Parameters                                                    |
----------                                                    |
array : numpy array(uint8)                                    |
    Numpy array of 1d compressed data.                        |
download : bool                                               |
    False stores the decoded data in device (GPU) memory,     |
    True in host (CPU) memory. An NX-4 color model does       |
    not support False because the Bayer conversion runs       |
    on the CPU.                                               |
lineBytes : int                                               |
    Number of bytes of the buffer width at the unpacking      |
    destination; 0 uses the width given to setupGPUDecode.    |
                                                              |
Returns                                                       |
-------                                                       |
numpy array(uint8) or int                                     |
    With download True, the decompressed image: shape         |
    (h, w), or (h, w, 3) BGR for an NX-4 color model.         |
    With download False, the device (GPU) memory address      |
    as an int, which can be wrapped with                      |
    cupy.cuda.UnownedMemory to keep the data on the GPU.      |
""                                                          |
"""

GET_AVAILABLE_GPU_PROCESS_DOC = """\
""This retrieves whether the PC is capable of GPU processing. |
                                                                |
Returns                                                         |
-------                                                         |
bool                                                            |
    True if GPU processing is possible, otherwise False.        |
""                                                            |
"""

SETUP_GPU_DECODE_DOC = """\
""Allocates memory for GPU processing.          |
                                                  |
Parameters                                        |
----------                                        |
param : GPUSetup obj                              |
    A configuration parameter.                    |
""                                              |
"""

TEARDOWN_GPU_DECODE_DOC = """\
""Releases memory used by GPU processing.       |
                                                  |
""                                              |
"""

IS_SETUP_GPU_DECODE_DOC = """\
""Retrieves whether GPU decode memory is allocated. |
                                                      |
Returns                                               |
-------                                               |
bool                                                  |
    True : allocated, False : not allocated.          |
    On a PC without GPU processing support it         |
    returns False rather than raising.                |
""                                                  |
"""

GET_GPU_LAST_ERROR_DOC = """\
""Retrieves the error code from the last GPU processing. |
                                                           |
Returns                                                    |
-------                                                    |
int                                                        |
    The error code from the GPU.                           |
""                                                       |
"""

DECODE_XFER_DATA_DOC = """\
""Decode compressed data.                       |
                                                  |
Overload using an XferData object.                |
Decodes the data in XferData to full resolution.  |
                                                  |
Parameters                                        |
----------                                        |
data : XferData obj                               |
    XferData to decode.                           |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Decompressed image. Shape (h, w) for a        |
    monochrome model, (h, w, 3) BGR for an NX-4   |
    color model.                                  |
""                                              |
"""

DECODE_XFER_DATA_REGION_DOC = """\
""Decode compressed data.                       |
                                                  |
Overload using an XferData object.                |
Decodes to the specified roi image.               |
                                                  |
Parameters                                        |
----------                                        |
data : XferData obj                               |
    XferData to decode.                           |
x : int                                           |
    Decode start position of x coordinate.        |
y : int                                           |
    Decode start position of y coordinate.        |
w : int                                           |
    Decode width start from x.                    |
h : int                                           |
    Decode height start form y.                   |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Array size (h, w), or (h, w, 3) BGR for an    |
    NX-4 color model.                             |
""                                              |
"""

DECODE_DCT_XFER_DATA_DOC = """\
""Decode compressed data into DCT coefficients. |
                                                  |
Overload using an XferData object.                |
                                                  |
Parameters                                        |
----------                                        |
data : XferData obj                               |
    XferData to decode.                           |
x : int                                           |
    Decode start position of x coordinate.        |
    Must be 0 or a multiple of 8.                 |
y : int                                           |
    Decode start position of y coordinate.        |
    Must be 0 or a multiple of 8.                 |
w : int                                           |
    Decode width start from x.                    |
    Must be a multiple of 8 for NX-4 data.        |
h : int                                           |
    Decode height start form y.                   |
    Must be a multiple of 8 for NX-4 data.        |
                                                  |
Returns                                           |
-------                                           |
numpy array(int16)                                |
    DCT coefficients laid out as 8x8 blocks, so   |
    the shape is rounded up to a multiple of 8    |
    (KR-5 data only: NX-4 data are rotated by     |
    whole blocks and need w and h in blocks).     |
""                                              |
"""

DECODE_DC_XFER_DATA_DOC = """\
""Decode compressed DC data.                    |
                                                  |
Uses an XferData object.                          |
Decodes to the specified roi image.               |
                                                  |
Parameters                                        |
----------                                        |
data : XferData obj                               |
    XferData to decode.                           |
bx : int                                          |
    Decode start block position of x coordinate.  |
by : int                                          |
    Decode start block position of y coordinate.  |
countX : int                                      |
    Decode block count starting from bx.          |
countY : int                                      |
    Decode block count starting from by.          |
                                                  |
Returns                                           |
-------                                           |
numpy array(uint8)                                |
    Decompressed image, array size (h, w).        |
""                                              |
"""

DECODE_GPU_XFER_DATA_DOC = """\
""Decode compressed data from GPU.                          |
                                                              |
Overload using an XferData object.                            |
setupGPUDecode must be called before this function.           |
                                                              |
Parameters                                                    |
----------                                                    |
data : XferData obj                                           |
    XferData to decode.                                       |
download : bool                                               |
    False stores the decoded data in device (GPU) memory,     |
    True in host (CPU) memory. An NX-4 color model does       |
    not support False because the Bayer conversion runs       |
    on the CPU.                                               |
lineBytes : int                                               |
    Number of bytes of the buffer width at the unpacking      |
    destination; 0 uses the width given to setupGPUDecode.    |
                                                              |
Returns                                                       |
-------                                                       |
numpy array(uint8) or int                                     |
    With download True, the decompressed image: shape         |
    (h, w), or (h, w, 3) BGR for an NX-4 color model.         |
    With download False, the device (GPU) memory address      |
    as an int, which can be wrapped with                      |
    cupy.cuda.UnownedMemory to keep the data on the GPU.      |
""                                                          |
"""

CAMERA_DECODER_DOC = """\
""Get Decoder obj from the device.              |
                                                  |
Returns a Decoder built from the current          |
quantization settings, usable to decode images.   |
                                                  |
Returns                                           |
-------                                           |
Decoder obj                                       |
    A decoder based on the quantization.          |
""                                              |
"""

