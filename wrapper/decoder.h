// Decoding of compressed camera frames into NumPy arrays through the SDK, on the processor and
// on the GPU, with the quantization table and thread count that the decodes use.
#ifndef PYKSVLIB_DECODER_H
#define PYKSVLIB_DECODER_H

#include <array>
#include <cstdint>
#include <vector>

#include <pybind11/numpy.h>

#include "compressed_data.h"
#include "ksvlib.h"
#include "value_records.h"

class FrameRead;
class XferData;

using QuantizationTable = std::array<uint16_t, KSV_Q_COUNT>;

class Decoder {
  public:
    // Starts the SDK first (KSVException "KSV_Initialize" when that fails); the table is all
    // zero and no GPU set-up is recorded.
    Decoder();
    // As Decoder(), then setQuantization(table).
    explicit Decoder(const std::vector<int32_t> &table);

    // The 64 table entries in order.
    std::vector<int32_t> quantization() const;
    // Takes exactly 64 values, each clamped to 0..65535.
    void setQuantization(const std::vector<int32_t> &table);

    // The whole frame of the given size, or the region at (x, y); one byte a pixel, or blue,
    // green and red bytes for NX-4 colour data.
    // Frames given as XferData are decoded from their buffer in place, without length checks.
    py::array_t<uint8_t> decode(const XferData &data);
    py::array_t<uint8_t> decode(const XferData &data, int32_t x, int32_t y, int32_t width,
                                int32_t height);
    py::array_t<uint8_t> decode(const CompressedArray &array, const Resolution &resolution);
    py::array_t<uint8_t> decode(const CompressedArray &array, int32_t x, int32_t y, int32_t width,
                                int32_t height);
    // The dequantized DCT coefficients of the region, in its size rounded up to whole blocks.
    py::array_t<int16_t> decodeDCT(const CompressedArray &array, int32_t x, int32_t y,
                                   int32_t width, int32_t height);
    py::array_t<int16_t> decodeDCT(const XferData &data, int32_t x, int32_t y, int32_t width,
                                   int32_t height);
    // One byte a block: the mean of each block of the countX by countY blocks from (bx, by).
    py::array_t<uint8_t> decodeDC(const CompressedArray &array, int32_t bx, int32_t by,
                                  int32_t countX, int32_t countY);
    py::array_t<uint8_t> decodeDC(const XferData &data, int32_t bx, int32_t by, int32_t countX,
                                  int32_t countY);

    // The frame's sequence number; KR5 data need the frame's width and height to find it.
    uint16_t extractSequenceNo(const CompressedArray &array, int32_t width, int32_t height);
    Nx4XferHeader extractNx4XferHeader(const CompressedArray &array);
    // Whether the data decode into a blue, green, red image (NX-4 colour data).
    bool isColorData(const CompressedArray &array);

    int32_t numDecodeThread() const { return decodeThreadCount; }
    // More than 1 selects the SDK's multithreaded decode; the count is not range-checked.
    void setNumDecodeThread(int32_t count) { decodeThreadCount = count; }

    // GPU decoding. The set-up belongs to the SDK and the whole process; this decoder only
    // remembers the size of its own last successful set-up.
    bool getAvailableGPUProcess();
    void setupGPUDecode(GPUSetup param);
    void teardownGPUDecode();
    bool isSetupGPUDecode();
    int32_t getGPULastError();
    // With download: a new image array of the set-up size. Without: the device address of the
    // image that the SDK keeps in GPU memory, as an int.
    py::object decodeGPU(const CompressedArray &array, bool download, int32_t lineBytes);
    py::object decodeGPU(const XferData &data, bool download, int32_t lineBytes);

    QuantizationTable quantizationTable{};
    int32_t decodeThreadCount = 1;
    GPUSetup gpuSetup{0, 0};

  private:
    // Each hands the SDK the bytes of `read` and ends the read once the SDK has returned, before
    // the interpreter lock is taken back. Each hands the SDK a copy of the table made before the
    // lock is let go.
    py::array_t<uint8_t> decodeImpl(FrameRead &read, int32_t x, int32_t y, int32_t width,
                                    int32_t height);
    py::array_t<int16_t> decodeDCTImpl(FrameRead &read, int32_t x, int32_t y, int32_t width,
                                       int32_t height);
    void decodeDCInto(py::array_t<uint8_t> &out, FrameRead &read, int32_t bx, int32_t by,
                      int32_t countX, int32_t countY);
    py::object decodeGPUData(FrameRead &read, bool download, int32_t lineBytes);
    // The SDK's decode for an image of `shape`, unless another set-up than `shape` is in force.
    void decodeGPUImpl(const GPUSetup &shape, uint32_t download, FrameRead &read, void **buffer,
                       int32_t pitch);
};

#endif
