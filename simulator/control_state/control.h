// The state behind the control interface: injected faults and the record of every SDK call.
#ifndef KSVSIM_CONTROL_STATE_H
#define KSVSIM_CONTROL_STATE_H

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace ksvsim {

class Control {
  public:
    static Control &instance();

    // Records a call of `function` with its argument text; answers the code to return instead
    // when a fault is injected for this call.
    std::optional<int32_t> enter(const char *function, std::string args);

    void failCall(const std::string &function, int32_t code, int skip, int times);
    unsigned callCount(const std::string &function);
    // The argument text of the last call, or nothing when there was none.
    std::optional<std::string> lastCall(const std::string &function);

    // A value that the named function reports in its output `field` instead of its own.
    void setOutput(const std::string &function, const std::string &field, long long value);
    std::optional<long long> forcedOutput(const std::string &function, const std::string &field);
    void clearOutputs();

    void setLastError(std::string text);
    std::string lastError();

    void reset();

    // Around fork(): the forking thread holds the lock, so that the child's copy of the faults
    // and call records is whole and free for the child's calls; the parent and the child then
    // let it go.
    void lockForFork() { mutex.lock(); }
    void unlockAfterFork() { mutex.unlock(); }

  private:
    Control() = default;

    struct Fault {
        int32_t code;
        int skip;   // calls still to let through
        int times;  // calls still to fail; -1 = all
    };
    struct CallRecord {
        unsigned count = 0;
        std::string lastArgs;
    };

    std::mutex mutex;
    std::map<std::string, Fault, std::less<>> faults;
    std::map<std::string, CallRecord, std::less<>> calls;
    std::map<std::string, long long, std::less<>> outputs;  // "function.field" -> value
    std::string lastErrorText;
};

// Overwrites *out with the value forced for (function, field), if any. For SDK functions to call
// on their way out of a successful call.
template <typename T>
void applyForcedOutput(const char *function, const char *field, T *out) {
    if (const auto value = Control::instance().forcedOutput(function, field)) {
        if constexpr (std::is_pointer_v<T>) {
            *out = reinterpret_cast<T>(static_cast<uintptr_t>(*value));
        } else {
            *out = static_cast<T>(*value);
        }
    }
}

}  // namespace ksvsim

#endif
