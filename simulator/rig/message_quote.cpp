/*
 * Builds a double-quoted copy of at most maxBytes bytes of the text, escaping byte by byte, and
 * notes when the text was cut.
 */
#include "message_quote.h"

namespace ksvsim {

std::string quoteForMessage(const std::string &text, std::size_t maxBytes) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    const std::size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Each byte is escaped on its own, so a multi-byte UTF-8 character shows as several \xNN;
        // a newline becomes \x0a.
        if (byte < 0x20 || byte >= 0x7f) {
            quoted += "\\x";
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 0x0f];
        } else {
            if (byte == '"' || byte == '\\') {
                quoted += '\\';
            }
            quoted += static_cast<char>(byte);
        }
    }
    quoted += '"';
    // Both counts are bytes of the input, not of the escaped output.
    if (shown < text.size()) {
        quoted += " (the first " + std::to_string(shown) + " of " + std::to_string(text.size()) +
                  " bytes)";
    }
    return quoted;
}

}  // namespace ksvsim
