// The argument text of a recorded SDK call: "name=value" pairs separated by one blank.
#ifndef KSVSIM_CALL_ARGS_H
#define KSVSIM_CALL_ARGS_H

#include <cinttypes>
#include <cstdio>
#include <string>
#include <type_traits>

namespace ksvsim {

namespace detail {

template <typename T>
std::string argValue(T value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return std::to_string(reinterpret_cast<uintptr_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
        return text;
    } else {
        return std::to_string(value);
    }
}

inline void appendArgs(std::string &) {}

template <typename T, typename... Rest>
void appendArgs(std::string &text, const char *name, T value, Rest... rest) {
    if (!text.empty()) {
        text += ' ';
    }
    text += name;
    text += '=';
    text += argValue(value);
    appendArgs(text, rest...);
}

}  // namespace detail

// callArgs("handle", h, "width", 640) gives "handle=... width=640"; integers and enumerations in
// decimal, pointers as their address in decimal, std::string values as they are. Built before
// the SDK function's guard runs, so it throws nothing: without memory the record stays empty.
template <typename... NamesAndValues>
std::string callArgs(NamesAndValues... namesAndValues) noexcept {
    try {
        std::string text;
        detail::appendArgs(text, namesAndValues...);
        return text;
    } catch (...) {
        return std::string();
    }
}

}  // namespace ksvsim

#endif
