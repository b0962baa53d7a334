// The wrapper's two exception classes: SDK failures and argument errors.
#ifndef PYKSVLIB_KSV_EXCEPTION_H
#define PYKSVLIB_KSV_EXCEPTION_H

#include <cstdint>
#include <stdexcept>
#include <string>

// A failure that the SDK reported, or a condition for which the SDK has a code.
class KSVException : public std::exception {
  public:
    // Message "<sdkFunctionName>:<code> <text of code>"; the text is empty for a code that has
    // none, so such a message ends with the blank.
    KSVException(const std::string &sdkFunctionName, int32_t code);
    // A ready message, taken unchanged, for failures that no single SDK function names.
    struct Message {
        std::string text;
    };
    KSVException(const Message &message, int32_t code);

    const char *what() const noexcept override { return message.what(); }

    int32_t errorCode;

  private:
    // Reference-counted, so copying never throws and a copy outlives the original.
    std::runtime_error message;
};

// An argument or data error that the wrapper found before calling the SDK.
class WrapperException : public std::exception {
  public:
    explicit WrapperException(const std::string &message) : message(message) {}

    const char *what() const noexcept override { return message.what(); }

  private:
    std::runtime_error message;
};

// Throws KSVException(sdkFunctionName, result) unless result is 0.
inline void checkResult(const char *sdkFunctionName, int32_t result) {
    if (result != 0) {
        throw KSVException(sdkFunctionName, result);
    }
}

#endif
