// The registered docstrings of the module functions, of Decoder's methods and of
// Camera.decoder.
#ifndef PYKSVLIB_DECODER_DOCSTRINGS_H
#define PYKSVLIB_DECODER_DOCSTRINGS_H

#include <string>

namespace decoder_docs {

// These three texts are for the module-level functions and Camera.decoder; the rest are for
// Decoder.
std::string setWhiteBalanceGain();
std::string timeCode2EPOC();
std::string cameraDecoder();

// The Decoder texts are declared in the order the bindings register them, with one function per
// overload, for example four for decode.
std::string quantization();
std::string setQuantization();
std::string decodeXferData();
std::string decodeXferDataRegion();
std::string decodeArray();
std::string decodeArrayRegion();
std::string numDecodeThread();
std::string setNumDecodeThread();
std::string extractSequenceNo();
std::string extractNx4XferHeader();
std::string isColorData();
std::string decodeDCTArray();
std::string decodeDCTXferData();
std::string decodeDCArray();
std::string decodeDCXferData();
std::string decodeGPUArray();
std::string decodeGPUXferData();
std::string getAvailableGPUProcess();
std::string setupGPUDecode();
std::string teardownGPUDecode();
std::string isSetupGPUDecode();
std::string getGPULastError();

}  // namespace decoder_docs

#endif
