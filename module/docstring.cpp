/*
 * Every block appends its lines through line, which pads each one with fill and adds it to text.
 * str returns text plus the closing quotes line and leaves the builder unchanged, so it can be
 * called more than once.
 */
#include "docstring.h"

#include <algorithm>

namespace {

// These two quotes open the summary line and make up the closing line.
constexpr const char *quotes = "\"\"";

}  // namespace

Docstring::Docstring(int width) : width(width) {}

std::string Docstring::fill(const std::string &line, int length) const {
    if (length == byWidth) {
        // At width 50, a summary line holding its two quotes is filled to 48, and a plain line to
        // 50.
        const auto quoteCount = std::count(line.begin(), line.end(), '"');
        length = width - static_cast<int>(quoteCount);
    }
    std::string filled = line;
    // A line already at or past the target length stays as it is, and a length of 0 never pads.
    if (static_cast<int>(filled.size()) < length) {
        filled.append(static_cast<size_t>(length) - filled.size(), ' ');
    }
    return filled + "\n";
}

Docstring &Docstring::summary(const std::string &summaryText, int length) {
    return line(quotes + summaryText, length);
}

Docstring &Docstring::paragraph(std::initializer_list<std::string> lines) {
    line("");
    for (const std::string &each : lines) {
        line(each);
    }
    return *this;
}

Docstring &Docstring::section(const std::string &name, std::initializer_list<Entry> entries) {
    line("");
    line(name);
    line(std::string(name.size(), '-'));
    for (const Entry &entry : entries) {
        line(entry.head);
        for (const std::string &description : entry.lines) {
            line("    " + description);
        }
    }
    return *this;
}

Docstring &Docstring::line(const std::string &lineText, int length) {
    text += fill(lineText, length);
    return *this;
}

std::string Docstring::str(int closingLength) const {
    return text + fill(quotes, closingLength);
}
