#include "reported_format.h"

#include <algorithm>
#include <vector>

namespace ksvsim {

namespace {

struct Note {
    KSV_HANDLE handle;
    uint64_t cameraId;
    ReportedFormat format;
};

// Per thread, one note per camera that the thread asked about; a thread uses few cameras.
thread_local std::vector<Note> notes;

std::vector<Note>::iterator find(KSV_HANDLE handle, uint64_t cameraId) {
    return std::find_if(notes.begin(), notes.end(), [&](const Note &note) {
        return note.handle == handle && note.cameraId == cameraId;
    });
}

ReportedFormat &noteFor(KSV_HANDLE handle, uint64_t cameraId) {
    const auto found = find(handle, cameraId);
    if (found != notes.end()) {
        return found->format;
    }
    // A handle that names another camera now was closed: its note is stale.
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const Note &note) { return note.handle == handle; }),
                notes.end());
    notes.push_back(Note{handle, cameraId, ReportedFormat{}});
    return notes.back().format;
}

}  // namespace

void noteReportedResolution(KSV_HANDLE handle, uint64_t cameraId, Size resolution) {
    noteFor(handle, cameraId).resolution = resolution;
}

void noteReportedFrameSize(KSV_HANDLE handle, uint64_t cameraId, uint32_t size) {
    noteFor(handle, cameraId).frameSize = size;
}

ReportedFormat takeReportedFormat(KSV_HANDLE handle, uint64_t cameraId) {
    const auto found = find(handle, cameraId);
    if (found == notes.end()) {
        return ReportedFormat{};
    }
    const ReportedFormat format = found->format;
    notes.erase(found);
    return format;
}

}  // namespace ksvsim
