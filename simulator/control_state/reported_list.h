// The lists that detection and discovery report: the entries found, unless a count is forced on
// the function's output "count". Then the list is as long as that count says, within the slots
// the caller has; slots beyond the entries found get made-up entries.
#ifndef KSVSIM_REPORTED_LIST_H
#define KSVSIM_REPORTED_LIST_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "control.h"

namespace ksvsim {

// Trims or extends `entries` to the slots to fill and returns the count to report: the entries
// that fit in `capacity`, or the forced count; madeUp(entries) gives one more entry.
template <typename Entry, typename MadeUp>
uint32_t reportedList(const char *function, std::vector<Entry> &entries, size_t capacity,
                      MadeUp &&madeUp) {
    auto count = static_cast<uint32_t>(std::min(entries.size(), capacity));
    applyForcedOutput(function, "count", &count);
    const size_t slots = std::min<size_t>(count, capacity);
    while (entries.size() < slots) {
        entries.push_back(madeUp(entries));
    }
    entries.resize(slots);
    return count;
}

// The same with empty (all-zero) made-up entries.
template <typename Entry>
uint32_t reportedList(const char *function, std::vector<Entry> &entries, size_t capacity) {
    return reportedList(function, entries, capacity,
                        [](const std::vector<Entry> &) { return Entry{}; });
}

}  // namespace ksvsim

#endif
