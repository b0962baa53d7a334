// Transfer callbacks for tests of closing a camera, needing no interpreter. One stamps, on the
// monotonic clock, when each call started, and close_stamped when the close returned, so a test
// can order them; the other closes its own camera. The SDK's functions come in as pointers: the
// library links nothing of the SDK.
#include <time.h>

#include <cstdint>

#include "ksvlib.h"

namespace {

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// What the callback records; the test owns it and passes it as the transfer's context.
struct StampLog {
    uint64_t calls;       // callbacks started
    int64_t lastStartNs;  // when the latest of them started
};

// What closing_frame needs and records; the test owns it and passes it as the context.
struct CloseFromCallback {
    KSVRESULT (*closeDevice)(KSV_HANDLE);
    KSV_HANDLE handle;
    uint64_t calls;    // callbacks started
    int32_t result;    // what the close returned
    int32_t returned;  // 1 once the close has returned
};

extern "C" {

// The transfer callback: stamps its start first, before anything else it does.
void stamp_frame(const KSV_XFER_DATA * /*info*/, void *context) {
    const int64_t start = monotonicNs();
    auto *log = static_cast<StampLog *>(context);
    __atomic_store_n(&log->lastStartNs, start, __ATOMIC_SEQ_CST);
    __atomic_fetch_add(&log->calls, 1, __ATOMIC_SEQ_CST);
}

// A transfer callback whose first call closes the camera that is transferring.
void closing_frame(const KSV_XFER_DATA * /*info*/, void *context) {
    auto *log = static_cast<CloseFromCallback *>(context);
    if (__atomic_fetch_add(&log->calls, 1, __ATOMIC_SEQ_CST) == 0) {
        log->result = log->closeDevice(log->handle);
        __atomic_store_n(&log->returned, 1, __ATOMIC_SEQ_CST);
    }
}

// Calls `closeDevice(handle)` and stamps the moment it returned in *returnedNs.
KSVRESULT close_stamped(KSVRESULT (*closeDevice)(KSV_HANDLE), KSV_HANDLE handle,
                        int64_t *returnedNs) {
    const KSVRESULT result = closeDevice(handle);
    *returnedNs = monotonicNs();
    return result;
}

}  // extern "C"
