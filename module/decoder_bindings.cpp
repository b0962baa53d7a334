// The module functions setWhiteBalanceGain and timeCode2EPOC, and the Python class Decoder.
#include <pybind11/stl.h>

#include "bindings.h"
#include "decoder.h"
#include "decoder_docstrings.h"
#include "module_functions.h"

namespace docs = decoder_docs;

void defineModuleFunctions(py::module_ &m) {
    m.def("setWhiteBalanceGain", &setWhiteBalanceGain, docs::setWhiteBalanceGain().c_str(),
          py::arg("gainR") = 1.0, py::arg("gainG") = 1.0, py::arg("gainB") = 1.0);
    m.def("timeCode2EPOC", &timeCode2EPOC, docs::timeCode2EPOC().c_str(), py::arg("array"));
}

void defineDecoder(py::module_ &m) {
    using Region = py::array_t<uint8_t> (Decoder::*)(const CompressedArray &, int32_t, int32_t,
                                                     int32_t, int32_t);
    using Whole = py::array_t<uint8_t> (Decoder::*)(const CompressedArray &, const Resolution &);

    py::class_<Decoder>(m, "Decoder")
        .def(py::init<>())
        .def(py::init<const std::vector<int32_t> &>())
        .def("quantization", &Decoder::quantization, docs::quantization().c_str())
        .def("setQuantization", &Decoder::setQuantization, docs::setQuantization().c_str())
        // The XferData forms of decode come first.
        .def("decode", static_cast<Whole>(&Decoder::decode), docs::decodeArray().c_str())
        .def("decode", static_cast<Region>(&Decoder::decode), docs::decodeArrayRegion().c_str())
        .def("numDecodeThread", &Decoder::numDecodeThread, docs::numDecodeThread().c_str())
        .def("setNumDecodeThread", &Decoder::setNumDecodeThread,
             docs::setNumDecodeThread().c_str())
        .def("extractSequenceNo", &Decoder::extractSequenceNo, docs::extractSequenceNo().c_str(),
             py::arg("array"), py::arg("width") = 0, py::arg("height") = 0)
        .def("extractNx4XferHeader", &Decoder::extractNx4XferHeader,
             docs::extractNx4XferHeader().c_str())
        .def("isColorData", &Decoder::isColorData, docs::isColorData().c_str(), py::arg("array"))
        .def("decodeDCT", &Decoder::decodeDCT, docs::decodeDCTArray().c_str())
        .def("decodeDC", &Decoder::decodeDC, docs::decodeDCArray().c_str())
        .def("decodeGPU", &Decoder::decodeGPU, docs::decodeGPUArray().c_str(), py::arg("array"),
             py::arg("download") = true, py::arg("lineBytes") = 0)
        .def("getAvailableGPUProcess", &Decoder::getAvailableGPUProcess,
             docs::getAvailableGPUProcess().c_str())
        .def("setupGPUDecode", &Decoder::setupGPUDecode, docs::setupGPUDecode().c_str(),
             py::arg("param"))
        .def("teardownGPUDecode", &Decoder::teardownGPUDecode, docs::teardownGPUDecode().c_str())
        .def("isSetupGPUDecode", &Decoder::isSetupGPUDecode, docs::isSetupGPUDecode().c_str())
        .def("getGPULastError", &Decoder::getGPULastError, docs::getGPULastError().c_str());
}
