// Text from a rig quoted in a message: short, on one line and free of bytes that a terminal
// would act on or that would end a C string.
#ifndef KSVSIM_MESSAGE_QUOTE_H
#define KSVSIM_MESSAGE_QUOTE_H

#include <cstddef>
#include <string>

namespace ksvsim {

// `text` in double quotes, at most its first `maxBytes` bytes; control bytes, DEL and bytes from
// 0x80 up as \xNN, a quote and a backslash with a backslash before them. A cut text is followed
// by " (the first N of M bytes)".
std::string quoteForMessage(const std::string &text, std::size_t maxBytes);

}  // namespace ksvsim

#endif
