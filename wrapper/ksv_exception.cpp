/*
 * Builds KSVException messages from the SDK function's name, the numeric code and the code's known
 * text, if there is one.
 */
#include "ksv_exception.h"

#include "result_messages.h"

namespace {

std::string sdkFailureMessage(const std::string &sdkFunctionName, int32_t code) {
    std::string text = sdkFunctionName + ":" + std::to_string(code) + " ";
    // With no known text, name F and code 7 give "F:7 ".
    if (const char *known = resultMessage(code)) {
        text += known;
    }
    return text;
}

}  // namespace

KSVException::KSVException(const std::string &sdkFunctionName, int32_t code)
    : errorCode(code), message(sdkFailureMessage(sdkFunctionName, code)) {}

KSVException::KSVException(const Message &message, int32_t code)
    : errorCode(code), message(message.text) {}
