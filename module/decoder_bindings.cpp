// The module functions setWhiteBalanceGain and timeCode2EPOC, and the Python class Decoder.
#include <memory>

#include <pybind11/stl.h>

#include "bindings.h"
#include "decoder.h"
#include "decoder_docstrings.h"
#include "int_list.h"
#include "module_functions.h"
#include "xfer_data_class.h"

namespace docs = decoder_docs;

// Calling setWhiteBalanceGain with no arguments passes 1.0 for all three gains.
void defineModuleFunctions(py::module_ &m) {
    m.def("setWhiteBalanceGain", &setWhiteBalanceGain, docs::setWhiteBalanceGain().c_str(),
          py::arg("gainR") = 1.0, py::arg("gainG") = 1.0, py::arg("gainB") = 1.0);
    // Naming the parameter lets Python pass the data by keyword as array.
    m.def("timeCode2EPOC", &timeCode2EPOC, docs::timeCode2EPOC().c_str(), py::arg("array"));
}

// The member-pointer aliases pick one C++ overload each for static_cast. Region and DC share a
// signature but point at different methods, decode and decodeDC.
void defineDecoder(py::module_ &m) {
    using Image = py::array_t<uint8_t>;
    using Region = Image (Decoder::*)(const CompressedArray &, int32_t, int32_t, int32_t, int32_t);
    using Whole = Image (Decoder::*)(const CompressedArray &, const Resolution &);
    using DCT = py::array_t<int16_t> (Decoder::*)(const CompressedArray &, int32_t, int32_t,
                                                  int32_t, int32_t);
    using DC = Image (Decoder::*)(const CompressedArray &, int32_t, int32_t, int32_t, int32_t);
    using GPU = py::object (Decoder::*)(const CompressedArray &, bool, int32_t);

    // A second constructor takes an IntList and passes its values to Decoder. The unique_ptr gives
    // the new Decoder to the Python object as its holder.
    auto makeDecoder = [](const IntList &table) { return std::make_unique<Decoder>(table.values); };
    // The IntList is unwrapped the same way as in makeDecoder, so Python sees one list type for
    // both the constructor and the setter.
    auto setQuantization = [](Decoder &self, const IntList &table) {
        self.setQuantization(table.values);
    };

    // The XferData forms refuse a callback frame whose call has returned before they read it.
    // The frame is checked once every argument has been converted, and the decode counts itself
    // among its readers before any Python code can run.
    auto decodeFrame = [](Decoder &self, const FrameArgument &data) {
        return self.decode(validFrame(data));
    };
    auto decodeFrameRegion = [](Decoder &self, const FrameArgument &data, int32_t x, int32_t y,
                                int32_t width, int32_t height) {
        return self.decode(validFrame(data), x, y, width, height);
    };
    auto decodeFrameDCT = [](Decoder &self, const FrameArgument &data, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
        return self.decodeDCT(validFrame(data), x, y, width, height);
    };
    auto decodeFrameDC = [](Decoder &self, const FrameArgument &data, int32_t bx, int32_t by,
                            int32_t countX, int32_t countY) {
        return self.decodeDC(validFrame(data), bx, by, countX, countY);
    };
    // The result stays a py::object because, per its docstring, it is an array or an int depending
    // on download.
    auto decodeFrameGPU = [](Decoder &self, const FrameArgument &data, bool download,
                             int32_t lineBytes) {
        return self.decodeGPU(validFrame(data), download, lineBytes);
    };

    // pybind11 tries same-name overloads in the order they are defined. decode lists its XferData
    // forms first, while decodeDCT and decodeDC list their array forms first.
    py::class_<Decoder>(m, "Decoder")
        .def(py::init<>())
        .def(py::init(makeDecoder))
        .def("quantization", &Decoder::quantization, docs::quantization().c_str())
        .def("setQuantization", setQuantization, docs::setQuantization().c_str())
        .def("decode", decodeFrame, docs::decodeXferData().c_str())
        .def("decode", decodeFrameRegion, docs::decodeXferDataRegion().c_str())
        .def("decode", static_cast<Whole>(&Decoder::decode), docs::decodeArray().c_str())
        .def("decode", static_cast<Region>(&Decoder::decode), docs::decodeArrayRegion().c_str())
        .def("numDecodeThread", &Decoder::numDecodeThread, docs::numDecodeThread().c_str())
        .def("setNumDecodeThread", &Decoder::setNumDecodeThread, docs::setNumDecodeThread().c_str())
        .def("extractSequenceNo", &Decoder::extractSequenceNo, docs::extractSequenceNo().c_str(),
             py::arg("array"), py::arg("width") = 0, py::arg("height") = 0)
        .def("extractNx4XferHeader", &Decoder::extractNx4XferHeader,
             docs::extractNx4XferHeader().c_str())
        .def("isColorData", &Decoder::isColorData, docs::isColorData().c_str(), py::arg("array"))
        .def("decodeDCT", static_cast<DCT>(&Decoder::decodeDCT), docs::decodeDCTArray().c_str())
        .def("decodeDCT", decodeFrameDCT, docs::decodeDCTXferData().c_str())
        .def("decodeDC", static_cast<DC>(&Decoder::decodeDC), docs::decodeDCArray().c_str())
        .def("decodeDC", decodeFrameDC, docs::decodeDCXferData().c_str())
        .def("decodeGPU", static_cast<GPU>(&Decoder::decodeGPU), docs::decodeGPUArray().c_str(),
             py::arg("array"), py::arg("download") = true, py::arg("lineBytes") = 0)
        .def("decodeGPU", decodeFrameGPU, docs::decodeGPUXferData().c_str(), py::arg("data"),
             py::arg("download") = true, py::arg("lineBytes") = 0)
        .def("getAvailableGPUProcess", &Decoder::getAvailableGPUProcess,
             docs::getAvailableGPUProcess().c_str())
        .def("setupGPUDecode", &Decoder::setupGPUDecode, docs::setupGPUDecode().c_str(),
             py::arg("param"))
        .def("teardownGPUDecode", &Decoder::teardownGPUDecode, docs::teardownGPUDecode().c_str())
        .def("isSetupGPUDecode", &Decoder::isSetupGPUDecode, docs::isSetupGPUDecode().c_str())
        .def("getGPULastError", &Decoder::getGPULastError, docs::getGPULastError().c_str());
}
