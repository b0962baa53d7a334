// The fixed English text of every KSVRESULT code.
#ifndef PYKSVLIB_RESULT_MESSAGES_H
#define PYKSVLIB_RESULT_MESSAGES_H

#include <cstdint>

// The message of `code`, or nullptr for a code that has none (anything outside 0 to 37).
const char *resultMessage(int32_t code);

#endif
