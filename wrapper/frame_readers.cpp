/*
 * Counts a transfer frame's readers under a mutex, and ties one call's reading to that count until
 * end().
 */
#include "frame_readers.h"

#include "xfer_data.h"

FrameReaders::~FrameReaders() {
    std::unique_lock<std::mutex> lock(mutex);
    // Blocks until the last leave() has notified.
    none.wait(lock, [this] { return count == 0; });
}

void FrameReaders::enter() {
    const std::lock_guard<std::mutex> lock(mutex);
    ++count;
}

void FrameReaders::leave() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (--count == 0) {
        none.notify_all();
    }
}

FrameRead::FrameRead(const XferData &frame) : data(frame.buffer()), readers(frame.frameReaders()) {
    if (readers != nullptr) {
        readers->enter();
    }
}

// Clearing readers makes a later end(), such as the destructor's after an explicit call, do
// nothing.
void FrameRead::end() {
    if (readers != nullptr) {
        readers->leave();
        readers = nullptr;
    }
}
