// The text that describes a Python error raised by a transfer's callable.
#ifndef PYKSVLIB_PYTHON_ERROR_TEXT_H
#define PYKSVLIB_PYTHON_ERROR_TEXT_H

#include <string>

// Takes the Python error set on this thread and gives the binding layer's description of it:
// the exception type's name, ": ", the message (and notes), and the lines of the traceback.
// When any part of that cannot be formed (its __str__ raises or gives no text, say), the text
// is the type's name and a note that the message could not be formed, with a line feed. The
// error is cleared, and so is every error raised while forming the text; nothing in it recurses.
// Called with the interpreter lock held.
std::string takePythonErrorText();

#endif
