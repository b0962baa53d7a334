// Where a camera keeps the callable of its continuous transfer, shared with the frame handlers
// that run it on the SDK's thread.
#ifndef PYKSVLIB_XFER_CALLBACK_SLOT_H
#define PYKSVLIB_XFER_CALLBACK_SLOT_H

#include <functional>
#include <memory>
#include <utility>

class XferData;

// The callable that a continuous transfer hands each frame to; empty when none is stored.
using XferCallback = std::function<void(XferData *)>;

// The caller's thread stores and empties the slot; a frame handler takes its own reference to
// the stored callable for the duration of one call, so a callable replaced or emptied meanwhile
// is destroyed only once the last handler using it has returned. Every access is atomic.
class XferCallbackSlot {
  public:
    using Shared = std::shared_ptr<const XferCallback>;

    XferCallbackSlot() = default;
    XferCallbackSlot(const XferCallbackSlot &) = delete;
    XferCallbackSlot &operator=(const XferCallbackSlot &) = delete;

    // The stored callable, or null.
    Shared load() const { return std::atomic_load(&stored); }
    // Stores `callback` and hands back the callable it replaces, for the caller to destroy once
    // its own state is consistent (destroying a Python callable can run Python code).
    Shared exchange(XferCallback callback) {
        Shared replacement = std::make_shared<const XferCallback>(std::move(callback));
        return std::atomic_exchange(&stored, std::move(replacement));
    }
    // Empties the slot and hands back what it held.
    Shared take() { return std::atomic_exchange(&stored, Shared()); }

  private:
    Shared stored;
};

#endif
