/*
 * Maps a numeric result code to its fixed English message by using the code as an index into a
 * constant table of 38 strings, with position 0 holding the success text. The lookup checks
 * bounds, so a code the table has no entry for yields nullptr instead of reading past the array.
 */
#include "result_messages.h"

#include <array>
#include <cstddef>

namespace {

// Indexed by code. Constant-initialised and trivially destructible, so it is there before the
// module's entry runs and still there while the factory closes cameras at process exit.
constexpr std::array<const char *, 38> resultMessages = {
    "succeeded",
    "ksvlib is not initialized.",
    "initialization has already completed.",
    "the specified deviceNo doesn't exist.",
    "the specified device handle may be null.",
    "the specified argument may be null.",
    "the specified resolution cannot be set.",
    "the specified framerate cannot be set.",
    "the specified exposure time or non-exposure time (clock units) cannot be set.",
    "failed to open the device.",
    "the device is not open.",
    "failed to read data from the device.",
    "failed to write data from the device.",
    "couldn't load sdk modules.",
    "exclusive process of the function has timed out.",
    "failed to send a GET command to the device.",
    "failed to send a SET command to the device.",
    "the data of specified size could not be read from the device.",
    "the data of specified size could not be written from the device.",
    "the header information in the data received from the device is invalid.",
    "unable to start data transfer.",
    "an unexpected error occurred during waiting for a data transfer from the device.",
    "the data transfer ended abnormally.",
    "unable to process as a data transfer is in progress.",
    "the specified ring buffer count is invalid.",
    "unable to process as a synchronize to external signal is in progress.",
    "this function is not supported.",
    "GPU decode process failed.",
    "failed to allocate buffer.",
    "failed to release the buffer.",
    "failed to synchronize GPU processing.",
    "failed to copy GPU memory.",
    "the setup required for GPU processing is not done, please run setupGPUDecode.",
    "failed to get network adapter information.",
    "failed to detect the device.",
    "failed to set the network setting.",
    "failed to close the device.",
    "external sync signal is not detected.",
};

}  // namespace

const char *resultMessage(int32_t code) {
    // The sign test comes first, so a negative code never reaches the cast to size_t. Codes 0 to
    // 37 index the table, while -1 or 38 return nullptr.
    if (code < 0 || static_cast<size_t>(code) >= resultMessages.size()) {
        return nullptr;
    }
    // The entries are string literals in a constant table, so the returned pointer stays valid for
    // the whole process and callers must not free it.
    return resultMessages[static_cast<size_t>(code)];
}
