/*
 * Builds the docstring text for the module functions, for each Decoder method and for
 * Camera.decoder. Each public function makes a fresh Docstring, chains its blocks and returns
 * str(). The Entry constants in the anonymous namespace keep the data, coordinate and return
 * wording the same across overloads. dctDoc, dcDoc and gpuDoc build the array and XferData forms
 * of one method from a single layout, and the two forms differ only in the opening paragraph line
 * and the data entry. A few texts pass their own Docstring width or summary length, and the rest
 * use the default width of 50.
 */
#include "decoder_docstrings.h"

#include "docstring.h"

namespace decoder_docs {

namespace {

using Entry = Docstring::Entry;

// This entry is used by every array-input text: the four decode array forms and the DCT, DC and
// GPU builders, plus extractSequenceNo, extractNx4XferHeader and isColorData.
const Entry arrayEntry{"array : numpy array(uint8)", {"Numpy array of 1d compressed data."}};
// This entry is used by the XferData forms of decode, and through the builders by decodeDCT,
// decodeDC and decodeGPU.
const Entry xferDataEntry{"data : XferData obj", {"XferData to decode."}};
// xEntry to hEntry serve only the two region decode texts. The DCT parameters restate the same
// wording with an extra constraint line each.
const Entry xEntry{"x : int", {"Decode start position of x coordinate."}};
const Entry yEntry{"y : int", {"Decode start position of y coordinate."}};
const Entry wEntry{"w : int", {"Decode width start from x."}};
const Entry hEntry{"h : int", {"Decode height start form y."}};
// This return entry is used by the whole-frame decode texts, decodeXferData and decodeArray.
const Entry fullImageReturn{"numpy array(uint8)",
                            {"Decompressed image. Shape (h, w) for a",
                             "monochrome model, (h, w, 3) BGR for an NX-4", "color model."}};
// This return entry is used by the two region decode texts.
const Entry regionReturn{"numpy array(uint8)",
                         {"Array size (h, w), or (h, w, 3) BGR for an", "NX-4 color model."}};

// The DCT region's parameters, after the data's own entry.
Docstring &dctParameters(Docstring &doc, const Entry &data) {
    // The same Docstring reference is returned, so the caller can chain the Returns section onto
    // it. The given data entry is always listed first.
    return doc.section(
        "Parameters",
        {data,
         Entry{"x : int",
               {"Decode start position of x coordinate.", "Must be 0 or a multiple of 8."}},
         Entry{"y : int",
               {"Decode start position of y coordinate.", "Must be 0 or a multiple of 8."}},
         Entry{"w : int", {"Decode width start from x.", "Must be a multiple of 8 for NX-4 data."}},
         Entry{"h : int",
               {"Decode height start form y.", "Must be a multiple of 8 for NX-4 data."}}});
}

// With arrayInput false, for example decodeDCTXferData, the paragraph is just the overload line
// and the data entry is xferDataEntry. With true, two lines about the inverse DCT follow and
// arrayEntry is used.
std::string dctDoc(const std::string &overload, bool arrayInput) {
    // A local Docstring is filled step by step rather than chained, because the paragraph depends
    // on arrayInput.
    Docstring doc;
    doc.summary("Decode compressed data into DCT coefficients.");
    if (arrayInput) {
        doc.paragraph({overload, "The inverse DCT is not applied, so the result can",
                       "be used for frequency-domain processing."});
    } else {
        doc.paragraph({overload});
    }
    // The ternary binds one of two namespace-scope constants, so the reference stays valid while
    // the section is built.
    dctParameters(doc, arrayInput ? arrayEntry : xferDataEntry)
        .section("Returns", {Entry{"numpy array(int16)",
                                   {"DCT coefficients laid out as 8x8 blocks, so",
                                    "the shape is rounded up to a multiple of 8",
                                    "(KR-5 data only: NX-4 data are rotated by",
                                    "whole blocks and need w and h in blocks)."}}});
    return doc.str();
}

// The DC parameters are block positions and block counts, not the pixel x, y, w and h of the
// region decodes.
std::string dcDoc(const std::string &input, const Entry &data) {
    return Docstring()
        .summary("Decode compressed DC data.")
        .paragraph({input, "Decodes to the specified roi image."})
        .section("Parameters",
                 {data, Entry{"bx : int", {"Decode start block position of x coordinate."}},
                  Entry{"by : int", {"Decode start block position of y coordinate."}},
                  Entry{"countX : int", {"Decode block count starting from bx."}},
                  Entry{"countY : int", {"Decode block count starting from by."}}})
        .section("Returns",
                 {Entry{"numpy array(uint8)", {"Decompressed image, array size (h, w)."}}})
        .str();
}

// Width 62 instead of 50 fills each line of this text to 62 characters, quote lines to 60.
std::string gpuDoc(const std::string &input, const Entry &data) {
    return Docstring(62)
        .summary("Decode compressed data from GPU.")
        .paragraph({input, "setupGPUDecode must be called before this function."})
        .section("Parameters",
                 {data,
                  Entry{"download : bool",
                        {"False stores the decoded data in device (GPU) memory,",
                         "True in host (CPU) memory. An NX-4 color model does",
                         "not support False because the Bayer conversion runs", "on the CPU."}},
                  Entry{"lineBytes : int",
                        {"Number of bytes of the buffer width at the unpacking",
                         "destination; 0 uses the width given to setupGPUDecode."}}})
        .section("Returns", {Entry{"numpy array(uint8) or int",
                                   {"With download True, the decompressed image: shape",
                                    "(h, w), or (h, w, 3) BGR for an NX-4 color model.",
                                    "With download False, the device (GPU) memory address",
                                    "as an int, which can be wrapped with",
                                    "cupy.cuda.UnownedMemory to keep the data on the GPU."}}})
        .str();
}

}  // namespace

// The explicit 49 pads the summary line to 49 characters instead of the 48 that the rule gives a
// line with two quotes.
std::string setWhiteBalanceGain() {
    return Docstring()
        .summary("Set the white balance gain of color decoding.", 49)
        .paragraph({"The gain is applied while an NX-4 color model is",
                    "Bayer-converted by decode() and decodeGPU(); 1.0",
                    "leaves the channel unchanged. The value is held",
                    "per process, not per Decoder, so it affects every", "decode that follows."})
        .section("Parameters", {Entry{"gainR : float", {"Red gain (default=1.0)."}},
                                Entry{"gainG : float", {"Green gain (default=1.0)."}},
                                Entry{"gainB : float", {"Blue gain (default=1.0)."}}})
        .str();
}

// The summary is split over two lines. The first is padded to 49 characters, and the second
// follows the rule without quotes, so it is filled to 50.
std::string timeCode2EPOC() {
    return Docstring()
        .summary("Convert the timecode in NX-4 transfer data to", 49)
        .line("epoch time.")
        .section("Parameters", {Entry{"array : numpy array(uint8)",
                                      {"Transfer data from its head, such as",
                                       "XferData.data(). The timecode is read from the",
                                       "16-byte NX-4 transfer header, so pass the data",
                                       "as is, not the timecode bytes alone."}}})
        .section("Returns", {Entry{"int", {"Epoch time in seconds."}}})
        .str();
}

// This text is registered on Camera.decoder in the transfer bindings, not on the Decoder class.
std::string cameraDecoder() {
    return Docstring()
        .summary("Get Decoder obj from the device.")
        .paragraph({"Returns a Decoder built from the current",
                    "quantization settings, usable to decode images."})
        .section("Returns", {Entry{"Decoder obj", {"A decoder based on the quantization."}}})
        .str();
}

std::string quantization() {
    return Docstring()
        .summary("Get Quantization of decoder.")
        .section("Returns", {Entry{"list(int)", {"Quantization value list."}}})
        .str();
}

// The 64-entry, 0 to 65535 limit is stated only in the text, and nothing here checks it.
std::string setQuantization() {
    return Docstring()
        .summary("Set quantization list to decoder.")
        .paragraph({"Set quantization list to decoder using list.",
                    "List size must be 64 and range is 0 to 65535"})
        .section("Parameters", {Entry{"q : list(int)", {"Quantization list to set."}}})
        .str();
}

// The full-resolution decode texts pair their data entry with fullImageReturn, and the region
// texts pair theirs with regionReturn.
std::string decodeXferData() {
    return Docstring()
        .summary("Decode compressed data.")
        .paragraph({"Overload using an XferData object.",
                    "Decodes the data in XferData to full resolution."})
        .section("Parameters", {xferDataEntry})
        .section("Returns", {fullImageReturn})
        .str();
}

std::string decodeXferDataRegion() {
    return Docstring()
        .summary("Decode compressed data.")
        .paragraph({"Overload using an XferData object.", "Decodes to the specified roi image."})
        .section("Parameters", {xferDataEntry, xEntry, yEntry, wEntry, hEntry})
        .section("Returns", {regionReturn})
        .str();
}

std::string decodeArray() {
    return Docstring()
        .summary("Decode compressed data.")
        .paragraph(
            {"Overload using numpy array input.", "Decodes the numpy array source to an image."})
        .section("Parameters", {arrayEntry, Entry{"resolution : Resolution obj",
                                                  {"Resolution of the frame that the data hold."}}})
        .section("Returns", {fullImageReturn})
        .str();
}

std::string decodeArrayRegion() {
    return Docstring()
        .summary("Decode compressed data.")
        .paragraph({"Overload using numpy array input.", "Decodes to the specified roi image."})
        .section("Parameters", {arrayEntry, xEntry, yEntry, wEntry, hEntry})
        .section("Returns", {regionReturn})
        .str();
}

std::string numDecodeThread() {
    return Docstring()
        .summary("Get number of thread to decode.")
        .paragraph({"Returns the number of threads that decode in", "this object uses."})
        .section("Returns", {Entry{"int", {"Number of thread."}}})
        .str();
}

std::string setNumDecodeThread() {
    return Docstring()
        .summary("Set number of thread to decode.")
        .paragraph({"Set number of thread to decode. min = 1, max = 32."})
        .section("Parameters", {Entry{"num : int", {"Number of thread."}}})
        .str();
}

// The default of 0 for width and height matches the py::arg defaults on extractSequenceNo in the
// Decoder bindings.
std::string extractSequenceNo() {
    return Docstring()
        .summary("This extract sequence no.")
        .paragraph({"Extracts the sequence number from compressed data",
                    "given as a numpy array. The model is identified",
                    "from the data header: NX-4 data carry the number",
                    "in their transfer header, so width and height are",
                    "not used; KR5 data store it at a position that",
                    "depends on the resolution, so both are required.",
                    "Passing the resolution of the data works for",
                    "either model. Data whose header names neither",
                    "model raise KSVException, as the decodes do."})
        .section("Parameters",
                 {arrayEntry,
                  Entry{"width : int",
                        {"Width of the frame's resolution", "(required for KR5, default=0)."}},
                  Entry{"height : int",
                        {"Height of the frame's resolution", "(required for KR5, default=0)."}}})
        .section("Returns", {Entry{"int", {"Sequence number of the compressed data."}}})
        .str();
}

std::string extractNx4XferHeader() {
    return Docstring()
        .summary("This extract 16-byte header from NX-4 data.")
        .paragraph(
            {"Extracts the transfer header from compressed NX-4", "data given as a numpy array."})
        .section("Parameters", {arrayEntry})
        .section("Returns", {Entry{"Nx4XferHeader obj", {"Parsed header of the transfer data."}}})
        .str();
}

std::string isColorData() {
    return Docstring()
        .summary("Check whether the data decodes into color.")
        .paragraph({"The model is identified by the device code in the",
                    "transfer data header. Only an NX-4 color model is",
                    "Bayer-converted while decoding, and decode()",
                    "returns a (h, w, 3) BGR array for it."})
        .section("Parameters", {arrayEntry})
        .section("Returns", {Entry{"bool", {"True if decode() returns a BGR color image."}}})
        .str();
}

// Passing true adds the two inverse-DCT lines, which only the array form carries.
std::string decodeDCTArray() {
    return dctDoc("Overload using numpy array input.", true);
}

std::string decodeDCTXferData() {
    return dctDoc("Overload using an XferData object.", false);
}

std::string decodeDCArray() {
    return dcDoc("Uses numpy array input.", arrayEntry);
}

std::string decodeDCXferData() {
    return dcDoc("Uses an XferData object.", xferDataEntry);
}

// The opening lines differ between the two forms: "Uses numpy array input." here and "Overload
// using an XferData object." for the XferData form.
std::string decodeGPUArray() {
    return gpuDoc("Uses numpy array input.", arrayEntry);
}

std::string decodeGPUXferData() {
    return gpuDoc("Overload using an XferData object.", xferDataEntry);
}

// The summary is 61 characters with its quotes. Width 64 pads it to 62, where width 50 would leave
// it at 61 unpadded.
std::string getAvailableGPUProcess() {
    return Docstring(64)
        .summary("This retrieves whether the PC is capable of GPU processing.")
        .section("Returns",
                 {Entry{"bool", {"True if GPU processing is possible, otherwise False."}}})
        .str();
}

std::string setupGPUDecode() {
    return Docstring()
        .summary("Allocates memory for GPU processing.")
        .section("Parameters", {Entry{"param : GPUSetup obj", {"A configuration parameter."}}})
        .str();
}

// With no sections, the empty line is the only block between the summary and the closing quotes.
std::string teardownGPUDecode() {
    return Docstring().summary("Releases memory used by GPU processing.").line("").str();
}

// The summary is 51 characters with its quotes, and width 54 pads it to 52.
std::string isSetupGPUDecode() {
    return Docstring(54)
        .summary("Retrieves whether GPU decode memory is allocated.")
        .section("Returns", {Entry{"bool",
                                   {"True : allocated, False : not allocated.",
                                    "On a PC without GPU processing support it",
                                    "returns False rather than raising."}}})
        .str();
}

// The summary is 56 characters with its quotes, and width 59 pads it to 57.
std::string getGPULastError() {
    return Docstring(59)
        .summary("Retrieves the error code from the last GPU processing.")
        .section("Returns", {Entry{"int", {"The error code from the GPU."}}})
        .str();
}

}  // namespace decoder_docs
