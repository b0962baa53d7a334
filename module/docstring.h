// Builds method and class docstrings in the module's fixed layout.
//
// A docstring is NumPy-style: line 1 is two double quotes followed by the summary (a class has
// none), then blocks (description paragraphs and sections), each after one empty line, then a
// closing line of two double quotes. Every line ends with a line feed and is filled with blanks
// to the docstring's width W, a double quote counting as two characters; a longer line stays as
// it is. Single lines can be given an exact length instead, for the texts that the established
// documentation lays out differently.
#ifndef PYKSVLIB_DOCSTRING_H
#define PYKSVLIB_DOCSTRING_H

#include <initializer_list>
#include <string>
#include <vector>

class Docstring {
  public:
    // Marks a line that follows the width rule.
    static constexpr int byWidth = -1;

    struct Entry {
        std::string head;                // "name : type", or the type alone
        std::vector<std::string> lines;  // its description, indented by four blanks
    };

    explicit Docstring(int width = 50);

    // Line 1: the two double quotes and `text` (empty for a class docstring).
    Docstring &summary(const std::string &text, int length = byWidth);
    // An empty line, then the lines of one paragraph.
    Docstring &paragraph(std::initializer_list<std::string> lines);
    // An empty line, the section name, its underline of hyphens, then the entries.
    Docstring &section(const std::string &name, std::initializer_list<Entry> entries);
    // One line; `length` fills it to that many characters instead of the rule (0: as it stands).
    Docstring &line(const std::string &text, int length = byWidth);

    // The finished text, with the closing line.
    std::string str(int closingLength = byWidth) const;

  private:
    std::string fill(const std::string &text, int length) const;

    int width;
    std::string text;
};

#endif
