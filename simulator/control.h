// The state behind the control interface: injected faults and the record of every SDK call.
#ifndef KSVSIM_CONTROL_STATE_H
#define KSVSIM_CONTROL_STATE_H

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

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

    void setLastError(std::string text);
    std::string lastError();

    void reset();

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
    std::string lastErrorText;
};

}  // namespace ksvsim

#endif
