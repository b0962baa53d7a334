/*
 * Keeps one process-wide record, under a single mutex, of the SDK calls made, the faults injected,
 * the outputs forced and the last error text. Each SDK call goes through enter, which counts it,
 * keeps its arguments and uses up the fault that failCall set for it. The control interface reads
 * these records back, and reset clears all four stores together.
 */
#include "control.h"

namespace ksvsim {

Control &Control::instance() {
    // Never destroyed: SDK threads may still record calls while the process exits.
    static Control *control = new Control();
    return *control;
}

std::optional<int32_t> Control::enter(const char *function, std::string args) {
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] creates a record on a function's first call, so callCount and lastCall only find
    // functions that have been entered at least once.
    CallRecord &record = calls[function];
    ++record.count;
    record.lastArgs = std::move(args);

    const auto found = faults.find(function);
    if (found == faults.end()) {
        return std::nullopt;
    }
    Fault &fault = found->second;
    // Skips are used up before any failure. Example: failCall(f, 7, 2, 1) lets the first two calls
    // through, fails the third with 7 and then removes the fault.
    if (fault.skip > 0) {
        --fault.skip;
        return std::nullopt;
    }
    const int32_t code = fault.code;
    // A times of -1 is never decremented, so that fault fails every later call until it is
    // replaced, removed or reset.
    if (fault.times > 0 && --fault.times == 0) {
        faults.erase(found);
    }
    return code;
}

void Control::failCall(const std::string &function, int32_t code, int skip, int times) {
    std::lock_guard<std::mutex> lock(mutex);
    // A times of 0 or below -1 removes the function's fault, and a negative skip counts as 0. A
    // new fault replaces the function's earlier one.
    if (times == 0 || times < -1) {
        faults.erase(function);
        return;
    }
    faults[function] = Fault{code, skip < 0 ? 0 : skip, times};
}

unsigned Control::callCount(const std::string &function) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = calls.find(function);
    return found == calls.end() ? 0 : found->second.count;
}

std::optional<std::string> Control::lastCall(const std::string &function) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = calls.find(function);
    if (found == calls.end()) {
        return std::nullopt;
    }
    return found->second.lastArgs;
}

namespace {

std::string outputKey(const std::string &function, const std::string &field) {
    // Gives keys such as "KSV_GetResolution.width"; setOutput and forcedOutput both build their
    // keys here, so the two always agree.
    return function + "." + field;
}

}  // namespace

void Control::setOutput(const std::string &function, const std::string &field, long long value) {
    std::lock_guard<std::mutex> lock(mutex);
    outputs[outputKey(function, field)] = value;
}

std::optional<long long> Control::forcedOutput(const std::string &function,
                                               const std::string &field) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = outputs.find(outputKey(function, field));
    if (found == outputs.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Control::clearOutputs() {
    std::lock_guard<std::mutex> lock(mutex);
    outputs.clear();
}

void Control::setLastError(std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    lastErrorText = std::move(text);
}

std::string Control::lastError() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastErrorText;
}

// Clears faults, call records, forced outputs and the last error at once, under a single lock.
void Control::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
    calls.clear();
    outputs.clear();
    lastErrorText.clear();
}

}  // namespace ksvsim
