// The Python class XferData: one compressed frame, grabbed or handed to a transfer callback.
#include "docstring.h"
#include "instance_retarget.h"
#include "ksv_exception.h"
#include "xfer_data_class.h"

namespace {

using Entry = Docstring::Entry;

// What the Python object of a callback frame views once the callback has returned: an empty
// frame that no method reads.
XferData &expiredFrame() {
    // Allocated once and never deleted, so the address that validFrame compares against stays the
    // same for the whole process. It holds a zero-initialized KSV_XFER_DATA and a default
    // Resolution.
    static XferData *expired = new XferData(KSV_XFER_DATA{}, Resolution());
    return *expired;
}

const py::detail::type_info *xferDataType() {
    // The lookup is cached on the first call, so that first call must come after defineXferData
    // has registered XferData.
    static const py::detail::type_info *type = py::detail::get_type_info(typeid(XferData));
    return type;
}

std::string dataSizeDoc() {
    return Docstring()
        .summary("Get data size of xferdata.")
        .section("Returns", {Entry{"int", {"The data size of the transferred data."}}})
        .str();
}

std::string sequenceNoDoc() {
    return Docstring()
        .summary("Get sequence number of the data.")
        .section("Returns", {Entry{"int", {"The sequence number of the transferred data."}}})
        .str();
}

std::string dataDoc() {
    return Docstring()
        .summary("This retrieves image data as a numpy array.")
        .paragraph({"Returns the compressed data as a one-dimensional", "numpy array."})
        .section("Returns",
                 {Entry{"numpy array(uint8)", {"The compressed data of the transferred frame."}}})
        .str();
}

std::string resolutionDoc() {
    return Docstring()
        .summary("Get resolution of the data.")
        .section("Returns", {Entry{"Resolution obj", {"The resolution of the transferred data."}}})
        .str();
}

std::string isDamagedDoc() {
    return Docstring()
        .summary("Check whether the transfer data is damaged.")
        .section("Returns", {Entry{"bool", {"True if the transfer data is damaged."}}})
        .str();
}

}  // namespace

py::object callbackFrameObject(XferData *frame) {
    // With the reference policy Python neither owns nor deletes the frame; the frame's lifetime
    // stays with the caller.
    return py::cast(frame, py::return_value_policy::reference);
}

void expireCallbackFrame(py::handle object, XferData *frame) {
    // Repoints the Python object from the callback's frame to the shared expired frame. The holder
    // type given here must be the class's holder, std::unique_ptr<XferData>.
    retargetInstance<std::unique_ptr<XferData>>(object, xferDataType(), frame, &expiredFrame());
}

const XferData &validFrame(const XferData &frame) {
    // The check is by address only: every object retargeted by expireCallbackFrame views exactly
    // this one expired frame.
    if (&frame == &expiredFrame()) {
        throw WrapperException(
            "this XferData is no longer valid: it was handed to a transfer callback that has "
            "returned. Copy what you need during the call, for example with data().");
    }
    return frame;
}

const XferData &validFrame(const FrameArgument &argument) {
    // The cast runs here, in the call's body, so it returns the frame that the object views at
    // this moment, not the one it viewed during argument conversion.
    return validFrame(argument.object.cast<const XferData &>());
}

void defineXferData(py::module_ &m) {
    // Every method passes through validFrame first, so an expired frame raises WrapperException
    // instead of being read. No constructor is bound, so Python cannot create an XferData.
    py::class_<XferData>(m, "XferData")
        .def(
            "dataSize", [](const XferData &self) { return validFrame(self).dataSize(); },
            dataSizeDoc().c_str())
        .def(
            "sequenceNo", [](const XferData &self) { return validFrame(self).sequenceNo(); },
            sequenceNoDoc().c_str())
        .def(
            "data", [](const XferData &self) { return validFrame(self).data(); }, dataDoc().c_str())
        .def(
            "resolution", [](const XferData &self) { return validFrame(self).resolution(); },
            resolutionDoc().c_str())
        .def(
            "isDamaged", [](const XferData &self) { return validFrame(self).isDamaged(); },
            isDamagedDoc().c_str());
}
