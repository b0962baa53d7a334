// The calls that read a transfer frame's bytes in the SDK's buffer with the interpreter lock let
// go, such as a decode on a thread that the frame was handed to. The frame handler waits for them
// before it gives the buffer back to the SDK, which then reuses or frees it.
#ifndef PYKSVLIB_FRAME_READERS_H
#define PYKSVLIB_FRAME_READERS_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

class XferData;

// The readers of one transfer frame. A reader enters while the frame is valid, which is checked
// with the interpreter lock held, as the frame is expired with that lock held: once the frame
// has expired, no reader enters any more.
class FrameReaders {
  public:
    FrameReaders() = default;
    // Waits until no reader is left; called without the interpreter lock.
    ~FrameReaders();

    FrameReaders(const FrameReaders &) = delete;
    FrameReaders &operator=(const FrameReaders &) = delete;

    void enter();
    void leave();

  private:
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
};

// One call's reading of compressed bytes for the SDK: a transfer frame's bytes are counted among
// the frame's readers until end() or the destruction; the bytes of an array or of a grabbed frame
// are held by the call itself and counted nowhere.
class FrameRead {
  public:
    explicit FrameRead(const XferData &frame);
    explicit FrameRead(const uint8_t *bytes) : data(bytes), readers(nullptr) {}
    ~FrameRead() { end(); }

    FrameRead(const FrameRead &) = delete;
    FrameRead &operator=(const FrameRead &) = delete;

    // The bytes, until end().
    const uint8_t *bytes() const { return data; }
    // The SDK has read the bytes for the last time: the frame may go back to the SDK. Called
    // before the call takes the interpreter lock back, which it may wait for long.
    void end();

  private:
    const uint8_t *data;
    FrameReaders *readers;
};

#endif
