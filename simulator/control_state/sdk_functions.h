// The SDK's functions by name, with the outputs that each can be made to report, so that the
// control interface can refuse a name that is misspelt instead of waiting for a call that never
// comes.
#ifndef KSVSIM_SDK_FUNCTIONS_H
#define KSVSIM_SDK_FUNCTIONS_H

#include <string_view>

namespace ksvsim {

// Whether `function` is one of the SDK's KSV_ functions.
bool isSdkFunction(std::string_view function);

// Whether the SDK function reports an output named `field` that KSVSIM_SetOutput can force.
bool hasOutput(std::string_view function, std::string_view field);

}  // namespace ksvsim

#endif
